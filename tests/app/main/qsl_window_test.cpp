// The QSL tab and the statistics tab on the real main window: the card list and its keys, a
// received card against one, none or several QSOs, the statistics' views and Ctrl+click.
#include "mainwin_fixture.h"

#include "app/main/AnzahlQsosTab.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/CheckDatePicker.h"
#include "app/main/EditierenPage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/main/OptionenPage.h"
#include "app/main/QslCardList.h"
#include "app/main/QslOptionsTab.h"
#include "app/main/QslTab.h"
#include "app/main/StringGrid.h"
#include "app/main/SuchePage.h"
#include "platform/sysutils.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {
// The default log: DL1AB has CW QSOs on 20m (records 1 and 4) and one on 40m (record 2), and
// G4XYZ's SSB record 3 already has both of its last two fields filled; record 1 carries the
// comment "abc".
const QStringList kLog = {
    "1;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;abc;;",
    "2;01.05.2024;10:05:00;40m;CW;DL1AB;599;599;;;;;100W;;;",
    "3;02.05.2024;11:00:00;20m;SSB;G4XYZ;59;59;;;;;100W;;01.04.2024;02.05.2024",
    "4;03.05.2024;12:00:00;20m;CW;DL1AB;599;599;;;;;100W;;;",
};

// Builds its own window through StartOnLog and keeps that window's QSL tab in q; each test calls
// Open before touching either.
class QslTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TQslTab* q = nullptr;
    void SetUp() override {
        MainWinTest::SetUp();
        // Pinned to 15.12.2026, the date that Enter in the card list writes and the year a
        // four-digit card date such as "0512" takes.
        platform::SetClockForTesting(platform::EncodeDate(2026, 12, 15) + platform::EncodeTime(12, 0, 0, 0));
        // These are the texts the tests below compare the statistics header and the dialogs
        // against.
        language::MutableUiText()[42] = "Summe";
        language::MutableUiText()[52] = "Nichts zu suchen";
        language::MutableUiText()[53] = "Neues QSO?";
        language::MutableUiText()[54] = "Kein QSO";
    }
    void TearDown() override {
        form.reset();
        platform::SetClockForTesting(std::nullopt);
        MainWinTest::TearDown();
    }
    // StartOnLog gets the log lines and the extra settings lines; calling Open again replaces the
    // window held in form.
    void Open(const QStringList& ini = {}, const QStringList& log = kLog) {
        form = StartOnLog(log, ini);
        q = form->AuswertungenTS->QslTab;
    }
    // Reads dl.log through the ANSI conversion and splits it on CRLF; index 0 is the header, so
    // Record(1) is the first QSO line.
    QString Record(int n) { return platform::FromAnsi(dir.read("dl.log")).split("\r\n")[n]; }
    // Sends only a key press, straight to the widget, so the test needs neither focus nor a shown
    // window; letter keys pass their text as well, such as "n".
    void Key(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
};
}  // namespace

// The settings file preselects first-QSO mode and the band box; choosing per-QSO disables the box
// without clearing it, and the choice is stored at once.
TEST_F(QslTest, OptionsAreStoredAndEnableTheBoxes) {
    Open({"[QSL]", "FirstQso=1", "Band=1"});
    TQslOptionsTab& o = *form->OptionenTS->QslOptionsTS;
    EXPECT_TRUE(o.qslFirstQsoRadioBtn->isChecked());
    EXPECT_TRUE(o.qslBandChkBox->isChecked() && o.qslBandChkBox->isEnabled());
    o.qslQsoRadioBtn->click();
    EXPECT_FALSE(o.qslBandChkBox->isEnabled());
    EXPECT_TRUE(o.qslBandChkBox->isChecked()) << "a disabled box keeps its state";
    EXPECT_TRUE(IniHas("FirstQso=0"));
    EXPECT_TRUE(IniHas("Band=1"));
}

// Traced: Enter on row 1 writes 15.12.2026 into record 1 and into column 8, then moves to row 2.
// On the last row it stays, and a second Enter there clears the mark. N appends " / no QSL" to the
// comment in column 7, and N again leaves record 1 holding "abc" and the date from the first
// Enter.
TEST_F(QslTest, CardListEnterAndNoQslWriteTheLogAndMoveDown) {
    Open({"[QSL]", "FirstQso=1", "Band=1"});
    q->qslCreateListBtnClick();
    TQslCardGrid& g = *q->qslStringGrid;
    ASSERT_EQ(g.RowCount(), 3);  // DL1AB on 20m and on 40m; G4XYZ has its card, DL1AB 20m repeats
    EXPECT_EQ(g.Cells(0, 1), "1");
    EXPECT_EQ(g.Cells(0, 2), "2");
    g.SetRow(1);
    Key(&g, Qt::Key_Return);
    EXPECT_EQ(Record(1), "1;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;abc;15.12.2026;");
    EXPECT_EQ(g.Cells(8, 1), "15.12.2026");
    EXPECT_EQ(g.Row(), 2);
    Key(&g, Qt::Key_Return);
    EXPECT_EQ(g.Row(), 2) << "the last row keeps the selection";
    Key(&g, Qt::Key_Return);
    EXPECT_EQ(g.Cells(8, 2), "") << "a second press takes the mark back";
    g.SetRow(1);
    Key(&g, Qt::Key_N, "n");
    EXPECT_EQ(g.Cells(7, 1), "abc / no QSL");
    g.SetRow(1);
    Key(&g, Qt::Key_N, "n");
    EXPECT_TRUE(Record(1).contains(";abc;15.12.2026;"));
}

TEST_F(QslTest, CardListKeepsItsRowsWhenTheLogListsAreReadAnew) {
    Open();
    q->qslCreateListBtnClick();
    TQslCardGrid& g = *q->qslStringGrid;
    ASSERT_EQ(g.RowCount(), 4);
    // The file changes under the lists and they are read anew, twice: the cards share no
    // bytes with the rows any more and show what they showed.
    QStringList changed = kLog;
    changed[0] = "1;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;a comment much longer than before;;";
    changed << "5;04.05.2024;12:00:00;15m;CW;ZZ9ZZ;599;599;;;;;100W;;;";
    // Record 1's comment grows and a fifth QSO on 15m is added, so a card grid still tied to the
    // rows would show the new values in the checks below.
    WriteLog("dl.log", changed);
    form->ListeNeuFuellen();
    form->ListeNeuFuellen();
    ASSERT_EQ(form->LogRows->RecordCount(), 5);
    EXPECT_EQ(g.Cells(1, 1), "DL1AB");
    EXPECT_EQ(g.Cells(7, 1), "abc");
    EXPECT_EQ(g.Cells(4, 2), "40m");
    EXPECT_EQ(g.Cells(2, 3), "03.05.2024");
    // A card marked after the copy keeps the rest of its line.
    g.SetRow(3);
    // Row 3 is record 4 (03.05.2024); marking it writes "no QSL" into that record in the file.
    Key(&g, Qt::Key_N, "n");
    EXPECT_EQ(g.Cells(7, 3), "no QSL");
    EXPECT_EQ(g.Cells(2, 3), "03.05.2024");
    EXPECT_TRUE(Record(4).contains(";no QSL;"));
    // A QSO saved while the cards share the rows' bytes leaves them as they were.
    q->qslCreateListBtnClick();
    // Built anew from the changed file, the list holds records 1, 2 and 5: G4XYZ has its card, and
    // record 4 is left out now that it carries "no QSL".
    ASSERT_EQ(g.RowCount(), 4);
    TDS ds;
    ds[dsNr] = "6";
    ds[dsCall] = "G0NEW";
    // The QSO goes into the rows held in memory, not through the file, and the cards must still
    // show the values read when the list was made.
    form->LogRows->AppendRecord(ds);
    EXPECT_EQ(g.Cells(7, 1), "a comment much longer than before");
    EXPECT_EQ(g.Cells(4, 2), "40m");
    EXPECT_EQ(g.Cells(1, 3), "ZZ9ZZ");
}

TEST_F(QslTest, AKeyOnAnEmptyListWritesNothing) {
    Open();
    const QByteArray before = dir.read("dl.log");
    // No list was created, so Enter meets an empty grid: one error box appears and dl.log keeps
    // every byte.
    Key(q->qslStringGrid, Qt::Key_Return);
    EXPECT_EQ(dialogs.seen.size(), 1u) << "the conversion error";
    EXPECT_EQ(dir.read("dl.log"), before);
}

TEST_F(QslTest, AReceivedCardFindsItsQsoOrListsSeveralOrCreatesOne) {
    Open();
    // One hit: the edit page with the card's date, return code 1.
    q->qslInDatePicker->setDate(QDate(2026, 12, 10));
    // The picker's 10.12.2026, set just above, is the date a created QSO gets in its last field,
    // as record 5 shows further down.
    q->qslCallEdit->setText("g4xyz");
    // These are short forms: "020524" reads as 02.05.2024 and "11" as 11:00:00, and the two become
    // search rows 2 and 3.
    q->qslDateEdit->setText("020524");
    q->qslUtcEdit->setText("11");
    q->qslInBtnClick();
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->EditierenTS);
    EXPECT_EQ(form->SucheTS->Query().Row(2), Cond(sfDate, soEquals, "02.05.2024"));
    EXPECT_EQ(form->SucheTS->Query().Row(3), Cond(sfUtc, soEquals, "11:00:00"));
    // The found record already has a QSL-in date, 02.05.2024, so the picker's 10.12.2026 does not
    // replace it.
    EXPECT_EQ(ToQDate(form->EditierenTS->eQslInPicker->Date()), QDate(2024, 5, 2)) << "its own date is kept";
    EXPECT_TRUE(q->qslCallEdit->text().isEmpty());

    // A call with several QSOs: the list.
    q->qslCallEdit->setText("DL1AB");
    // The call matches records 1, 2 and 4, which fill the three rows after the header.
    q->qslInBtnClick();
    EXPECT_FALSE(q->qslSearchPanel->isHidden());
    EXPECT_EQ(q->qslSearchStringGrid->RowCount(), 4);
    EXPECT_EQ(q->qslSearchStringGrid->Cells(5, 1), "DL1AB");

    // Only a call that is not in the log: a notice, nothing created.
    q->qslCallEdit->setText("ZZ9ZZ");
    q->qslInBtnClick();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen.back().text, "Kein QSO");
    EXPECT_EQ(q->qslCallEdit->text(), "ZZ9ZZ") << "the fields keep their text";
    // Nothing typed.
    q->qslCallEdit->clear();
    q->qslInBtnClick();
    EXPECT_EQ(dialogs.seen.back().text, "Nichts zu suchen");

    // Call, date and time of no QSO: created with the card's date on Yes.
    dialogs.answers = {true};
    // The queued answer Yes goes to the question that offers a new QSO.
    q->qslCallEdit->setText("zz9zz");
    q->qslDateEdit->setText("0512");
    q->qslUtcEdit->setText("1430");
    // No QSO matches ZZ9ZZ on 05.12.2026 at 14:30, so after Yes record 5 is appended with the next
    // number and the upper-cased call, and with the picker's 10.12.2026 last; the list selects its
    // row and the edit page shows it.
    q->qslInBtnClick();
    EXPECT_EQ(dialogs.seen.back().text, "Neues QSO?");
    EXPECT_EQ(Record(5), "5;05.12.2026;14:30:00;;;ZZ9ZZ;;;;;;;;;;10.12.2026");
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->EditierenTS);
    EXPECT_EQ(form->ListeStringGrid->Row(), 5);
}

TEST_F(QslTest, StatisticsViewsAndCtrlClick) {
    Open();
    TAnzahlQsosTab& a = *form->AuswertungenTS->AnzahlQsos;
    form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
    form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(form->AuswertungenTS->AnzahlQsosTS);
    form->show();
    // The statistics tab must be current and the window exposed before the grid is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TStringGrid& g = *a.AnzahlQsosStringGrid;
    ASSERT_EQ(g.ColCount(), 4);  // 20m, 40m, totals
    ASSERT_EQ(g.RowCount(), 4);  // CW, SSB, totals
    EXPECT_EQ(g.Cells(0, 0), "Mode / Band");
    EXPECT_EQ(g.Cells(3, 0), "Summe");
    EXPECT_EQ(g.Cells(3, 3), "4/1/1");
    // In view 2 the 20m CW cell reads "2", for records 1 and 4.
    a.AnzahlQsosTabControl->setCurrentIndex(2);
    EXPECT_EQ(g.Cells(1, 1), "2");
    // In view 4 the Ctrl+click below gives the search band 20m and a non-empty QSL-in date, and of
    // the 20m QSOs 1, 3 and 4 only record 3 has one.
    a.AnzahlQsosTabControl->setCurrentIndex(4);
    // Ctrl+click on the totals-row cell of 20m: band 20m, QSL In "ist nicht" empty, no mode row.
    a.AnzahlQsosStringGridMouseUp(Qt::ControlModifier, 1, 3);
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->SucheTS);
    const SearchQuery sq = form->SucheTS->Query();
    EXPECT_EQ(sq.Row(1), Cond(sfBand, soEquals, "20m"));
    EXPECT_FALSE(sq.Row(2).checked);
    EXPECT_EQ(sq.Row(3), Cond(sfQslIn, soNotEquals, ""));
    EXPECT_EQ(form->SucheTS->HitCount(), 1);
    // The grand total: the log list.
    a.AnzahlQsosStringGridMouseUp(Qt::ControlModifier, 3, 3);
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->ListeTS);
}

namespace {
// Logs whose "#" labels do not follow the positions (edited by hand, not yet repaired).
const QStringList kLabels321 = {
    "3;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;abc;;",
    "2;01.05.2024;10:05:00;40m;CW;G4XYZ;599;599;;;;;100W;;;",
    "1;02.05.2024;11:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;",
};
const QStringList kLabels10to12 = {
    "10;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;abc;;",
    "11;01.05.2024;10:05:00;40m;CW;G4XYZ;599;599;;;;;100W;;;",
    "12;02.05.2024;11:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;",
};
}  // namespace

// Marking must go by row position: under kLabels321, row 1 shows label 3, which taken as a
// position would hit the third record, and under kLabels10to12 no record stands at position 10 at
// all.
TEST_F(QslTest, CardListMarksTheRecordOfTheRowNotOfItsLabel) {
    for (const QStringList* log : {&kLabels321, &kLabels10to12}) {
        SCOPED_TRACE(log->first().toStdString());
        // All three records get a card, so row n is record n.
        Open({}, *log);
        q->qslCreateListBtnClick();
        TQslCardGrid& g = *q->qslStringGrid;
        ASSERT_EQ(g.RowCount(), 4);
        g.SetRow(1);
        Key(&g, Qt::Key_Return);
        g.SetRow(2);
        Key(&g, Qt::Key_N, "n");
        EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(Record(1), QString((*log)[0]).replace(";abc;;", ";abc;15.12.2026;"));
        EXPECT_EQ(Record(2), QString((*log)[1]).replace("100W;;;", "100W;no QSL;;"));
        EXPECT_EQ(Record(3), (*log)[2]) << "the QSO labelled 1 keeps its state";
        EXPECT_EQ(g.Cells(8, 1), "15.12.2026");
        EXPECT_EQ(g.Cells(7, 2), "no QSL");
        // The window and the recorded dialogs are reset so that the second log starts clean.
        form.reset();
        dialogs.seen.clear();
    }
}

TEST_F(QslTest, ACardWithoutNumberGivesItsRowToTheNextCard) {
    Open({}, {"1;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;;;",
              ";01.05.2024;10:05:00;40m;CW;G4XYZ;599;599;;;;;100W;;;",
              "3;02.05.2024;11:00:00;20m;SSB;OE1ZZ;59;59;;;;;100W;;;",
              ";03.05.2024;12:00:00;2m;FM;F5AB;59;59;;;;;100W;;;"});
    q->qslCreateListBtnClick();
    TQslCardGrid& g = *q->qslStringGrid;
    // Four records give three rows: G4XYZ, which has no number, gives up its row to the next card,
    // OE1ZZ, while F5AB, which has none either, keeps the last row.
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(1, 1), "DL1AB");
    EXPECT_EQ(g.Cells(1, 2), "OE1ZZ") << "the card without number was taken over";
    EXPECT_EQ(g.Cells(0, 3), "");
    EXPECT_EQ(g.Cells(1, 3), "F5AB") << "the last card keeps its row";
    // It is marked by its position, though it has no number.
    g.SetRow(3);
    Key(&g, Qt::Key_Return);
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    // The date lands in record 4, the fourth line, although no number leads that line.
    EXPECT_EQ(Record(4), ";03.05.2024;12:00:00;2m;FM;F5AB;59;59;;;;;100W;;15.12.2026;");
}

TEST_F(QslTest, DoubleClickInTheSeveralHitsListOpensTheRecordOfTheRow) {
    Open({}, kLabels321);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
    q->qslInDatePicker->setDate(QDate(2026, 12, 10));
    q->qslCallEdit->setText("DL1AB");
    q->qslInBtnClick();
    TStringGrid& g = *q->qslSearchStringGrid;
    ASSERT_FALSE(q->qslSearchPanel->isHidden());
    // DL1AB is record 1, labelled 3, and record 3, labelled 1; row 2 of the list shows the latter.
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(0, 2), "1");
    const QPoint at = g.visualRect(g.model()->index(1, 5)).center();
    // A double click is a click and a second press: the view acts on the second one.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(form->MainPageControl->currentWidget(), form->EditierenTS);
    EXPECT_EQ(form->ListeStringGrid->Row(), 3) << "the third QSO, labelled 1";
    EXPECT_EQ(form->EditierenTS->eDatePicker->date(), QDate(2024, 5, 2));
    EXPECT_TRUE(form->EditierenTS->eQslInPicker->Checked());
    // The edit page takes the record's own date, and the picker's 10.12.2026 as its QSL-in date.
    EXPECT_EQ(ToQDate(form->EditierenTS->eQslInPicker->Date()), QDate(2026, 12, 10));
    EXPECT_FALSE(q->qslSearchPanel->isHidden()) << "the list stays until the next entry";
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(QslTest, ADateOrTimeThatDoesNotReadKeepsTheRowsSetBeforeIt) {
    Open();
    form->SucheTS->SetQuery(SearchQuery::Of({Cond(sfBand, soEquals, "20m"), Cond(sfMode, soEquals, "CW"),
                                             Cond(sfName, soContains, "x"), Cond(sfQth, soContains, "y"),
                                             Cond(sfDok, soContains, "z")}));
    const SearchQuery before = form->SucheTS->Query();
    struct Case {
        const char *date, *utc;
        int keptFrom;  // the first row that keeps what it held
    };
    // In case one, "3213" reads as no date, so only row 1 becomes the call and rows 2 onward keep
    // their preset. In case two, the date passes as 05.12.2026 into row 2, "2561" reads as no
    // time, and rows 3 onward are kept.
    for (const Case c : {Case{"3213", "14", 2}, Case{"0512", "2561", 3}}) {
        SCOPED_TRACE(c.date);
        // Each case starts from the same five preset rows.
        form->SucheTS->SetQuery(before);
        q->qslCallEdit->setText("dl1ab");
        q->qslDateEdit->setText(c.date);
        q->qslUtcEdit->setText(c.utc);
        QTest::mouseClick(q->qslInBtn, Qt::LeftButton);
        ASSERT_EQ(dialogs.seen.size(), 1u) << "the conversion error";
        dialogs.seen.clear();
        const SearchQuery now = form->SucheTS->Query();
        EXPECT_EQ(now.Row(1), Cond(sfCall, soContains, "DL1AB"));
        if (c.keptFrom == 3) {
            EXPECT_EQ(now.Row(2), Cond(sfDate, soEquals, "05.12.2026"));
        }
        for (int r = c.keptFrom; r <= kSearchRows; ++r) EXPECT_EQ(now.Row(r), before.Row(r)) << "row " << r;
        EXPECT_EQ(q->qslCallEdit->text(), "dl1ab") << "the fields keep their text";
        EXPECT_EQ(q->qslUtcEdit->text(), c.utc);
    }
}

TEST_F(QslTest, ANewCardQsoAfterTheLastNumberIsAnErrorAndWritesNothing) {
    // 2147483647 is the largest 32-bit signed integer, so the new QSO's number, 2147483648, fails
    // to convert after Yes: the error follows the question, dl.log stays as it was and the edit
    // page is not shown.
    Open({}, {"2147483647;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;;;"});
    const QByteArray before = dir.read("dl.log");
    dialogs.answers = {true};
    q->qslCallEdit->setText("ZZ9ZZ");
    q->qslDateEdit->setText("0512");
    q->qslUtcEdit->setText("1430");
    QTest::mouseClick(q->qslInBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 2u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.seen[0].text, "Neues QSO?");
    EXPECT_EQ(dialogs.seen[1].text, "'2147483648' ist kein g\u00fcltiger Integerwert");
    EXPECT_EQ(dir.read("dl.log"), before);
    EXPECT_NE(form->MainPageControl->currentWidget(), form->EditierenTS);
}
