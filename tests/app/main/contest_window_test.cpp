// The contest tab on real widgets over a real log: rules edited, saved and loaded, the
// evaluation with its totals, the result grid back to one row when the tab is shown again, the
// edit page from a result row, the export, and the language lines of the tab's controls.
#include "pages_fixture.h"

#include "app/language/Language.h"
#include "app/links/ContestExport.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/CabrilloDialog.h"
#include "app/main/ContestTab.h"
#include "app/main/EditierenPage.h"
#include "platform/automation.h"
#include "platform/exceptions.h"
#include "platform/opendialog.h"
#include "platform/shell.h"
#include "platform/xlsxapplication.h"

#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace platform;

namespace {

// A QSO from the fixture's `Qso` with band, mode and locator set. An empty locator leaves that
// field empty.
TDS Contact(int nr, const QString& call, const QString& band, const QString& mode, const QString& locator = {}) {
    TDS ds = Qso(nr, call);
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsLocator] = locator;
    return ds;
}

class ContestTabTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Labels that do not follow the positions, as an unrepaired log has them.
        WriteLog({Contact(10, "DL1ABC", "20m", "CW", "JO31AB"), Contact(11, "W1AW", "20m", "SSB"),
                  Contact(12, "DL1ABC", "40m", "CW", "AB1"), Contact(14, "OE1XYZ", "20m", "CW")},
                 "EigenerLocator=JO31AA\r\n");
        // Both language files are copied from the source tree so that tests can switch the
        // language of the running window.
        for (const char* f : {"deutsch.lng", "english.lng"})
            dir.write(f, testutil::ReadFile(QString(KIVO_SOURCE_DIR "/app/language/") + f));
        Open();
        // Recorded boxes from the start are dropped, so each test sees only its own.
        dialogs.clear();
        form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
        form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(form->AuswertungenTS->TabSheet5);
        t = form->AuswertungenTS->Contest;
        // Only DL calls get a prefix and continent; other calls leave both untouched. Distance is
        // "321 km" for any pair, so results do not depend on real locator arithmetic.
        t->Lookups.Dxcc = [](const QString& call, QString& prefix, QString& continent) {
            if (call.startsWith("DL")) { prefix = "DL"; continent = "EU"; }
        };
        t->Lookups.Distance = [](const QString&, const QString&) { return QString("321 km"); };
    }
    // The dialog hooks and automation registrations that the tests install are cleared so none
    // leaks into the next test.
    void TearDown() override {
        SetOpenDialogHookForTesting({});
        SetSaveDialogHookForTesting({});
        ResetAutomationForTesting();
        PagesTest::TearDown();
    }
    // Row 0 of the rule grid is the header, so rule r goes into grid row r + 1. "New" is clicked
    // until there are enough rows. Grids with more rows keep their extra rows as they are.
    void Rules(const std::vector<TRuleRow>& rows) {
        while (t->RuleRowCount() - 1 < int(rows.size())) QTest::mouseClick(t->tstNewRule, Qt::LeftButton);
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < kRuleColumns; ++c) t->SetRuleCell(c, int(r) + 1, rows[r][size_t(c)]);
    }
    void Evaluate() { QTest::mouseClick(t->tstErgBtn, Qt::LeftButton); }

    TContestTab* t = nullptr;
};

// The rules are: one point for every QSO; a multiplier for each new call; and on 20m CW, points
// become PKT*2 on top. Points are 3 + 1 + 1 + 3 = 8 (DL1ABC 20m CW, W1AW, DL1ABC 40m, OE1XYZ 20m
// CW), multipliers 3 (three calls), total 8 * 3 = 24.
TEST_F(ContestTabTest, RulesScoreTheOpenLog) {
    EXPECT_EQ(t->RuleRowCount(), 2);
    EXPECT_EQ(t->RuleCell(3, 0), "BEDINGUNGEN");
    Rules({{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""}, {"", "PKT*2", "pkt", "fBand eq \"20m\";fMode eq \"CW\""}});
    Evaluate();
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(t->tstMainPageControl->currentWidget(), t->tstErgTS);
    // Header row plus one row per QSO: 1 + 4 = 5.
    ASSERT_EQ(t->ErgRowCount(), 5);
    EXPECT_EQ(t->ErgCell(17, 1), "3");  // 1, then 1 + 1*2 on 20m CW
    EXPECT_EQ(t->ErgCell(17, 2), "1");
    EXPECT_EQ(t->ErgCell(18, 3), "0");  // the call again
    EXPECT_EQ(t->ErgCell(13, 1), "321");
    EXPECT_EQ(t->ErgCell(14, 1), "1");
    EXPECT_EQ(t->ErgCell(13, 3), "0");  // AB1
    EXPECT_EQ(t->ErgCell(15, 1), "DL");
    EXPECT_EQ(t->ErgCell(5, 0), "fCall");
    EXPECT_EQ(t->tstPktLabel->text(), "8");
    EXPECT_EQ(t->tstMltLabel->text(), "3");
    EXPECT_EQ(t->tstErgLabel->text(), "24");
}

// The first run gives 4 points (4 QSOs at 1). After "xyz" fails, the totals still show that
// earlier run. The grid holds the header and the failing row, the rules page stays in front and
// the wait cursor is gone.
TEST_F(ContestTabTest, AnErrorShowsItsMessageKeepsTheRowsAndTheTotals) {
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    EXPECT_EQ(t->tstPktLabel->text(), "4");
    t->tstMainPageControl->setCurrentWidget(t->tstRegelnTS);
    t->SetRuleCell(1, 1, "xyz");
    Evaluate();  // the application's error box shows the message
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, "In LAYER III von MakeValue konnte folgende Variable nicht verarbeitet werden: xyz");
    EXPECT_EQ(t->tstPktLabel->text(), "4");
    EXPECT_EQ(t->ErgRowCount(), 2);  // the row that failed
    EXPECT_EQ(t->ErgCell(5, 1), "DL1ABC");
    EXPECT_EQ(t->tstMainPageControl->currentWidget(), t->tstRegelnTS);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Switching away and back brings the grid back to the header and one result row, while the point
// total stays.
TEST_F(ContestTabTest, ShowingTheTabAgainLeavesOneResultRow) {
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(form->AuswertungenTS->TabSheet1);
    form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(form->AuswertungenTS->TabSheet5);
    EXPECT_EQ(t->ErgRowCount(), 2);
    EXPECT_EQ(t->ErgCell(5, 1), "DL1ABC");
    EXPECT_EQ(t->tstPktLabel->text(), "4");
}

// The result grid shows the compact table's cells and takes what is typed into one.
TEST_F(ContestTabTest, ResultCellsShowAndTakeWhatIsTyped) {
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    // Model row r is `ErgCell` row r + 1: the model has no header row and gives column titles
    // through `headerData` instead, so model row 1 is W1AW.
    QAbstractItemModel* m = t->tstErgStringGrid->model();
    EXPECT_EQ(m->data(m->index(1, 5)).toString(), "W1AW");
    EXPECT_EQ(m->headerData(17, Qt::Horizontal).toString(), "PKT");
    const QModelIndex cell = m->index(1, 9);  // fName of W1AW
    t->tstErgStringGrid->setCurrentIndex(cell);
    QTest::keyClicks(t->tstErgStringGrid, "J");  // a key opens the cell's editor
    auto* editor = t->tstErgStringGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Inserting straight into the editor puts in characters that `keyClicks` cannot type. The "J"
    // typed before stays in front.
    editor->insert(QString::fromUtf8("\u00fcrgen \u20ac"));  // beyond what the test's keys can type
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits the editor's text queued
    EXPECT_EQ(t->ErgCell(9, 2), QString::fromUtf8("J\u00fcrgen \u20ac"));
    EXPECT_EQ(m->data(cell).toString(), QString::fromUtf8("J\u00fcrgen \u20ac"));
    EXPECT_EQ(t->ErgCell(5, 2), "W1AW");  // the row's other cells stay
    EXPECT_EQ(t->ErgCell(17, 2), "1");
}

// A plain click leaves the page as it is. Only Ctrl plus click opens the row's QSO, and the edit
// page's OK button is tagged for the contest.
TEST_F(ContestTabTest, CtrlClickOpensTheQsoOfTheRowOnTheEditPage) {
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    const QModelIndex cell = t->tstErgStringGrid->model()->index(3, 5);  // grid row 4: OE1XYZ, "#" 14
    t->tstErgStringGrid->setCurrentIndex(cell);
    const QPoint at = t->tstErgStringGrid->visualRect(cell).center();
    QTest::mouseClick(t->tstErgStringGrid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(CurrentPage(), form->AuswertungenTS);
    QTest::mouseClick(t->tstErgStringGrid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_EQ(CurrentPage(), form->EditierenTS);
    EXPECT_EQ(form->EditierenTS->eCallEdit->text(), "OE1XYZ");
    EXPECT_EQ(form->EditierenTS->eOkBtnTag(), erContest);
}

// After an evaluation that failed at the second QSO, its rows still open by their position:
// the labels 10 and 11 are no positions of this log.
TEST_F(ContestTabTest, CtrlClickAfterAnErrorOpensTheRowsQso) {
    // The second rule fails on W1AW, so the grid holds the header and two rows. Both are then
    // opened, second row first, and no further box may appear.
    Rules({{"", "1", "PKT", ""}, {"", "xyz", "PKT", "fCall eq \"W1AW\""}});
    Evaluate();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    ASSERT_EQ(t->ErgRowCount(), 3);
    t->tstMainPageControl->setCurrentWidget(t->tstErgTS);
    for (int row : {2, 1}) {
        const QModelIndex cell = t->tstErgStringGrid->model()->index(row - 1, 5);
        t->tstErgStringGrid->setCurrentIndex(cell);
        QTest::mouseClick(t->tstErgStringGrid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          t->tstErgStringGrid->visualRect(cell).center());
        ASSERT_EQ(CurrentPage(), form->EditierenTS);
        EXPECT_EQ(form->EditierenTS->eCallEdit->text(), row == 1 ? "DL1ABC" : "W1AW");
        form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
    }
    EXPECT_EQ(dialogs.seen.size(), 1u);
}

TEST_F(ContestTabTest, NewDeleteSaveAndLoadRules) {
    // Deleting the only rule empties its cells instead of removing the row, so the grid keeps
    // header plus one row.
    QTest::mouseClick(t->tstDeleteRule, Qt::LeftButton);  // the only row: emptied
    EXPECT_EQ(t->RuleRowCount(), 2);
    Rules({{"fCall", "1", "MLT", ""}, {"", "", "", ""}, {"", "2", "PKT", "fMode eq \"CW\""}});
    // With the first rule row current, "New" appends a row at the end and "Delete" removes the
    // current row. That leaves the empty row, the CW rule and the new empty row.
    t->tstRulesStringGrid->setCurrentIndex(t->tstRulesStringGrid->model()->index(0, 0));
    QTest::mouseClick(t->tstNewRule, Qt::LeftButton);
    QTest::mouseClick(t->tstDeleteRule, Qt::LeftButton);
    ASSERT_EQ(t->RuleRowCount(), 4);  // the first row went, the new one is last
    EXPECT_EQ(t->RuleCell(0, 1), "");
    EXPECT_EQ(t->RuleCell(1, 2), "2");

    QString title, filter, ext;
    SetSaveDialogHookForTesting([&](TSaveDialog& d) {
        title = d.Title;
        filter = d.Filter;
        ext = d.DefaultExt;
        d.FileName = dir.file("rules.tst");
        return true;
    });
    QTest::mouseClick(t->tstSaveBtn, Qt::LeftButton);
    EXPECT_EQ(title, "Regeln speichern...");
    EXPECT_EQ(filter, "Contest-Regeln (*.tst)|*.tst|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(ext, "tst");
    // The header row is not written; each rule is four cells joined by "|" and ended by CRLF.
    EXPECT_EQ(dir.read("rules.tst"), "|||\r\n|2|PKT|fMode eq \"CW\"\r\n|||\r\n");

    const std::vector<TRuleRow> saved = t->Rules();
    Rules({{"x", "y", "z", "w"}});
    QString openTitle;
    SetOpenDialogHookForTesting([&](TOpenDialog& d) {
        openTitle = d.Title;
        d.FileName = dir.file("rules.tst");
        return true;
    });
    QTest::mouseClick(t->tstLoadBtn, Qt::LeftButton);
    EXPECT_EQ(openTitle, "Regeln laden...");
    EXPECT_EQ(t->Rules(), saved);

    // The second line has five cells, more than the four columns, so loading stops with the "too
    // many columns" box. The table then holds what the assertion below lists, and the line "h" is
    // not read.
    dir.write("bad.tst", "a|b\r\nc|d|e|f|g\r\nh\r\n");
    SetOpenDialogHookForTesting([&](TOpenDialog& d) { d.FileName = dir.file("bad.tst"); return true; });
    QTest::mouseClick(t->tstLoadBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.seen[0].text, QString::fromLatin1(kTooManyColumnsMessage));
    EXPECT_EQ(t->Rules(), (std::vector<TRuleRow>{{"a", "b", "", ""}, {"c", "d", "e", ""}}));

    // A file that cannot be read keeps the table.
    SetOpenDialogHookForTesting([&](TOpenDialog& d) { d.FileName = dir.file("missing.tst"); return true; });
    QTest::mouseClick(t->tstLoadBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(t->RuleRowCount(), 3);
}

TEST_F(ContestTabTest, ExportSendsTheResultGrid) {
    // A fake automation server. "Formula" maps to id 1 and every value put to it is recorded. Any
    // other call returns the server itself through `self`, so chained property calls land on the
    // same object and each one is counted in `calls`.
    struct Counter : IDispatch {
        QStringList formulas;
        int calls = 0;
        DispId GetIDOfName(const QString& n) override { return n == "Formula" ? 1 : 0; }
        Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
            ++calls;
            if (kind == InvokeKind::PropertyPut) {
                if (id == 1) formulas << args[0].ToString();
                return {};
            }
            return Variant(DispatchRef(shared_from_this_()));
        }
        std::weak_ptr<Counter> self;
        DispatchRef shared_from_this_() { return self.lock(); }
    };
    auto server = std::make_shared<Counter>();
    server->self = server;
    RegisterAutomationServer("Excel.Application", [server] { return server; });
    // The shared application variant is emptied, so the export has to get its application from the
    // registered "Excel.Application" server.
    ExcelApp() = Variant();
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    QTest::mouseClick(t->tstExcelBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.seen.empty());
    // Rows 2 to 5 are the four QSO rows; the sums land in row 6 and the product of the two sums
    // follows.
    EXPECT_EQ(server->formulas, (QStringList{"=SUMME(R2:R5)", "=SUMME(S2:S5)", "=R6*S6"}));
    EXPECT_EQ(server->calls, 5 + 19 * 5 * 7 + 3 * 3 + 3 * 4);
}

TEST_F(ContestTabTest, TheSpreadsheetExportSaysWhereTheWorkbookLiesAndThatNoProgramOpenedIt) {
    ResetAutomationForTesting();  // the built-in spreadsheet, writing .xlsx files
    ExcelApp() = Variant();
    platform::SetXlsxWorkbookFolderForTesting(dir.path());
    // "false" as the shell opener always fails, so after the workbook is written the export
    // reports that no program opened it.
    platform::SetShellOpenerForTesting("false");  // a desktop without a program for .xlsx
    form->Logbook->Ini->WriteString("Language", "Language", "english.lng");
    form->LoadLanguage();
    Rules({{"", "1", "PKT", ""}});
    Evaluate();
    QTest::mouseClick(t->tstExcelBtn, Qt::LeftButton);
    // Polls for up to 150 * 20 ms = 3 s until both boxes have been recorded.
    for (int i = 0; i < 150 && dialogs.seen.size() < 2; ++i) QTest::qWait(20);
    platform::SetShellOpenerForTesting({});
    platform::SetXlsxWorkbookFolderForTesting({});
    form->Logbook->Ini->WriteString("Language", "Language", "deutsch.lng");
    form->LoadLanguage();
    const QString book = dir.file("Mappe1.xlsx");
    EXPECT_TRUE(dir.exists("Mappe1.xlsx"));
    EXPECT_EQ(dialogs.texts(), (QStringList{"The workbook was written to \"" + book + "\".", "No program opened \"" + book + "\"."}));
}

// "Cabrillo ...": the evaluation's QSOs and score into a Cabrillo log through the header
// dialog; the header kept in the rule file's section; a QSO that cannot be written leaves an
// existing file as it was.
TEST_F(ContestTabTest, CabrilloExportWithItsHeaderKeptInTheRuleFile) {
    // Four QSOs at one point each and three different calls give the claimed score 4 * 3 = 12. The
    // call typed as "dl0xx" is written in capitals, and the save dialog proposes "CALL.cbr".
    Rules({{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""}});
    t->Cabrillo.contest = "DARC-10M";
    t->Cabrillo.exchange = cabrillo::TExchange::Fields;
    t->Cabrillo.fields = {"RST"};
    QString preview;
    t->ExecCabrilloDialog = [&](TCabrilloDialog& d) {
        d.CallsignEdit->setText("dl0xx");
        d.SoapboxEdit->setPlainText("Tnx\nvy 73");
        d.PowerCombo->setCurrentText("LOW");
        preview = d.Preview();
        return true;
    };
    QString title, filter, proposed;
    SetSaveDialogHookForTesting([&](TSaveDialog& d) {
        title = d.Title;
        filter = d.Filter;
        proposed = d.FileName;
        d.FileName = dir.file("DL0XX.log");
        return true;
    });
    QTest::mouseClick(t->tstCabrilloBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(preview.contains("CLAIMED-SCORE: 12\n")) << preview.toStdString();  // 4 points, 3 calls
    EXPECT_TRUE(preview.contains("QSO: 14000 CW 2024-05-01 1000 DL0XX         59  DL1ABC        57\n")) << preview.toStdString();
    EXPECT_EQ(title, "Cabrillo ...");
    EXPECT_EQ(filter, "Cabrillo-Logs (*.log;*.cbr)|*.log;*.cbr|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(proposed, "DL0XX.cbr");
    const QByteArray written = dir.read("DL0XX.log");
    EXPECT_TRUE(written.startsWith("START-OF-LOG: 3.0\r\nCONTEST: DARC-10M\r\nCALLSIGN: DL0XX\r\nCATEGORY-POWER: LOW\r\n"));
    EXPECT_TRUE(written.contains("SOAPBOX: Tnx\r\nSOAPBOX: vy 73\r\n"));
    EXPECT_EQ(written.count("\r\nQSO: "), 4);
    EXPECT_TRUE(written.endsWith("QSO: 14000 CW 2024-05-01 1000 DL0XX         59  OE1XYZ        57\r\nEND-OF-LOG:\r\n"));
    EXPECT_EQ(cabrillo::ReadLog(written).qsos.size(), 4u);

    // The header goes into the rule file beside the rules and comes back with them.
    SetSaveDialogHookForTesting([&](TSaveDialog& d) { d.FileName = dir.file("rules.tst"); return true; });
    QTest::mouseClick(t->tstSaveBtn, Qt::LeftButton);
    EXPECT_TRUE(dir.read("rules.tst").startsWith("|1|PKT|\r\nfCall|1|MLT|\r\n[Cabrillo]\r\nCONTEST: DARC-10M\r\nCALLSIGN: DL0XX\r\n"));
    const cabrillo::TSettings kept = t->Cabrillo;
    t->Cabrillo = {};
    SetOpenDialogHookForTesting([&](TOpenDialog& d) { d.FileName = dir.file("rules.tst"); return true; });
    QTest::mouseClick(t->tstLoadBtn, Qt::LeftButton);
    EXPECT_EQ(t->Cabrillo, kept);
    EXPECT_EQ(t->RuleRowCount(), 3);

    // A band without a Cabrillo frequency: the message names the QSO, the file stays.
    WriteLog({Contact(1, "DL1ABC", "20m", "CW"), Contact(2, "DK2XY", "11m", "SSB")});
    SetSaveDialogHookForTesting([&](TSaveDialog& d) { d.FileName = dir.file("DL0XX.log"); return true; });
    QTest::mouseClick(t->tstCabrilloBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith("QSO 2 (DK2XY): ")) << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(dialogs.seen[0].text.contains("11m"));
    EXPECT_EQ(dir.read("DL0XX.log"), written);
    EXPECT_FALSE(dir.exists("DL0XX.log.~tmp"));
}

// The Cabrillo log: QSO lines in chronological order (stable for one moment), also in the
// preview; the save dialog proposes "CALL.cbr" in the home folder, then in the folder last used.
TEST_F(ContestTabTest, CabrilloLinesByTimeAndTheFileProposedOutsideTheProgramFolder) {
    // W1AW is dated a day earlier, and DL1ABC and F1AAA both move to 12:00. The expected order is
    // W1AW, OE1XYZ at the default time, then DL1ABC before F1AAA, because a tie keeps the log
    // order.
    std::vector<TDS> recs = {Contact(1, "DL1ABC", "20m", "CW"), Contact(2, "W1AW", "20m", "CW"),
                             Contact(3, "OE1XYZ", "20m", "CW"), Contact(4, "F1AAA", "20m", "CW")};
    recs[0][dsUtc] = "12:00:00";
    recs[1][dsDate] = "30.04.2024";
    recs[3][dsUtc] = "12:00:00";
    WriteLog(recs);
    Rules({{"", "1", "PKT", ""}});
    t->Cabrillo.callsign = "DL0XX";
    t->Cabrillo.exchange = cabrillo::TExchange::Fields;
    t->Cabrillo.fields = {"RST"};
    QString preview;
    t->ExecCabrilloDialog = [&](TCabrilloDialog& d) { preview = d.Preview(); return true; };
    QString proposed, folder;
    const QString other = dir.file("cabrillo");
    QDir().mkpath(other);
    SetSaveDialogHookForTesting([&](TSaveDialog& d) {
        proposed = d.FileName;
        folder = d.InitialDir;
        d.FileName = other + "/out.cbr";
        return true;
    });
    QTest::mouseClick(t->tstCabrilloBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(proposed, "DL0XX.cbr");
    EXPECT_EQ(folder, QDir::homePath());
    QStringList calls;
    for (const QByteArray& line : dir.read("cabrillo/out.cbr").split('\n'))
        if (line.startsWith("QSO: ")) calls << QString::fromLatin1(line.simplified().split(' ').value(7));
    EXPECT_EQ(calls, (QStringList{"W1AW", "OE1XYZ", "DL1ABC", "F1AAA"}));
    EXPECT_LT(preview.indexOf("W1AW"), preview.indexOf("OE1XYZ")) << preview.toStdString();
    EXPECT_LT(preview.indexOf("DL1ABC"), preview.indexOf("F1AAA")) << preview.toStdString();
    // The folder is remembered in Kivo.ini for the next export.
    QTest::mouseClick(t->tstCabrilloBtn, Qt::LeftButton);
    EXPECT_EQ(folder, QFileInfo(other).absoluteFilePath());
    EXPECT_TRUE(dir.read("Kivo.ini").contains("CabrilloPath=" + QFileInfo(other).absoluteFilePath().toUtf8()));
}

// After the switch to English, the tab's buttons, both page titles and the labels for multipliers
// and their product show the English texts.
TEST_F(ContestTabTest, TheLanguageFileSetsTheTabsTexts) {
    form->Logbook->Ini->WriteString("Language", "Language", "english.lng");
    ApplyLanguage(*form->Logbook->Ini);
    EXPECT_EQ(t->tstLoadBtn->text(), "load rules");
    EXPECT_EQ(t->tstErgBtn->text(), ">>> Evaluate contest <<<");
    EXPECT_EQ(t->tstMainPageControl->tabText(0), "Rules");
    EXPECT_EQ(t->tstMainPageControl->tabText(1), "Evaluation");
    EXPECT_EQ(t->findChild<QLabel*>("Label28")->text(), "Multipliers");
    EXPECT_EQ(t->findChild<QLabel*>("Label31")->text(), "(points * multipliers)");
}

}  // namespace
