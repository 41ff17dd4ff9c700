#pragma once
// The analog clock: a small window on top of the others with the date and time in its title.
#include <QWidget>

class TClockForm : public QWidget {
    Q_OBJECT
public:
    explicit TClockForm(QWidget* parent = nullptr);
};

extern TClockForm* ClockForm;
