#pragma once
// Options "Doppel-Check": which fields besides the call sign make a QSO a duplicate.
#include <QWidget>

class QCheckBox;
class QLabel;
class TMainForm;

class TDoppelCheckTab : public QWidget {
    Q_OBJECT
public:
    explicit TDoppelCheckTab(TMainForm& form, QWidget* parent = nullptr);

    QLabel* Label10 = nullptr;
    QCheckBox* dcCallCheckBox = nullptr;
    QCheckBox* dcBandCheckBox = nullptr;
    QCheckBox* dcModeCheckBox = nullptr;
    QCheckBox* dcDateCheckBox = nullptr;

    void dcCheckBoxClick();
    void dcCallCheckBoxClick();

private:
    TMainForm& form_;
};
