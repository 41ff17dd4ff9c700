#pragma once
// The duplicate notice: the QSO already logged, and the three answers.
#include <QDialog>

class TDoppeltForm : public QDialog {
    Q_OBJECT
public:
    explicit TDoppeltForm(QWidget* parent = nullptr);
};

extern TDoppeltForm* DoppeltForm;
