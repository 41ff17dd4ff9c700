#pragma once
// The analog clock: a small window on top of the others with the date and time in its title.
// It reads section "Clock" of the main window's settings at every tick, so the option page
// takes effect at the next one, and keeps its screen position there.
#include "platform/sysutils.h"

#include <QPoint>
#include <QWidget>
#include <functional>

namespace platform { class TMemIniFile; }

class QPainter;
class QTimer;

// The two end points of a radial line at `angle` degrees clockwise from twelve o'clock: the
// inner one at radius `inner`, the outer one at `inner + length`, each coordinate taken to the
// nearest integer (an exact half to the even neighbour).
struct THandLine {
    QPoint from, to;
};
THandLine HandLine(int centreX, int centreY, int inner, int length, int angle);

// The angles of the three hands for the time of day of `t`, in whole degrees (0 to 360).
struct THandAngles {
    int second = 0, minute = 0, hour = 0;
};
THandAngles HandAngles(platform::TDateTime t);

// What the clock reads of the main window: its settings (null while there are none) and the
// UTC offset in days, and how the settings are saved (empty: the file is written at once).
struct TClockHost {
    std::function<platform::TMemIniFile*()> Ini = [] { return static_cast<platform::TMemIniFile*>(nullptr); };
    std::function<double()> UtcOffsetDays = [] { return 0.0; };
    std::function<void()> SaveSettings;
    // The window the clock opens beside while no place of its own is stored.
    std::function<QWidget*()> MainWindow;
};

class TClockForm : public QWidget {
    Q_OBJECT
public:
    using Host = TClockHost;
    explicit TClockForm(Host host = {}, QWidget* parent = nullptr);
    ~TClockForm() override;   // FormDestroy

    QTimer* ClockTimer = nullptr;   // 500 ms

    void FormCreate();
    void FormDestroy();
    // Visibility and timer from the key Show; at start and at every paint.
    void FollowShowSetting();
    // Shows or hides the window and starts or stops the timer (the option page's box).
    void SetClockShown(bool shown);
    // The caption from the moment shown now, then a repaint of the face.
    void ClockTimerTimer();
    // The moment the clock shows now: local time, plus the UTC offset when UTC is chosen.
    platform::TDateTime ShownTime() const;
    // Draws the face for `t` on a 110 x 110 area.
    static void DrawFace(QPainter& p, platform::TDateTime t);
    // The window's width for `title`: the face's, or wider where the title needs it.
    static int WidthForTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowSetting() const;
    void SetTitle(const QString& title, const QString& format = QString());
    QString titleFormat_;
    Host host_;
    bool destroyed_ = false;
    bool reporting_ = false;
    bool placed_ = false;  // put beside the main window once, for want of a stored place   // a format message is open: the next ticks do not stack more
};

extern TClockForm* ClockForm;
