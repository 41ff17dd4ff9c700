#pragma once
// The page "Suche": up to five conditions over the open log.
#include <QWidget>

class TMainForm;

class TSuchePage : public QWidget {
    Q_OBJECT
public:
    explicit TSuchePage(TMainForm& form, QWidget* parent = nullptr);

private:
    TMainForm& form_;
};
