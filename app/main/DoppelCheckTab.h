#pragma once
// Options "Doppel-Check": which fields besides the call sign make a QSO a duplicate.
#include <QWidget>

class QCheckBox;
class QLabel;
class TLogbook;

class TDoppelCheckTab : public QWidget {
    Q_OBJECT
public:
    explicit TDoppelCheckTab(TLogbook& book, QWidget* parent = nullptr);

    QLabel* Label10 = nullptr;
    QCheckBox* dcCallCheckBox = nullptr;
    QCheckBox* dcBandCheckBox = nullptr;
    QCheckBox* dcModeCheckBox = nullptr;
    QCheckBox* dcDateCheckBox = nullptr;

    void dcCheckBoxClick();
    void dcCallCheckBoxClick();

private:
    TLogbook& book_;
};
