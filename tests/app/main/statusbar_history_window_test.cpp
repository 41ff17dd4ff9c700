// The status bar's template and timer, and Back and Next through the visited pages.
#include "pages_fixture.h"

#include "app/main/AuswertungenPage.h"
#include "app/main/EditierenPage.h"
#include "app/main/OptionenPage.h"
#include "app/main/ReferenceSeams.h"
#include "app/main/StatusBarTab.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace {

class StatusBarTest : public PagesTest {
protected:
    // Reads the message the template last produced; the tests call StatusBarTimerTimer directly,
    // so nothing waits out the 5000 ms interval.
    QString Shown() const { return form->StatusBar->currentMessage(); }
};

TEST_F(StatusBarTest, PlaceholdersInAnyCaseAreReplaced) {
    WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB")});
    Open();
    TStatusBarTab* t = form->StatusBarTS;
    EXPECT_FALSE(t->StatusBarTimer->isActive()) << "an empty template leaves the timer off";
    // Placeholders match in any case: LOG_FILE in capitals, qso_count in lower case, Last_Call
    // mixed. Setting a non-empty text starts the timer and writes the template to Kivo.ini at
    // once.
    t->StatusBarEdit->setText("Log LOG_FILE: qso_count QSOs, zuletzt Last_Call; KIVO_VERSION");
    EXPECT_TRUE(t->StatusBarTimer->isActive());
    EXPECT_EQ(t->StatusBarTimer->interval(), 5000);
    EXPECT_TRUE(dir.read("Kivo.ini").contains("Text=Log LOG_FILE: qso_count QSOs")) << "saved at once";
    // With the two QSOs written above, QSO_COUNT gives 2 and LAST_CALL gives the later one, F5BBB.
    t->StatusBarTimerTimer();
    EXPECT_EQ(Shown(), "Log test.log: 2 QSOs, zuletzt F5BBB; 0.8d");
    EXPECT_TRUE(form->findChild<QTimer*>("StatusBarTimer"));

    // No call-book version is set in ReferenceLookups yet, so RAC_VERSION is left as it is.
    t->StatusBarEdit->setText("ohne Platzhalter RAC_VERSION");
    t->StatusBarTimerTimer();
    EXPECT_EQ(Shown(), "ohne Platzhalter RAC_VERSION") << "without the call-book library it stays as written";
    // Clearing the template stops the timer but leaves the shown message alone.
    t->StatusBarEdit->clear();
    EXPECT_FALSE(t->StatusBarTimer->isActive());
    EXPECT_EQ(Shown(), "ohne Platzhalter RAC_VERSION") << "the last text stays";

    // Only CallBookVersion is taken from the filled lookups, and the expected "100" is the version
    // FillReferenceLookups puts there.
    TReferenceLookups own;
    FillReferenceLookups(own);
    ReferenceLookups().CallBookVersion = own.CallBookVersion;
    t->StatusBarEdit->setText("Callbook RAC_VERSION");
    t->StatusBarTimerTimer();
    EXPECT_EQ(Shown(), "Callbook 100") << "the linked library's version, with no call book set up";
}

TEST_F(StatusBarTest, HoveringAMenuItemKeepsTheText) {
    WriteLog({Qso(1, "DL1AAA")});
    Open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TStatusBarTab* t = form->StatusBarTS;
    // The menu opened from the menu bar, the mouse over an item: its (empty) status tip goes up
    // to the main window, as when the operator looks through the menus.
    auto hoverMenu = [&] {
        QMenuBar* bar = form->menuBar();
        QTest::mouseMove(form.get(), QPoint(300, 300));
        // Clicking the File entry on the menu bar opens Datei1. The mouse was first moved inside
        // the window, so the hover below starts from a known place.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->Datei1->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Datei1));
        QTest::mouseMove(form->Datei1, form->Datei1->actionGeometry(form->Listenneuladen1).center());
        QApplication::processEvents();
        EXPECT_EQ(form->Datei1->activeAction(), form->Listenneuladen1);
        QTest::keyClick(form->Datei1, Qt::Key_Escape);  // the menu closes, the bar lets go
        QTest::keyClick(bar, Qt::Key_Escape);
        QApplication::processEvents();
    };
    // A template of LAST_CALL alone shows just the call, so any status tip written over it would
    // show at once.
    t->StatusBarEdit->setText("LAST_CALL");
    t->StatusBarTimerTimer();
    ASSERT_EQ(Shown(), "DL1AAA");
    hoverMenu();
    EXPECT_EQ(Shown(), "DL1AAA") << "the template's text stays while the menus are used";
    t->StatusBarEdit->clear();
    hoverMenu();
    EXPECT_EQ(Shown(), "DL1AAA") << "and once the timer is off, the last text stays for good";
}

TEST_F(StatusBarTest, WithoutALogTheLogPlaceholdersStay) {
    // Only the ini is written here, with CRLF lines and no log file. The stored template alone
    // fills the edit and starts the timer.
    dir.write("Kivo.ini", "[StatusBar]\r\nText=QSO_COUNT LAST_CALL LOG_FILE LIST_STATE REF_COUNT\r\n");
    Open();
    TStatusBarTab* t = form->StatusBarTS;
    EXPECT_EQ(t->StatusBarEdit->text(), "QSO_COUNT LAST_CALL LOG_FILE LIST_STATE REF_COUNT");
    EXPECT_TRUE(t->StatusBarTimer->isActive()) << "a stored template starts the timer";
    t->StatusBarTimerTimer();
    // Without a log, only REF_COUNT is replaced, by 0; the four log placeholders stay as typed.
    EXPECT_EQ(Shown(), "QSO_COUNT LAST_CALL LOG_FILE LIST_STATE 0");
}

TEST_F(StatusBarTest, AnEmptyLogCountsNoQso) {
    WriteLog({});
    Open();
    // The brackets and bars make empty values visible: count 0, an empty last call, and "Log" for
    // LIST_STATE.
    form->StatusBarTS->StatusBarEdit->setText("[QSO_COUNT|LAST_CALL|LIST_STATE]");
    form->StatusBarTS->StatusBarTimerTimer();
    EXPECT_EQ(Shown(), "[0||Log]");
}

TEST_F(StatusBarTest, DoubleClickInsertsThePlaceholderAtTheCaret) {
    WriteLog({Qso(1, "DL1AAA")});
    Open();
    TStatusBarTab* t = form->StatusBarTS;
    // The placeholder memo is on TabSheet2 of the options page, made current so that the memo can
    // take a real double click.
    form->MainPageControl->setCurrentWidget(form->OptionenTS);
    form->OptionenTS->OptionenPageControl->setCurrentWidget(form->OptionenTS->TabSheet2);
    t->StatusBarEdit->setText("A  B");
    // The caret sits between the two blanks of "A  B", at position 2.
    t->StatusBarEdit->setCursorPosition(2);
    QTextBlock block = t->StatusBarMemo->document()->findBlockByNumber(0);
    while (block.isValid() && !block.text().startsWith("LOG_FILE")) block = block.next();
    ASSERT_TRUE(block.isValid());
    QTextCursor c(block);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    t->StatusBarMemo->setTextCursor(c);
    t->StatusBarMemo->ensureCursorVisible();
    const QPoint at = t->StatusBarMemo->cursorRect(c).center();
    QTest::mouseDClick(t->StatusBarMemo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // "LOG_FILE" goes in at position 2, giving "A " + "LOG_FILE" + " B", and the caret ends after
    // it at 2 + 8 = 10.
    EXPECT_EQ(t->StatusBarEdit->text(), "A LOG_FILE B");
    EXPECT_EQ(t->StatusBarEdit->cursorPosition(), 10);
    EXPECT_TRUE(dir.read("Kivo.ini").contains("Text=A LOG_FILE B"));
}

// Each history test opens a one-QSO log, so page 0 is the entry page and the first entry in the
// history.
class HistoryTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        WriteLog({Qso(1, "DL1AAA")});
        Open();
    }
    // Visit switches the page in code; Back and Next click the speed buttons with the mouse.
    void Visit(int page) { form->MainPageControl->setCurrentIndex(page); }
    void Back() { QTest::mouseClick(form->BackSpeedButton, Qt::LeftButton); }
    void Next() { QTest::mouseClick(form->NextSpeedButton, Qt::LeftButton); }
    int Page() const { return form->MainPageControl->currentIndex(); }
};

// Trace: the history holds 0, 1, 3. Two Backs reach 0, and visiting 4 drops 1 and 3, so Next from
// 0 goes to 4 and then has nothing left.
TEST_F(HistoryTest, BackTwiceThenANewPageDropsTheNewerOnes) {
    EXPECT_FALSE(form->BackSpeedButton->isEnabled());
    EXPECT_FALSE(form->NextSpeedButton->isEnabled());
    EXPECT_EQ(form->BackSpeedButton->toolTip(), QString::fromUtf8("eine Seite zur\u00fcck"));
    Visit(1);  // B (A is the entry page)
    Visit(3);  // C
    Back();
    EXPECT_EQ(Page(), 1);
    Back();
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(form->BackSpeedButton->isEnabled());
    EXPECT_TRUE(form->NextSpeedButton->isEnabled());
    Visit(4);  // D
    EXPECT_FALSE(form->NextSpeedButton->isEnabled());
    Back();
    EXPECT_EQ(Page(), 0);
    Next();
    EXPECT_EQ(Page(), 4);
    EXPECT_FALSE(form->NextSpeedButton->isEnabled());
}

// The entry page and six visits make seven entries, and with six kept, page 0 drops off. Five
// Backs from the last 3 step through 1, 5, 4 and 3 to the first 1.
TEST_F(HistoryTest, SixEntriesAtMost) {
    for (int p : {1, 3, 4, 5, 1, 3}) Visit(p);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(form->BackSpeedButton->isEnabled()) << i;
        Back();
    }
    EXPECT_EQ(Page(), 1) << "the first visit; the entry page at start fell off";
    EXPECT_FALSE(form->BackSpeedButton->isEnabled());
}

// Entry(1) is the newest entry, and a higher number goes further back; the first field of each
// entry is the main page index.
TEST_F(HistoryTest, InnerTabsAndProgramShownPagesAreEntries) {
    Visit(4);
    form->AuswertungenTS->AuswertungenPageControl->setCurrentIndex(2);
    form->EditierenTS->OpenQso(1, erList);  // shows the page and records it once
    EXPECT_EQ(form->Logbook->PageHistory.Entry(1), (PageEntry{2, 2, 0}));
    EXPECT_EQ(form->Logbook->PageHistory.Entry(2), (PageEntry{4, 2, 0}));
    EXPECT_EQ(form->Logbook->PageHistory.Entry(3), (PageEntry{4, 0, 0}));
    // The two Backs walk from {2,2,0} past {4,2,0} to {4,0,0}: page 4 with its inner tab back at
    // 0.
    Back();
    Back();
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(form->AuswertungenTS->AuswertungenPageControl->currentIndex(), 0);
    Back();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(form->Logbook->PageHistory.Entry(1), (PageEntry{2, 2, 0})) << "Back and Next record nothing";
}

}  // namespace
