#pragma once
// The option page "Analoge Uhr": whether the clock window shows, UTC or the system's local time,
// and the format of its title-bar text. The page writes section "Clock"; the clock window reads
// it at every tick. Showing and hiding the window is the main window's: the page signals it.
#include "app/main/Logbook.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TClockTab : public QWidget {
    Q_OBJECT
public:
    explicit TClockTab(TLogbook& book, QWidget* parent = nullptr);

    QCheckBox* clockShowChkBtn = nullptr;
    QRadioButton* clockSystemRadioBtn = nullptr;
    QRadioButton* clockUtcRadioBtn = nullptr;
    QLabel* clockFormatLabel = nullptr;
    QLineEdit* clockFormatEdit = nullptr;

    // The settings pass: the box, the enabled state of the other controls, the time base and
    // the format from section "Clock".
    void ReadSettings();

    void clockShowChkBtnClick();
    void clockUtcRadioBtnClick();
    void clockFormatEditChange();

signals:
    // The box was ticked or cleared by the operator: the clock window follows.
    void ClockShowChanged(bool shown);

private:
    void EnableDependents();
    TLogbook& book_;
};
