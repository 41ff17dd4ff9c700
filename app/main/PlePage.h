#pragma once
// The page "PLE": earlier QSOs typed from a paper log as short tokens.
#include <QWidget>

class TMainForm;

class TPlePage : public QWidget {
    Q_OBJECT
public:
    explicit TPlePage(TMainForm& form, QWidget* parent = nullptr);

private:
    TMainForm& form_;
};
