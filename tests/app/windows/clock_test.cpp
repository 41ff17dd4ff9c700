// The analog clock: the hand geometry, the face on its canvas, the caption in UTC or local
// time, and the position kept in the settings.
#include "app/windows/Clock.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>

using namespace platform;

namespace {

// Fixes the clock while it lives and frees it in the destructor, so later tests see real time
// again.
struct FixedClock {
    explicit FixedClock(TDateTime now) { SetClockForTesting(now); }
    ~FixedClock() { SetClockForTesting(std::nullopt); }
};

// A TDateTime counts days, so the time is added as a fraction of a day to 15 December 2026, a
// Tuesday.
TDateTime At(int h, int n, int s) { return EncodeDate(2026, 12, 15) + EncodeTime(h, n, s); }

// Holds a temporary application folder with Kivo.ini, the settings loaded from it, and the UTC
// offset in days handed to the form.
struct ClockFixture : ::testing::Test {
    testutil::TempAppDir dir;
    std::unique_ptr<TMemIniFile> ini;
    double offsetDays = 0;

    // Writes the file and opens it, replacing any settings object loaded earlier.
    void Load(const QByteArray& text) {
        dir.write("Kivo.ini", text);
        ini = std::make_unique<TMemIniFile>(dir.file("Kivo.ini"));
    }
    std::unique_ptr<TClockForm> Make() {
        // The lambdas read ini and offsetDays when called, so changes made after Make take effect
        // at the next tick.
        return std::make_unique<TClockForm>(TClockForm::Host{[this] { return ini.get(); }, [this] { return offsetDays; }});
    }
};

}  // namespace

TEST(ClockHands, HandLineEndsRoundHalvesToEven) {
    struct Case { int inner, length, angle; QPoint from, to; };
    // Angles in degrees clockwise from twelve: x = cx + r sin a and y = cy - r cos a. Radius inner
    // gives the start and inner + length the end; for example 50, 4 and 30 give an end at 55 + 27
    // = 82 and 55 - 46.8, rounded to 8.
    const Case cases[] = {
        {0, 48, 0, {55, 55}, {55, 7}},
        {0, 48, 360, {55, 55}, {55, 7}},     // 360 is 0
        {0, 40, 90, {55, 55}, {95, 55}},
        {0, 30, 180, {55, 55}, {55, 85}},
        {0, 30, -90, {55, 55}, {25, 55}},
        {50, 4, 30, {80, 12}, {82, 8}},      // a tick: 55 + 50 sin 30 = 80, 55 - 50 cos 30 = 11,70
        {0, 1, 30, {55, 55}, {56, 54}},      // 55,5 goes to 56
        {0, 3, 30, {55, 55}, {56, 52}},      // 56,5 goes to 56
        {0, 3, 150, {55, 55}, {56, 58}},
    };
    for (const Case& c : cases) {
        const THandLine l = HandLine(55, 55, c.inner, c.length, c.angle);
        EXPECT_EQ(l.from, c.from) << c.angle << " " << c.inner;
        EXPECT_EQ(l.to, c.to) << c.angle << " " << c.length;
    }
}

// The cases fit second = 6 s, minute = 6 n + s / 10 and hour = 30 (h mod 12) + n / 2, each rounded
// half to even: 10:08:30 gives 180, 48 + 3 = 51 and 300 + 4 = 304.
TEST(ClockHands, AnglesOfTheThreeHands) {
    struct Case { int h, n, s; THandAngles a; };
    const Case cases[] = {
        {10, 8, 30, {180, 51, 304}},
        {11, 59, 55, {330, 360, 360}},   // 359,5 goes to the even 360: straight up
        {23, 59, 55, {330, 360, 360}},   // hours counted modulo 12
        {0, 0, 0, {0, 0, 0}},
        {3, 1, 5, {30, 6, 90}},          // 6,5 goes to 6; 90,5 goes to 90
        {3, 3, 15, {90, 20, 92}},        // 19,5 goes to 20; 91,5 goes to 92
    };
    for (const Case& c : cases) {
        const THandAngles a = HandAngles(At(c.h, c.n, c.s));
        EXPECT_EQ(a.second, c.a.second) << c.h << ":" << c.n << ":" << c.s;
        EXPECT_EQ(a.minute, c.a.minute) << c.h << ":" << c.n << ":" << c.s;
        EXPECT_EQ(a.hour, c.a.hour) << c.h << ":" << c.n << ":" << c.s;
    }
    // A hand at 360 ends on the same pixel as one at 0.
    EXPECT_EQ(HandLine(55, 55, 0, 40, 360).to, HandLine(55, 55, 0, 40, 0).to);
}

TEST(ClockFace, DrawsCircleTicksHandsAndCentre) {
    QImage img(110, 110, QImage::Format_RGB32);
    // Filled grey first so that pixels the face leaves untouched can be told apart.
    img.fill(qRgb(128, 128, 128));
    {
        // The painter's scope ends before any pixel is read, so all drawing is finished.
        QPainter p(&img);
        TClockForm::DrawFace(p, At(3, 0, 0));   // second and minute hand up, hour hand right
    }
    const QRgb navy = qRgb(0, 0, 128), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), maroon = qRgb(128, 0, 0);
    EXPECT_EQ(img.pixel(2, 2), qRgb(128, 128, 128)) << "outside the circle nothing is drawn";
    EXPECT_EQ(img.pixel(30, 55), white) << "the face is filled white";
    EXPECT_EQ(img.pixel(5, 55), black) << "the circle's left edge";
    EXPECT_EQ(img.pixel(55, 10), navy) << "the second hand reaches radius 48";
    EXPECT_EQ(img.pixel(55, 20), black) << "the minute hand lies over it up to radius 40";
    EXPECT_EQ(img.pixel(80, 55), black) << "the hour hand at three o'clock";
    EXPECT_EQ(img.pixel(90, 55), white) << "the hour hand ends at radius 30";
    EXPECT_EQ(img.pixel(55, 55), maroon) << "the centre dot";
    // The ticks run from radius 50 to 54, outward from the circle's edge.
    EXPECT_EQ(img.pixel(55, 2), black) << "the tick at twelve";
    EXPECT_EQ(img.pixel(55 - 53, 55), black) << "the tick at nine";
    EXPECT_EQ(img.pixel(55, 0), qRgb(128, 128, 128)) << "beyond radius 54";
    EXPECT_EQ(img.pixel(69, 3), qRgb(128, 128, 128)) << "between two ticks";
}

TEST_F(ClockFixture, CaptionInUtcOrLocalTimeAndDefaultFormat) {
    FixedClock fixed(At(10, 8, 30));
    offsetDays = -1.0 / 24;   // UTC is an hour behind the local time
    Load("[Clock]\r\nShow=1\r\n");
    auto clock = Make();
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "09:08:30") << "UTC by default, hh:nn:ss without a Format key";

    ini->WriteBool("Clock", "UTC", false);
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "10:08:30") << "the system's local time from the next tick";

    // Text in single quotes is taken literally, and dddd gives the full weekday name.
    ini->WriteString("Clock", "Format", "dddd', der 'dd.mm.yyyy' 'hh:nn");
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "Dienstag, der 15.12.2026 10:08");
}

TEST_F(ClockFixture, ShowKeyDecidesVisibilityAndTimer) {
    // With Show=0 the timer stays off after creation, and following the setting hides the window.
    Load("[Clock]\r\nShow=0\r\n");
    auto clock = Make();
    EXPECT_FALSE(clock->ClockTimer->isActive());
    clock->FollowShowSetting();
    EXPECT_FALSE(clock->isVisible());
    ini->WriteBool("Clock", "Show", true);
    // Following Show=1 shows the window on top and starts a 500 ms timer.
    clock->FollowShowSetting();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(clock->ClockTimer->isActive());
    EXPECT_EQ(clock->ClockTimer->interval(), 500);
    EXPECT_TRUE(clock->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(clock->height(), 110);
    EXPECT_EQ(clock->width(), TClockForm::WidthForTitle(clock->windowTitle()));
    // Hiding through SetClockShown stops the timer as well.
    clock->SetClockShown(false);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_FALSE(clock->ClockTimer->isActive());
}

// A title bar as narrow as the face showed ".." in place of the time.
TEST_F(ClockFixture, TheWindowIsWideEnoughForItsTitleAndNarrowsWithTheFormat) {
    const QFontMetrics fm(QApplication::font());
    Load("[Clock]\r\nShow=1\r\nFormat=dddd', der 'dd.mm.yyyy' 'hh:nn:ss\r\n");
    auto clock = Make();
    // The first format matches the loaded one, so only the two shorter formats after it must
    // narrow the window.
    for (const char* format : {"dddd', der 'dd.mm.yyyy' 'hh:nn:ss", "hh:nn:ss", "hh"}) {
        SCOPED_TRACE(format);
        const int before = clock->width();
        ini->WriteString("Clock", "Format", format);
        clock->ClockTimerTimer();
        EXPECT_EQ(clock->height(), 110);
        EXPECT_GE(clock->width(), 110);
        EXPECT_GE(clock->width(), fm.horizontalAdvance(clock->windowTitle()) + 100) << "room for the title bar's buttons";
        if (QString(format) != "dddd', der 'dd.mm.yyyy' 'hh:nn:ss") EXPECT_LT(clock->width(), before) << "a shorter title narrows it";
    }
}

// The position is read when the form is created and written when it is destroyed; other sections
// of the file stay untouched.
TEST_F(ClockFixture, PositionReadAtCreationAndStoredAtDestruction) {
    Load("[Allgemein]\r\nEigenesCall=DL1ABC\r\n");
    auto clock = Make();
    EXPECT_EQ(clock->pos(), QPoint(405, 159)) << "the design position without keys";
    clock->move(300, 200);
    // Destroying the form writes Left and Top into the file.
    clock.reset();
    const TMemIniFile saved(dir.file("Kivo.ini"));
    EXPECT_EQ(saved.ReadInteger("Clock", "Left", -1), 300);
    EXPECT_EQ(saved.ReadInteger("Clock", "Top", -1), 200);
    EXPECT_EQ(saved.ReadString("Allgemein", "EigenesCall", ""), "DL1ABC");

    // Settings reread from the saved file make the next form start where the last one ended.
    ini = std::make_unique<TMemIniFile>(dir.file("Kivo.ini"));
    EXPECT_EQ(Make()->pos(), QPoint(300, 200));
}

TEST_F(ClockFixture, AMomentTheFormatCannotShowIsReportedAtEveryTick) {
    testutil::DialogRecorder dialogs;
    FixedClock fixed(At(10, 8, 30));
    offsetDays = -1e7;   // before the year 1
    Load("[Clock]\r\nShow=1\r\n");
    auto clock = Make();
    const QString before = clock->windowTitle();
    clock->ClockTimerTimer();
    clock->ClockTimerTimer();
    // Each tick that cannot format the moment reports an error and keeps the last title. Once the
    // offset is valid again the title updates and no further dialog appears.
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(clock->windowTitle(), before);
    offsetDays = 0;
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "10:08:30");
    EXPECT_EQ(dialogs.seen.size(), 2u);
}
