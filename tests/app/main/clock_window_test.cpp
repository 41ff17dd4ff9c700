// The option page "Analoge Uhr" on the real main window, with the clock window reading the same
// settings: the settings pass, the box that shows and hides the clock, the time base and the
// format, each stored in the file at once.
#include "mainwin_fixture.h"

#include "app/main/ClockTab.h"
#include "app/main/OptionenPage.h"
#include "app/main/Program.h"
#include "app/windows/Clock.h"
#include "platform/sysutils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace platform;

namespace {

// Builds the option page and its own clock window over the same logbook. The clock reads the ini
// and the UTC offset through host callbacks and saves through them.
class ClockWindowTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TClockForm> clock;
    TClockTab* tab = nullptr;

    // The three callbacks capture the raw main-window pointer, so the clock must not outlive
    // `form`. Setting the global `ClockForm` makes this the clock that the page's controls act on.
    void Open(const QStringList& clockKeys) {
        form = StartOnLog({}, QStringList{"[Clock]"} + clockKeys);
        tab = form->OptionenTS->ClockTS;
        TMainForm* main = form.get();
        clock = std::make_unique<TClockForm>(
            TClockHost{[main] { return main->Logbook->Ini.get(); }, [main] { return main->Logbook->UtcOffsetDays; },
                       [main] { main->Logbook->SaveSettings(); }});
        ClockForm = clock.get();
    }
    // The clock goes before the window whose logbook its callbacks reach, and the fixed test time
    // is cleared for the next test.
    void TearDown() override {
        clock.reset();
        form.reset();
        SetClockForTesting(std::nullopt);
        MainWinTest::TearDown();
    }
    // True only when all four controls under the show box are enabled exactly as `on` says.
    bool DependentsEnabled(bool on) const {
        return tab->clockFormatLabel->isEnabled() == on && tab->clockFormatEdit->isEnabled() == on &&
               tab->clockSystemRadioBtn->isEnabled() == on && tab->clockUtcRadioBtn->isEnabled() == on;
    }
};

}  // namespace

TEST_F(ClockWindowTest, SettingsPassFillsThePage) {
    Open({"Show=1", "UTC=0", "Format=dd.mm. hh:nn"});
    EXPECT_TRUE(tab->clockShowChkBtn->isChecked());
    EXPECT_TRUE(DependentsEnabled(true));
    EXPECT_TRUE(tab->clockSystemRadioBtn->isChecked());
    EXPECT_FALSE(tab->clockUtcRadioBtn->isChecked());
    EXPECT_EQ(tab->clockFormatEdit->text(), "dd.mm. hh:nn");
    clock->FollowShowSetting();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(clock->ClockTimer->isActive());
    clock.reset();   // before the main window, as at the program's end
    form.reset();

    // An empty [Clock] section gives the defaults: hidden, UTC time base and format "hh:nn:ss".
    Open({});
    EXPECT_FALSE(tab->clockShowChkBtn->isChecked());
    EXPECT_TRUE(DependentsEnabled(false));
    EXPECT_TRUE(tab->clockUtcRadioBtn->isChecked());
    EXPECT_EQ(tab->clockFormatEdit->text(), "hh:nn:ss") << "the design example gives way to the default";
    clock->FollowShowSetting();
    EXPECT_FALSE(clock->isVisible()) << "a clock switched off stays hidden";
}

TEST_F(ClockWindowTest, UntickingHidesTheClockAtOnceAndDisablesTheGroup) {
    Open({"Show=1"});
    clock->FollowShowSetting();
    ASSERT_TRUE(clock->isVisible());
    tab->clockShowChkBtn->click();
    EXPECT_FALSE(clock->isVisible());
    EXPECT_FALSE(clock->ClockTimer->isActive());
    EXPECT_TRUE(DependentsEnabled(false));
    EXPECT_TRUE(IniHas("Show=0"));

    tab->clockShowChkBtn->click();
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(clock->ClockTimer->isActive());
    EXPECT_TRUE(DependentsEnabled(true));
    EXPECT_TRUE(IniHas("Show=1"));
}

TEST_F(ClockWindowTest, TimeBaseAndFormatTakeEffectAtTheNextTick) {
    // Local 10:08:30; the fixture's time zone is UTC + 1 and the log's settings give UTC = local.
    SetClockForTesting(EncodeDate(2026, 12, 15) + EncodeTime(10, 8, 30));
    Open({"Show=1"});
    // -1/24 of a day is minus one hour, so the UTC base shows 10:08:30 - 1h = 09:08:30, while the
    // system base shows the local time unchanged.
    form->Logbook->UtcOffsetDays = -1.0 / 24;
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "09:08:30");

    tab->clockSystemRadioBtn->click();
    EXPECT_TRUE(IniHas("UTC=0"));
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "10:08:30");

    // Each typed key writes the ini, so after the last key the file holds "hh:nn". The clock only
    // picks the format up when `ClockTimerTimer` next runs.
    tab->clockFormatEdit->clear();
    QTest::keyClicks(tab->clockFormatEdit, "hh:nn");
    EXPECT_TRUE(IniHas("Format=hh:nn")) << "written at every change";
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "10:08");

    tab->clockUtcRadioBtn->click();
    EXPECT_TRUE(IniHas("UTC=1"));
    clock->ClockTimerTimer();
    EXPECT_EQ(clock->windowTitle(), "09:08");
}

// Left and Top are the extremes of a 32-bit int. They are clamped to ±QWIDGETSIZE_MAX, so that
// left plus width still fits in an int and the right edge stays right of the left.
TEST_F(ClockWindowTest, APlacePastWhatAWindowHoldsIsBroughtWithinIt) {
    WriteIni({"[Clock]", "Left=2147483647", "Top=-2147483648"});
    TProgram program;
    program.CreateWindows();
    ASSERT_TRUE(ClockForm);
    EXPECT_EQ(ClockForm->pos(), QPoint(QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX));
    EXPECT_GT(ClockForm->geometry().right(), ClockForm->geometry().left()) << "its right edge did not wrap round";
    program.DestroyWindows();
}

// `DestroyWindows` writes the clock's place back to the ini, so the move to (250, 60) is what the
// file holds afterwards.
TEST_F(ClockWindowTest, ProgramKeepsTheClockPositionAcrossRuns) {
    WriteIni({"[Clock]", "Left=321", "Top=123"});
    {
        TProgram program;
        program.CreateWindows();
        ASSERT_TRUE(ClockForm);
        EXPECT_EQ(ClockForm->pos(), QPoint(321, 123));
        ClockForm->move(250, 60);
        program.DestroyWindows();
    }
    EXPECT_TRUE(IniHas("Left=250"));
    EXPECT_TRUE(IniHas("Top=60"));
}
