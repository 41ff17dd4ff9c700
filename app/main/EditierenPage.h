#pragma once
// The page "Editieren": one QSO of the open log, edited in place.
#include <QWidget>

class TMainForm;

class TEditierenPage : public QWidget {
    Q_OBJECT
public:
    explicit TEditierenPage(TMainForm& form, QWidget* parent = nullptr);

private:
    TMainForm& form_;
};
