#pragma once
// Options "RST (+Nr) TX": the contest text appended to the report sent, and its automatic number.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TMainForm;

class TAutoNrTab : public QWidget {
    Q_OBJECT
public:
    explicit TAutoNrTab(TMainForm& form, QWidget* parent = nullptr);

    QLabel* Label12 = nullptr;
    QLineEdit* ErgRstTxTextEdit = nullptr;
    QCheckBox* ErgRstTxNummerCheckBox = nullptr;

    void ErgRstTxTextEditChange();
    void ErgRstTxNummerCheckBoxClick();

private:
    TMainForm& form_;
};
