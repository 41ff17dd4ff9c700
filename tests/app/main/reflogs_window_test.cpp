// Reference logs on the real main window: the options, Ctrl+R, and the yellow list under the
// entry mask with its actions and the status bar that follows it.
#include "pages_fixture.h"

#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/OptionenPage.h"
#include "app/main/ReferenzLogsTab.h"
#include "app/main/StatusBarTab.h"
#include "app/language/UiText.h"
#include "platform/opendialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

namespace {

// Fills the four fields that Ctrl+R copies and the yellow list filters or shows (DOK, locator,
// name, QTH) on top of Qso(nr, call).
TDS Ref(int nr, const QString& call, const QString& dok, const QString& loc, const QString& name, const QString& qth) {
    TDS ds = Qso(nr, call);
    ds[dsDok] = dok;
    ds[dsLocator] = loc;
    ds[dsName] = name;
    ds[dsQth] = qth;
    return ds;
}

// Fixture for the reference-log tests. The open log holds DL1X (record 1) and QQ1AA (record 2,
// Hans, with no DOK, locator or QTH). old.log holds QQ1AA/P and QQ2BB.
class RefLogsTest : public PagesTest {
protected:
    TEingabePage* e() const { return form->EingabeTS; }
    TLogGrid* lower() const { return form->Liste2StringGrid; }
    // The open log and one reference log; the extended function on or off.
    void OpenWithRefLog(bool luxus, const QString& extraRef = QString()) {
        // Log2 names none.log, which is never created, so every setup has a reference log that
        // does not exist. Log3 stays empty unless extraRef is given. Luxusfunktion=1 gives the
        // yellow list; 0 keeps the list white.
        TLogFile ref(dir.file("old.log"));
        ref.CreateNew();
        ref.AppendRecord(Ref(1, "QQ1AA/P", "B01", "JO31AB", "Otto", "Essen"));
        ref.AppendRecord(Ref(2, "QQ2BB", "C02", "JO40CD", "Uwe", "Kiel"));
        WriteLog({Ref(1, "DL1X", "A01", "JO50", "Ida", "Ulm"), Ref(2, "QQ1AA", "", "", "Hans", "")},
                 QByteArray("[Referenz-Logs]\r\nLuxusfunktion=") + (luxus ? "1" : "0") + "\r\nLog1=" +
                     dir.file("old.log").toUtf8() + "\r\nLog2=" + dir.file("none.log").toUtf8() +
                     "\r\nLog3=" + extraRef.toUtf8() + "\r\n");
        Open();
        // The window is activated and awaited so that key clicks and focus checks reach the call
        // field.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->MainPageControl->setCurrentWidget(e());
        e()->CallEdit->setFocus();
    }
    // Reads the call column (5) from row 1 down; row 0 is skipped.
    QStringList Calls() const {
        QStringList calls;
        for (int r = 1; r < lower()->RowCount(); ++r) calls << lower()->Cells(5, r);
        return calls;
    }
    bool Yellow() const { return lower()->Color() == kRefListColor; }
    // Runs the status-bar timer handler once, directly, with the given template. LIST_STATE
    // becomes "Log" or "Ref-Logs" and REF_COUNT becomes the number of reference rows.
    QString StatusText(const QString& templ) {
        form->StatusBarTS->StatusBarEdit->setText(templ);
        form->StatusBarTS->StatusBarTimerTimer();
        return form->StatusBar->currentMessage();
    }
};

// The options tab shows the loaded values, and each change is written to Kivo.ini at once. Edit
// index i belongs to key Log(i+1), so rLogEdit[3] writes Log4.
TEST_F(RefLogsTest, OptionsAreLoadedByThePassAndStoredOnChange) {
    OpenWithRefLog(true);
    TReferenzLogsTab* t = form->OptionenTS->ReferenzLogsTS;
    EXPECT_TRUE(t->rLuxusRadioBtn->isChecked());
    EXPECT_EQ(t->rLogEdit[0]->text(), dir.file("old.log"));
    EXPECT_EQ(t->Memo6->toPlainText().split('\n').size(), 16);
    t->rStandartRadioBtn->click();
    EXPECT_TRUE(dir.read("Kivo.ini").contains("Luxusfunktion=0"));
    t->rLogEdit[3]->setText("/x/y.log");
    EXPECT_TRUE(dir.read("Kivo.ini").contains("Log4=/x/y.log"));

    // The title and filter texts are set only for this click and cleared after it, so other tests
    // see the empty entries again.
    language::MutableUiText()[49] = "Referenz-Log";
    language::MutableUiText()[50] = "Logs|*.log";
    platform::TOpenDialog seen;
    platform::SetOpenDialogHookForTesting([&](platform::TOpenDialog& d) {
        seen = d;
        d.FileName = "/z/neu.log";
        return true;
    });
    QTest::mouseClick(t->rLogBtn[1], Qt::LeftButton);
    platform::SetOpenDialogHookForTesting({});
    language::MutableUiText()[49].clear();
    language::MutableUiText()[50].clear();
    EXPECT_EQ(seen.Title, "Referenz-Log");
    EXPECT_EQ(seen.Filter, "Logs|*.log");
    // The dialog starts on the file that Log2 names now, none.log.
    EXPECT_EQ(seen.FileName, dir.file("none.log"));
    EXPECT_EQ(t->rLogEdit[1]->text(), "/z/neu.log");
    EXPECT_TRUE(dir.read("Kivo.ini").contains("Log2=/z/neu.log"));
}

// The standard function keeps the list white, but Ctrl+R still copies. QQ2BB/P finds QQ2BB in
// old.log, so the /P does not stop a match.
TEST_F(RefLogsTest, CtrlRCopiesTheFirstMatchAndLeavesTheFieldsWithoutOne) {
    OpenWithRefLog(false);
    QTest::keyClicks(e()->CallEdit, "QQ2BB/P");
    EXPECT_FALSE(Yellow()) << "the standard function keeps the white list";
    QTest::keyClick(e()->CallEdit, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(e()->LocatorEdit->text(), "JO40CD");
    EXPECT_EQ(e()->DokEdit->text(), "C02");
    EXPECT_EQ(e()->NameEdit->text(), "Uwe");
    EXPECT_EQ(e()->QthEdit->text(), "Kiel");

    // QQ1AA matches the open log's Hans before old.log's QQ1AA/P. Hans's empty DOK replaces the
    // C02 copied before.
    e()->CallEdit->setText("QQ1AA");
    QTest::keyClick(e()->CallEdit, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(e()->NameEdit->text(), "Hans") << "the open log first";
    EXPECT_EQ(e()->DokEdit->text(), "");

    // With no match anything, typed fields stay as they are and no message appears.
    e()->CallEdit->setText("QQ9ZZ");
    e()->NameEdit->setText("Max");
    e()->LocatorEdit->setText("JN58");
    QTest::keyClick(e()->CallEdit, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(e()->NameEdit->text(), "Max");
    EXPECT_EQ(e()->LocatorEdit->text(), "JN58");
    EXPECT_TRUE(dialogs.seen.empty());
}

// more.log is the third reference log, with texts longer than the mask's fields.
TEST_F(RefLogsTest, ALongNameCopiedIntoTheMaskShowsItsBeginning) {
    TLogFile extra(dir.file("more.log"));
    extra.CreateNew();
    extra.AppendRecord(Ref(1, "QQ3LONG", "", "EN44IX", "Scott Christopher Strecker", "Chippewa Falls, Wisconsin"));
    OpenWithRefLog(false, dir.file("more.log"));
    QTest::keyClicks(e()->CallEdit, "QQ3LONG");
    QTest::keyClick(e()->CallEdit, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(e()->NameEdit->text(), "Scott Christopher Strecker");
    // The fields are narrower than the texts: each shows from its first letter, as typed ones do.
    EXPECT_EQ(e()->NameEdit->cursorPosition(), 0);
    EXPECT_EQ(e()->QthEdit->cursorPosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), e()->CallEdit) << "the call field keeps the focus";
}

// The open log is also listed as Log3, yet QQ1AA shows once. Open-log rows carry their record
// number in column 0 (2 for QQ1AA); reference rows leave it empty.
TEST_F(RefLogsTest, TypingACallShowsTheYellowListNarrowedByCallDokAndLocator) {
    OpenWithRefLog(true, dir.file("test.log"));  // the open log as a reference log too
    EXPECT_EQ(StatusText("LIST_STATE REF_COUNT"), "Log 0");
    QTest::keyClicks(e()->CallEdit, "Q");
    EXPECT_TRUE(Yellow());
    EXPECT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA/P", "QQ2BB"})) << "the open log first, not twice";
    EXPECT_EQ(lower()->Cells(0, 1), "2");
    EXPECT_EQ(lower()->Cells(0, 2), "");
    EXPECT_EQ(StatusText("LIST_STATE REF_COUNT"), "Ref-Logs 3");
    QTest::keyClicks(e()->CallEdit, "Q1");
    EXPECT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA/P"}));
    // The locator narrows by its start: JO3 keeps JO31AB and drops QQ1AA, which has no locator.
    e()->LocatorEdit->setText("JO3");
    EXPECT_EQ(Calls(), (QStringList{"QQ1AA/P"}));
    e()->LocatorEdit->clear();
    // DOK X matches nothing, so the list keeps one empty row and REF_COUNT shows 0.
    e()->DokEdit->setText("X");
    EXPECT_EQ(Calls(), (QStringList{""})) << "no match: one empty row";
    EXPECT_EQ(StatusText("REF_COUNT"), "0");
    e()->DokEdit->clear();

    // Emptying the call brings back the white list of the open log.
    e()->CallEdit->clear();
    EXPECT_FALSE(Yellow());
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA"}));
    EXPECT_EQ(StatusText("LIST_STATE"), "Log");
    EXPECT_TRUE(form->Logbook->Session.RefTable().Empty());
    EXPECT_TRUE(dialogs.seen.empty());
}

// Enter on yellow row 3 copies all five fields, puts the focus back on the call and filters again
// with them. That leaves only QQ2BB.
TEST_F(RefLogsTest, EnterAndDoubleClickTakeTheRowIntoTheMask) {
    OpenWithRefLog(true);
    QTest::keyClicks(e()->CallEdit, "QQ");
    ASSERT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA/P", "QQ2BB"}));
    lower()->setFocus();
    lower()->SetRow(3);
    QTest::keyClick(lower(), Qt::Key_Return);
    EXPECT_EQ(e()->CallEdit->text(), "QQ2BB");
    EXPECT_EQ(e()->DokEdit->text(), "C02");
    EXPECT_EQ(e()->NameEdit->text(), "Uwe");
    EXPECT_EQ(e()->QthEdit->text(), "Kiel");
    EXPECT_EQ(e()->LocatorEdit->text(), "JO40CD");
    EXPECT_EQ(QApplication::focusWidget(), e()->CallEdit);
    EXPECT_EQ(Calls(), (QStringList{"QQ2BB"})) << "filtered again by the new fields";

    e()->DokEdit->clear();
    e()->LocatorEdit->clear();
    e()->CallEdit->setText("QQ1");
    lower()->setFocus();
    lower()->SetRow(2);
    // The view's double-click signal (the offscreen platform's synthetic double-click does not reach it).
    emit lower()->doubleClicked(lower()->model()->index(1, 5));
    EXPECT_EQ(e()->CallEdit->text(), "QQ1AA/P");
    EXPECT_EQ(e()->NameEdit->text(), "Otto");
}

// Ctrl+click hits the centre of the call cell. Grid row 2 (QQ1AA/P, reference log) does nothing.
// Grid row 1 opens QQ1AA at list position 2 on the edit page, and OK there brings back the white
// list.
TEST_F(RefLogsTest, CtrlClickOpensOnlyQsosOfTheOpenLogAndSavingMakesTheListWhite) {
    OpenWithRefLog(true);
    QTest::keyClicks(e()->CallEdit, "QQ1");
    ASSERT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA/P"}));
    auto click = [&](int row) {
        const QPoint at = lower()->visualRect(lower()->model()->index(row - 1, 5)).center();
        QTest::mouseClick(lower()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    };
    click(2);
    EXPECT_EQ(form->MainPageControl->currentWidget(), e()) << "a row of a reference log does nothing";
    click(1);
    ASSERT_EQ(form->MainPageControl->currentWidget(), form->EditierenTS);
    EXPECT_EQ(form->ListeStringGrid->Row(), 2);
    QTest::mouseClick(form->EditierenTS->eOkBtn, Qt::LeftButton);
    EXPECT_EQ(form->MainPageControl->currentWidget(), e());
    EXPECT_FALSE(Yellow());
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA"}));
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
}

// The Nr fields run 3, 2, 1 and blank, so finding a QSO by its label would pick the wrong one. The
// yellow list shows Hans, Eva and the unlabelled Ute, then QQ1AA/P.
TEST_F(RefLogsTest, CtrlClickOpensTheQsoOfTheRowNotOfItsLabel) {
    // Labels that do not follow the positions (3, 2, 1), and a QSO of the open log without one.
    TLogFile ref(dir.file("old.log"));
    ref.CreateNew();
    ref.AppendRecord(Ref(1, "QQ1AA/P", "B01", "JO31AB", "Otto", "Essen"));
    TDS unlabelled = Ref(0, "QQ1AA", "", "", "Ute", "");
    unlabelled[dsNr] = "";
    WriteLog({Ref(3, "QQ1AA", "", "", "Hans", ""), Ref(2, "DL1X", "A01", "JO50", "Ida", "Ulm"),
              Ref(1, "QQ1AA", "", "", "Eva", ""), unlabelled},
             "[Referenz-Logs]\r\nLuxusfunktion=1\r\nLog1=" + dir.file("old.log").toUtf8() + "\r\n");
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->MainPageControl->setCurrentWidget(e());
    e()->CallEdit->setFocus();
    QTest::keyClicks(e()->CallEdit, "QQ1");
    ASSERT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA", "QQ1AA", "QQ1AA/P"}));
    struct Case {
        int row, position;
        const char* name;
    };
    // Row 2 opens Eva, who is at list position 3 although her label is 1.
    for (const Case c : {Case{1, 1, "Hans"}, Case{2, 3, "Eva"}}) {
        SCOPED_TRACE(c.name);
        const QPoint at = lower()->visualRect(lower()->model()->index(c.row - 1, 5)).center();
        QTest::mouseClick(lower()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        ASSERT_EQ(form->MainPageControl->currentWidget(), form->EditierenTS);
        EXPECT_EQ(form->ListeStringGrid->Row(), c.position);
        EXPECT_EQ(form->EditierenTS->eNameEdit->text(), c.name);
        form->MainPageControl->setCurrentWidget(e());
    }
    for (int row : {3, 4}) {
        const QPoint at = lower()->visualRect(lower()->model()->index(row - 1, 5)).center();
        QTest::mouseClick(lower()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        EXPECT_EQ(form->MainPageControl->currentWidget(), e()) << "row " << row << ": without \"#\", or of a reference log";
    }
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
}

// Saving from the yellow list adds QQ3CC and shows the white list. The list grid has 4 rows: row 0
// and three QSOs.
TEST_F(RefLogsTest, SavingFromTheMaskTurnsTheListWhiteWithTheNewQso) {
    OpenWithRefLog(true);
    QTest::keyClicks(e()->CallEdit, "QQ3CC");
    EXPECT_TRUE(Yellow());
    e()->SaveQso();
    EXPECT_FALSE(Yellow());
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA", "QQ3CC"}));
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 4);
}

// The open log is read again only when the call is typed again; the reference log is re-read from
// disk when the yellow list is built again.
TEST_F(RefLogsTest, TheYellowListShowsASavedQsoAndAReferenceLogChangedOnDisk) {
    OpenWithRefLog(true);
    QTest::keyClicks(e()->CallEdit, "Q");
    EXPECT_EQ(Calls(), (QStringList{"QQ1AA", "QQ1AA/P", "QQ2BB"}));
    e()->CallEdit->clear();
    QTest::keyClicks(e()->CallEdit, "QQ3CC");
    e()->SaveQso();
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA", "QQ3CC"}));

    // Another program adds to the reference log and to the open log.
    TLogFile(dir.file("old.log")).AppendRecord(Ref(3, "QQ4DD", "", "", "Eva", ""));
    QTest::keyClicks(e()->CallEdit, "Q");
    EXPECT_EQ(Calls(), (QStringList{"QQ1AA", "QQ3CC", "QQ1AA/P", "QQ2BB", "QQ4DD"}));
    // The saved QQ3CC is the open log's third record, so its row carries "3".
    EXPECT_EQ(lower()->Cells(0, 2), "3");
    e()->CallEdit->clear();
    TLogFile(dir.file("test.log")).AppendRecord(Ref(4, "DL9Z", "", "", "", ""));
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA", "QQ3CC"})) << "shown as read";
    // Typing D reads the open log again, so DL9Z, written from outside, now appears. The white
    // list that follows also shows it, and the list grid grows to 5 rows.
    QTest::keyClicks(e()->CallEdit, "D");
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "DL9Z"}));
    e()->CallEdit->clear();
    EXPECT_EQ(Calls(), (QStringList{"DL1X", "QQ1AA", "QQ3CC", "DL9Z"}));
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 5);
    EXPECT_TRUE(dialogs.seen.empty());
}

}  // namespace
