// The radio link on the real main window: against rigctld's dummy radio, and against an
// in-process server for the texts the dummy cannot give.
#include "mainwin_fixture.h"

#include "app/language/Language.h"
#include "app/language/LanguageTable.h"
#include "app/main/EingabePage.h"
#include "app/main/RadioLink.h"
#include "platform/application.h"
#include "platform/dde.h"
#include "support/eventually.h"
#include "support/rigserver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Default bound in milliseconds for the waits on the link; the flood test allows 30000 for its
// message instead.
constexpr int kWait = 5000;
// Every no-link error dialog must begin with this text, followed by a newline and the detail of
// what was tried.
const QString kNoLink = "Keine Verbindung zu Ham Radio Deluxe!";
// One logged QSO, so each window opens on a log that is not empty.
const QStringList kLog = {"1;01.05.2024;10:00:00;40m;CW;DL1AB;599;599;;;;;100W;;;"};

class HrdWindowTest : public MainWinTest {
protected:
    // TearDown resets this before the fixture's own teardown, so the window and any link it holds
    // are gone while the fixture still exists.
    std::unique_ptr<TMainForm> form;
    // Points into the current form and is taken anew in Open; after form.reset() it dangles until
    // the next Open.
    TEingabePage* e = nullptr;

    void SetUp() override {
        MainWinTest::SetUp();
        // Slot 89 is overwritten before any window opens, so the expected dialog texts below can
        // be built from kNoLink.
        language::MutableUiText()[89] = kNoLink;
    }
    void TearDown() override {
        form.reset();
        MainWinTest::TearDown();
    }
    void Open(int port, const QStringList& iniExtra = {}) {
        form = StartOnLog(kLog, QStringList{"[HRD]", "RigctldHost=127.0.0.1", "RigctldPort=" + QString::number(port)} +
                                    iniExtra);
        e = form->EingabeTS;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The logbook's flag is what ExpectShown checks the button and the menu item against.
    bool Linked() const { return form->Logbook->HrdConnected; }
    // The button and the menu item show the link's state.
    void ExpectShown(bool linked) {
        EXPECT_EQ(Linked(), linked);
        EXPECT_EQ(form->RadioLink->HrdDdeSpeedButton->isChecked(), linked);
        EXPECT_EQ(form->RadioLink->HrdDdeMenu->isChecked(), linked);
    }
    // Only for servers that answer: a refused connection leaves Linked false and the wait fails
    // after kWait.
    void Connect() {
        form->RadioLink->HrdDdeSpeedButton->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Linked(); }, kWait));
        ExpectShown(true);
    }
    // A choice in the mask's band or mode editor, closed with Enter.
    void Choose(QLabel* label, QListWidget* list, const QString& item) {
        // The double click opens the list; an exact match that finds no item, or more than one,
        // fails with the item's name.
        QTest::mouseDClick(label, Qt::LeftButton);
        const auto found = list->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        list->setCurrentItem(found[0]);
        QTest::keyClick(list, Qt::Key_Return);
        // Enter must both take the choice and hide the list; a list still visible means the choice
        // did not go through.
        ASSERT_TRUE(list->isHidden());
    }
    // The frequency line, when written, is the first line of this text.
    QString Comments() const { return e->CommentsMemo->toPlainText(); }
};

}  // namespace

// For each language: a port with nothing listening, both toggles tried, the error text checked,
// and neither toggle left checked.
TEST_F(HrdWindowTest, WithoutAServerTheLinkStaysClosedAndTheMessageSaysWhatWasTried) {
    // Under the language file's line, one of the program's own in its language.
    struct Case { const char* language; const char* tried; };
    // %1 is filled with the free port; host and section match what Open wrote into the ini.
    const Case cases[] = {
        {"de", "Versucht: rigctld auf 127.0.0.1:%1 (aus \"Kivo.ini\", Abschnitt [HRD])"},
        {"en", "Tried: rigctld at 127.0.0.1:%1 (from \"Kivo.ini\", section [HRD])"},
    };
    // Its destructor restores German even when an ASSERT leaves the test early, so later tests
    // start in the default language.
    struct Restore {
        ~Restore() { platform::SetToolkitLanguage("de"); }
    } restore;
    for (const Case& c : cases) {
        // A port found free refuses the connection, which is what makes the attempt fail and raise
        // the dialog.
        const int port = testutil::FreePort();
        platform::SetToolkitLanguage(c.language);
        Open(port);
        // Drops any dialogs from opening the window, so the counts below cover only the toggle
        // attempts.
        dialogs.seen.clear();
        const QString expected = kNoLink + "\n" + QString(c.tried).arg(port);
        form->RadioLink->HrdDdeSpeedButton->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.seen.empty(); }, kWait));
        // One dialog per failed attempt; a retry or a second message would raise the count.
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
        EXPECT_EQ(dialogs.seen[0].text, expected);
        ExpectShown(false);

        form->RadioLink->HrdDdeMenu->trigger();  // the menu item is the same toggle
        // The second attempt adds a second message with the same text.
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.seen.size() == 2; }, kWait));
        EXPECT_EQ(dialogs.seen[1].text, expected);
        ExpectShown(false);
        // Nothing is sent while the link is closed.
        Choose(e->BandLabel, e->BandListBox, "20m");
        EXPECT_EQ(dialogs.seen.size(), 2u);
        // Destroys the window before the next language, so the next pass opens a fresh one and
        // sets e again.
        form.reset();
    }
}

// The server sends valid answers without end; the window must drop the link with a message naming
// host and port, stop reading, and keep working.
TEST_F(HrdWindowTest, ARadioServerThatFloodsTheLinkIsDroppedWithTheLinksMessage) {
    // Valid answers without end, from the answer to the tuning that choosing 20m sends.
    testutil::FloodRigServer radio("+F 14000000");
    Open(radio.port());
    Connect();
    Choose(e->BandLabel, e->BandListBox, "20m");
    // Noticing the excess under a flood may take longer, hence 30000 ms rather than kWait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.seen.empty(); }, 30000));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_EQ(dialogs.seen[0].text,
              kNoLink + "\nrigctld auf 127.0.0.1:" + QString::number(radio.port()) +
                  " hat mehr gesendet, als gefragt war; die Verbindung ist getrennt.");
    ExpectShown(false);
    // The server was still flooding, so the link ended on the window's side, not because the
    // server stopped.
    EXPECT_TRUE(radio.Flooding());
    ASSERT_EVENTUALLY(radio.ClientGone(), kWait);
    // qint64(256) << 20 is 268435456 bytes; staying below it shows the window left the flood
    // rather than reading it to the end.
    EXPECT_LT(radio.Sent(), qint64(256) << 20) << "the flood was left, not read";
    // The window goes on: the mask takes what is typed.
    QTest::keyClicks(e->CallEdit, "DL1AB");
    EXPECT_EQ(e->CallEdit->text(), "DL1AB");
}

TEST_F(HrdWindowTest, FollowsTheDummyRadio) {
    testutil::RigctldProcess rig;
    // rig is created before the check, but Start runs only where the binary exists.
    if (testutil::RigctldProcess::Binary().isEmpty()) GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    ASSERT_TRUE(rig.Start());
    Open(rig.port());
    form->RadioLink->HrdDdeSpeedButton->click();
    // Checked straight after the click: the button stays unchecked until the first answer arrives.
    EXPECT_FALSE(form->RadioLink->HrdDdeSpeedButton->isChecked()) << "up until the radio program has answered";
    ASSERT_TRUE(QTest::qWaitFor([this] { return Linked(); }, kWait));
    ExpectShown(true);
    // The dummy starts on 145 MHz FM.
    ASSERT_EVENTUALLY_EQ(e->BandLabel->text(), QString("2m"), kWait);
    ASSERT_EVENTUALLY_EQ(e->ModeLabel->text(), QString("FM"), kWait);
    EXPECT_EQ(Comments(), "f = 145000000Hz") << "an empty comments field gets the line alone";

    // A second client on the same daemon, which sets and reads the dummy's state as if by hand.
    testutil::RigClient hand;
    ASSERT_TRUE(hand.Connect(rig.port()));
    struct Step { const char* command; const char* band; const char* mode; };
    // Each step sends one command and names the band or mode the mask must then show; nullptr
    // leaves that label unchecked.
    const Step steps[] = {
        {"F 14250000", "20m", nullptr},
        {"M LSB 0", nullptr, "SSB"},
        {"M CWR 0", nullptr, "CW-R"},
        {"F 10368000000", "3cm", nullptr},     // above 32 bits
        {"F 24048000000", "1,2cm", nullptr},
        {"F 2000999", "160m", nullptr},        // less than 1 kHz above the range
        {"F 12000000", "160m", nullptr},       // between two ranges: the band stays
        {"M USB 0", nullptr, "SSB"},
    };
    for (const Step& s : steps) {
        hand.Ask(s.command);
        // The frequency is read back from the daemon, so the expected line holds whatever the
        // dummy took, not the command's text.
        const QString hz = hand.Value("f", "Frequency");
        ASSERT_EVENTUALLY_EQ(Comments(), "f = " + hz + "Hz", kWait);
        // The band is checked only after the comment line changed, which shows the new frequency
        // was polled.
        if (s.band) {
            EXPECT_EQ(e->BandLabel->text(), s.band) << s.command;
        }
        if (s.mode) ASSERT_EVENTUALLY_EQ(e->ModeLabel->text(), QString(s.mode), kWait);
    }

    // Choices in the mask tune the radio; SSB picks the sideband by the band.
    Choose(e->BandLabel, e->BandListBox, "80m");
    // The mode shown is SSB, so 80m tunes 3500000 Hz with LSB; 20m below tunes 14000000 Hz with
    // USB.
    ASSERT_EVENTUALLY_EQ(hand.Value("f", "Frequency"), QString("3500000"), kWait);
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("LSB"), kWait);
    Choose(e->BandLabel, e->BandListBox, "20m");
    ASSERT_EVENTUALLY_EQ(hand.Value("f", "Frequency"), QString("14000000"), kWait);
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("USB"), kWait);
    ASSERT_EVENTUALLY_EQ(Comments(), QString("f = 14000000Hz"), kWait);
    EXPECT_EQ(e->ModeLabel->text(), "SSB");
    // PSK and SSTV change only the label; three poll periods later the radio's mode is still USB.
    for (const char* mode : {"PSK", "SSTV"}) {
        Choose(e->ModeLabel, e->ModeListBox, mode);
        QTest::qWait(3 * platform::TDdeClientConv::kPollMs);
        EXPECT_EQ(hand.Value("m", "Mode"), "USB") << mode << " sends nothing";
        EXPECT_EQ(e->ModeLabel->text(), mode);
    }
    Choose(e->ModeLabel, e->ModeListBox, "CW");
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("CW"), kWait);
    Choose(e->ModeLabel, e->ModeListBox, "SSB");
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("USB"), kWait);
    // Focus returns to the call field after a choice from the list.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(e->CallEdit));
    // The whole run against the daemon raised no dialog.
    EXPECT_TRUE(dialogs.seen.empty());

    // The toggle closes the link at once; the radio is no longer followed.
    form->RadioLink->HrdDdeSpeedButton->click();
    // Checked without waiting: the link closes on the click itself.
    ExpectShown(false);
    // 7050000 Hz is in 40m, yet the band still shows 20m after three poll periods, because nothing
    // is polled.
    hand.Ask("F 7050000");
    QTest::qWait(3 * platform::TDdeClientConv::kPollMs);
    EXPECT_EQ(e->BandLabel->text(), "20m");

    // The daemon going away closes the link.
    form->RadioLink->HrdDdeMenu->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Linked(); }, kWait));
    // After reconnecting, the first poll brings the 40m frequency that was set while the link was
    // closed.
    ASSERT_EVENTUALLY_EQ(e->BandLabel->text(), QString("40m"), kWait);
    // The daemon stopping must close the link with no dialog.
    rig.Stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Linked(); }, kWait));
    ExpectShown(false);
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(HrdWindowTest, TheFrequencyLineOfTheComments) {
    testutil::FakeRigServer radio;
    // Comments starts as "Hallo" from [Vorgaben], so the memo already has a first line before the
    // link opens.
    Open(radio.port(), {"[Vorgaben]", "Comments=Hallo"});
    ASSERT_EQ(Comments(), "Hallo");
    Connect();
    // The fake starts at 14250000 Hz; its line goes above the existing text.
    ASSERT_EVENTUALLY_EQ(Comments(), QString("f = 14250000Hz\nHallo"), kWait);
    radio.frequency = "7010000";
    // A new frequency replaces the first line instead of adding another.
    ASSERT_EVENTUALLY_EQ(Comments(), QString("f = 7010000Hz\nHallo"), kWait);
    EXPECT_EQ(e->BandLabel->text(), "40m");

    // A text that is not a whole number changes nothing.
    e->CommentsMemo->setPlainText("\nzweite Zeile");
    for (const char* text : {"14.250.000", "14250000 Hz", "abc"}) {
        radio.frequency = text;
        // Waiting on the item's text proves each value was polled before the band and comments are
        // checked.
        ASSERT_EVENTUALLY_EQ(form->RadioLink->HrdHertzDdeClientItem->Text(), QString(text), kWait);
        EXPECT_EQ(e->BandLabel->text(), "40m") << text;
        EXPECT_EQ(Comments(), "\nzweite Zeile") << text;
    }
    // An empty first line takes the frequency line.
    radio.frequency = "21074000";
    ASSERT_EVENTUALLY_EQ(Comments(), QString("f = 21074000Hz\nzweite Zeile"), kWait);
    EXPECT_EQ(e->BandLabel->text(), "15m");

    // Hidden comments are left alone; the band still follows.
    e->CommentsMemo->hide();
    radio.frequency = "28074000";
    ASSERT_EVENTUALLY_EQ(e->BandLabel->text(), QString("10m"), kWait);
    // The memo keeps the 21074000 line while the band has already moved to 10m.
    EXPECT_EQ(Comments(), "f = 21074000Hz\nzweite Zeile");
}

TEST_F(HrdWindowTest, ModesTheDummyCannotGiveAndAnUnreadableFrequency) {
    testutil::FakeRigServer radio;
    radio.mode = "LSB";
    Open(radio.port());
    Connect();
    ASSERT_EVENTUALLY_EQ(e->ModeLabel->text(), QString("SSB"), kWait);
    radio.mode = "PKTUSB";
    // PKTUSB is shown as DIG.
    ASSERT_EVENTUALLY_EQ(e->ModeLabel->text(), QString("DIG"), kWait);
    radio.mode = "";
    // Waiting on the item's text proves the empty mode was polled before the label is checked.
    ASSERT_EVENTUALLY_EQ(form->RadioLink->HrdModeDdeClientItem->Text(), QString(""), kWait);
    EXPECT_EQ(e->ModeLabel->text(), "DIG") << "an empty mode changes nothing";

    // SSB needs the radio's frequency as a whole number: the conversion message, nothing sent.
    radio.frequency = "14,25 MHz";
    ASSERT_EVENTUALLY_EQ(form->RadioLink->HrdHertzDdeClientItem->Text(), QString("14,25 MHz"), kWait);
    // Drops the commands logged so far, so the loop below sees only what follows the SSB choice.
    radio.commands.clear();
    Choose(e->ModeLabel, e->ModeListBox, "SSB");
    // A single conversion message naming the unreadable text; the label still takes SSB and focus
    // returns to the call field.
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.contains("14,25 MHz"));
    EXPECT_EQ(e->ModeLabel->text(), "SSB");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(e->CallEdit));
    QTest::qWait(2 * platform::TDdeClientConv::kPollMs);
    // Only the reads "+f" and "+m" may reach the server; a set command from the SSB choice would
    // fail here.
    for (const QByteArray& c : radio.commands) EXPECT_TRUE(c == "+f" || c == "+m") << c.toStdString();
}

TEST_F(HrdWindowTest, TheServerEndingTheConversationAndTheExit) {
    testutil::FakeRigServer radio;
    Open(radio.port());
    Connect();
    // The server ending every conversation must close the link with no dialog.
    radio.DropClients();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Linked(); }, kWait));
    ExpectShown(false);
    EXPECT_TRUE(dialogs.seen.empty());

    Connect();
    // A second connection, so the first was not reused.
    ASSERT_EQ(radio.connections, 2);
    form.reset();  // the exit ends the open link
    // ended reaching 2 shows that destroying the window closed the second connection too.
    ASSERT_EVENTUALLY_EQ(radio.ended, 2, kWait);
}

TEST_F(HrdWindowTest, LanguageLinesFindTheToggles) {
    // A free port is enough here: no link is opened, only the widgets are looked up.
    Open(testutil::FreePort());
    const auto& lines = language::LanguageLines();
    EXPECT_EQ(language::ResolveLine(form.get(), lines[343]), form->RadioLink->HrdDdeMenu);
    EXPECT_EQ(language::ResolveLine(form.get(), lines[344]), form->RadioLink->HrdDdeMenu);
    EXPECT_EQ(language::ResolveLine(form.get(), lines[345]), form->RadioLink->HrdDdeSpeedButton);
    EXPECT_TRUE(form->Tools1->actions().contains(form->RadioLink->HrdDdeMenu));
    EXPECT_TRUE(form->RadioLink->HrdDdeMenu->isVisible());
}
