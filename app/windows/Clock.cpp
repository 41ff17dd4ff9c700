#include "Clock.h"

#include "platform/sysutils.h"

TClockForm* ClockForm = nullptr;

TClockForm::TClockForm(QWidget* parent) : QWidget(parent) {
    setObjectName("ClockForm");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(platform::FormatDateTime("hh:nn:ss", platform::Now()));
}
