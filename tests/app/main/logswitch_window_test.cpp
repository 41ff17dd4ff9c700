// Every list built from the open log belongs to it: another log opened from the log menu, or a
// new one made there, empties the QSL card list and its several hits, the search result, the
// contest result, the evaluations and the reference list, and the edit page lets its QSO go.
// A command on a row of a list of the last log used to act on the record of that position in
// the new one: a double-click on a card wrote the QSL-out date into the new log's QSO 1.
#include "pages_fixture.h"

#include "app/main/AnzahlQsosTab.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/ContestTab.h"
#include "app/main/DokTab.h"
#include "app/main/DxccTab.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/LocatorTab.h"
#include "app/main/LogGrid.h"
#include "app/main/QslCardList.h"
#include "app/main/QslTab.h"
#include "app/main/ReferenceSeams.h"
#include "app/main/StringGrid.h"
#include "app/main/SuchePage.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <functional>

using namespace platform;

namespace {

// Takes the record by value and returns a copy with DOK and locator set.
TDS With(TDS ds, const QString& dok, const QString& locator) {
    ds[dsDok] = dok;
    ds[dsLocator] = locator;
    return ds;
}

class LogSwitchTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // The DXCC table is written in the ANSI encoding the program reads.
        dir.write("DXCC.csv", ToAnsi("Nr;Entity;Rest\r\n1;Germany;EU\r\n2;Austria;EU\r\n"));
        // Calls starting with "DL" map to Germany; all others get no entity.
        ReferenceLookups().DxccLookupName = [](const QString& call) {
            return call.startsWith("DL") ? QString("Germany") : QString();
        };
        // The last log: two QSOs of DL1AB, cards to send for all three.
        WriteLog({With(Qso(1, "DL1AB"), "B01", "JO62"), With(Qso(2, "DL1AB", "02.05.2024"), "C12", "JO31"),
                  With(Qso(3, "DL2CD"), "", "IO91")},
                 "[Referenz-Logs]\r\nLuxusfunktion=1\r\nLog1=" + dir.file("ref.log").toUtf8() + "\r\n");
        TLogFile ref(dir.file("ref.log"));
        ref.CreateNew();
        ref.AppendRecord(Qso(1, "DL1AB"));
        // The next log: other QSOs, labelled 7 and 8.
        TLogFile other(dir.file("other.log"));
        other.CreateNew();
        other.AppendRecord(Qso(7, "OE1XY", "03.05.2024"));
        other.AppendRecord(Qso(8, "OE2ZZ", "04.05.2024"));
        // A snapshot of other.log, used to prove that no switch writes into it.
        otherBefore = dir.read("other.log");
        Open();
        // Clears the dialogs shown during opening so each test counts only its own.
        dialogs.clear();
    }

    // The two ways to another log: one chosen in the log menu, one made new there.
    const std::vector<std::pair<const char*, std::function<void()>>> switches = {
        {"another log", [this] {
             QAction item("other.log");
             form->LogFileMenuClick(&item);
         }},
        {"a new log", [this] {
             // Each new log gets a name not used before, so the existing-name error never fires.
             dialogs.inputs = {"neu" + QString::number(++newLogs)};
             form->NewLogFileMenuClick();
         }},
    };
    // After a switch: what the open log was before, as the switch left it.
    void BackToTheFirstLog() {
        // Reopens the fixture's first log, whose lists are filled again by each test, and starts
        // the next switch from the evaluations page.
        QAction item("test.log");
        form->LogFileMenuClick(&item);
        ASSERT_EQ(form->Logbook->LogFile->FileName(), dir.file("test.log"));
        form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
        dialogs.clear();
    }
    // No log was written and the edit page opened no QSO.
    void NothingActedOnTheNewLog() {
        EXPECT_EQ(dir.read("other.log"), otherBefore);
        // The edit page must not be current and must have no record loaded; 0 means none.
        EXPECT_NE(CurrentPage(), form->EditierenTS);
        EXPECT_EQ(form->EditierenTS->LoadedRecord(), 0);
    }
    void Key(QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void ShowTab(QWidget* tab) {
        form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
        form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(tab);
    }

    QByteArray otherBefore;
    int newLogs = 0;
};

}  // namespace

TEST_F(LogSwitchTest, TheQslCardListAndItsHitsAreEmptiedAndActOnNoQsoOfTheNewLog) {
    TQslTab& q = *form->AuswertungenTS->QslTab;
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        ShowTab(form->AuswertungenTS->TabSheet1);
        // Builds the card list from the three QSOs still to be sent.
        q.qslCreateListBtnClick();
        ASSERT_GT(q.qslStringGrid->Cards()->CardCount(), 1);
        q.qslCallEdit->setText("DL1AB");
        // A search for DL1AB shows its panel with the heading row and two hits.
        q.qslInBtnClick();
        ASSERT_FALSE(q.qslSearchPanel->isHidden());
        ASSERT_EQ(q.qslSearchStringGrid->RowCount(), 3);

        switchLog();
        // After the switch the cards, the search hits and the panel are all gone.
        EXPECT_EQ(q.qslStringGrid->Cards()->CardCount(), 0);
        EXPECT_EQ(q.qslStringGrid->Cells(1, 1), "");
        EXPECT_TRUE(q.qslSearchPanel->isHidden());
        EXPECT_EQ(q.qslSearchStringGrid->RowCount(), 1);
        // Enter, "n" and a double-click on a card row, a double-click on a hit.
        for (int row : {1, 2}) {
            dialogs.clear();
            q.qslStringGrid->SetRow(row);
            Key(q.qslStringGrid, Qt::Key_Return);
            EXPECT_EQ(dialogs.seen.size(), 1u) << "the empty row is no number";
        }
        // The other handlers read the empty cell as a number and throw, so they never reach a
        // record.
        EXPECT_THROW(q.qslStringGridKeyPress('n'), EConvertError);
        EXPECT_THROW(q.qslStringGridDblClick(), EConvertError);
        EXPECT_THROW(q.qslSearchStringGridDblClick(), EConvertError);
        NothingActedOnTheNewLog();
    }
}

TEST_F(LogSwitchTest, TheSearchResultIsEmptiedAndOpensNoQsoOfTheNewLog) {
    TSuchePage& s = *form->SucheTS;
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        // Calls containing "DL" match all three QSOs.
        s.SetQuery(SearchQuery::Of({Cond(sfCall, soContains, "DL")}));
        ASSERT_TRUE(s.Run());
        form->MainPageControl->setCurrentWidget(&s);
        ASSERT_EQ(s.HitCount(), 3);

        switchLog();
        EXPECT_EQ(s.HitCount(), 0);
        EXPECT_TRUE(s.Hits().empty());
        // The grid is left with its heading and one empty row.
        EXPECT_EQ(s.sStringGrid->RowCount(), 2);
        EXPECT_EQ(s.sStringGrid->Cells(5, 1), "");
        s.sStringGrid->SetRow(1);
        EXPECT_THROW(s.sStringGridDblClick(), EConvertError);
        NothingActedOnTheNewLog();
    }
}

TEST_F(LogSwitchTest, TheContestResultAndItsTotalsAreEmptiedAndOpenNoQsoOfTheNewLog) {
    TContestTab& t = *form->AuswertungenTS->Contest;
    // Stub lookups, so the contest evaluation needs no DXCC or distance data.
    t.Lookups.Dxcc = [](const QString&, QString&, QString&) {};
    t.Lookups.Distance = [](const QString&, const QString&) { return QString(); };
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        ShowTab(form->AuswertungenTS->TabSheet5);
        t.SetRuleCell(1, 1, "1");
        t.SetRuleCell(2, 1, "PKT");
        QTest::mouseClick(t.tstErgBtn, Qt::LeftButton);
        // The heading plus one row per QSO; the rules give 3 points.
        ASSERT_EQ(t.ErgRowCount(), 4);
        ASSERT_EQ(t.tstPktLabel->text(), "3");

        switchLog();
        EXPECT_EQ(t.ErgRowCount(), 2);
        EXPECT_EQ(t.ErgCell(5, 1), "");
        // The points, multipliers and result labels are reset to "0".
        for (QLabel* l : {t.tstPktLabel, t.tstMltLabel, t.tstErgLabel}) EXPECT_EQ(l->text(), "0");
        t.tstErgStringGrid->setCurrentIndex(t.tstErgStringGrid->model()->index(0, 5));
        // Control plus a left mouse-up on the call column of the empty row throws before it opens
        // anything.
        EXPECT_THROW(t.tstErgStringGridMouseUp(Qt::LeftButton, Qt::ControlModifier), EConvertError);
        EXPECT_EQ(t.RuleCell(2, 1), "PKT") << "the rules are no list of the log";
        NothingActedOnTheNewLog();
    }
}

TEST_F(LogSwitchTest, TheEvaluationsAreEmptied) {
    TAuswertungenPage& a = *form->AuswertungenTS;
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        ShowTab(a.TabSheet4);
        a.DxccTab->dxccStartBtnClick();
        ASSERT_TRUE(a.DxccTab->dxccWorkedRichEdit->toPlainText().contains("Germany"));
        ShowTab(a.TabSheet3);
        a.DokTab->dokOkBtnClick();
        ASSERT_EQ(a.DokTab->dokGearbeitetListBox->count(), 2);
        ShowTab(a.LocatorGrossfelderTS);
        a.LocatorTab->locAuswertenBtnClick();
        // After the evaluation the locator list is no longer the single empty cell.
        ASSERT_NE(form->Logbook->LocatorList, OneEmptyCell());
        ShowTab(a.AnzahlQsosTS);
        ASSERT_EQ(a.AnzahlQsos->Stats.QsoCount.empty(), false);
        const QString counted = a.AnzahlQsos->AnzahlQsosStringGrid->Cells(1, 1);
        // The first count cell starts with the three QSOs of the first log.
        ASSERT_TRUE(counted.startsWith("3/")) << counted.toStdString();
        ShowTab(a.TabSheet1);

        switchLog();
        EXPECT_EQ(a.DxccTab->dxccWorkedRichEdit->toPlainText(), "");
        EXPECT_EQ(a.DxccTab->dxccAllRichEdit->toPlainText(), "");
        EXPECT_EQ(a.DxccTab->dxccResultLabel->text(), kEvalResultStart);
        EXPECT_EQ(a.DokTab->dokGearbeitetListBox->count(), 0);
        EXPECT_EQ(a.DokTab->dokBestaetigtListBox->count(), 0);
        EXPECT_EQ(a.DokTab->dokResultLabel->text(), kEvalResultStart);
        EXPECT_EQ(form->Logbook->LocatorList, OneEmptyCell());
        EXPECT_EQ(form->Logbook->LocatorTable, OneEmptyCell());
        EXPECT_EQ(a.LocatorTab->locResultLabel->text(), kEvalResultStart);
        // Two columns mean no band is counted.
        EXPECT_EQ(a.AnzahlQsos->AnzahlQsosStringGrid->ColCount(), 2) << "no band counted";
        // Shown again, the statistics count the open log.
        ShowTab(a.AnzahlQsosTS);
        EXPECT_NE(a.AnzahlQsos->AnzahlQsosStringGrid->Cells(1, 1), counted);
        NothingActedOnTheNewLog();
    }
}

TEST_F(LogSwitchTest, TheReferenceListGoesAndCtrlClickOpensNoQsoOfTheNewLog) {
    TEingabePage& e = *form->EingabeTS;
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        form->MainPageControl->setCurrentWidget(&e);
        // Typing the call shows the reference list, and the lower list's first row then holds
        // DL1AB.
        e.CallEdit->setText("DL1AB");
        ASSERT_TRUE(e.RefListShown());
        ASSERT_EQ(form->Liste2StringGrid->Cells(5, 1), "DL1AB");
        ASSERT_FALSE(form->Logbook->Session.RefTable().Empty());

        switchLog();
        EXPECT_FALSE(e.RefListShown());
        EXPECT_TRUE(form->Logbook->Session.RefTable().Empty());
        EXPECT_NE(form->Liste2StringGrid->Cells(5, 1), "DL1AB");
        form->Liste2StringGrid->SetRow(1);
        // Control plus a left mouse-up on row 1 of the lower list must not open a QSO of the new
        // log.
        e.Liste2StringGridMouseUp(Qt::LeftButton, Qt::ControlModifier, 1);
        NothingActedOnTheNewLog();
        // Clearing the call field means the next pass starts from an empty field.
        e.CallEdit->clear();
    }
}

// The edit page showing a QSO of the last log saved it over the new log's record of its number.
TEST_F(LogSwitchTest, TheEditPageSavesNoQsoOfTheLastLogIntoTheNewOne) {
    TEditierenPage& p = *form->EditierenTS;
    for (const auto& [name, switchLog] : switches) {
        SCOPED_TRACE(name);
        BackToTheFirstLog();
        // Loads record 2, a DL1AB QSO, into the edit page.
        form->Logbook->OpenQso(2, 0);
        ASSERT_EQ(p.LoadedRecord(), 2);
        ASSERT_EQ(p.eCallEdit->text(), "DL1AB");

        switchLog();
        // A new-log switch shows its input dialog; clearing leaves only the message from the OK
        // click.
        dialogs.clear();
        EXPECT_EQ(p.LoadedRecord(), 0);
        EXPECT_EQ(p.eCallEdit->text(), "");
        const QString newLog = form->Logbook->LogFile->FileName();
        const QByteArray before = testutil::ReadFile(newLog);
        p.eCallEdit->setText("DL1AB");
        // With no QSO loaded, OK shows the message and writes nothing, neither into the new log
        // nor into other.log.
        QTest::mouseClick(p.eOkBtn, Qt::LeftButton);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].text, "Es ist kein QSO zum Speichern geladen; es wurde nichts geschrieben.");
        EXPECT_EQ(testutil::ReadFile(newLog), before);
        EXPECT_EQ(dir.read("other.log"), otherBefore);
    }
}
