// The tabs DOK, DXCC and Locator-Großfelder on real widgets over a real log, the DOK lookup of
// the entry and edit pages, and the language lines of the three tabs.
#include "pages_fixture.h"

#include "app/language/Language.h"
#include "app/language/LanguageTable.h"
#include "app/language/UiText.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/DokTab.h"
#include "app/main/DxccTab.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/LocatorTab.h"
#include "app/main/ReferenceSeams.h"
#include "app/main/SuchePage.h"
#include "app/reference/DokAccess.h"
#include "platform/codec.h"
#include "platform/opendialog.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace platform;

namespace {

// Returns a copy of the record with its DOK, locator and incoming QSL set; leaving qslIn empty
// makes a QSO without a card, which the tabs below list as worked but not confirmed.
TDS With(TDS ds, const QString& dok, const QString& locator, const QString& qslIn = QString()) {
    ds[dsDok] = dok;
    ds[dsLocator] = locator;
    ds[dsQslIn] = qslIn;
    return ds;
}

// Date of an incoming card: records given this value in dsQslIn count as confirmed in every tab,
// and the searches then add the condition that dsQslIn is not empty.
const char* const kCard = "10.05.2024";

// Fixture for the evaluation page: each test writes a log, opens the form on the evaluation page
// and works the DOK, DXCC or locator tab with real mouse clicks, while shell opens and save
// dialogs are caught by hooks.
class EvaluationTabs : public PagesTest {
protected:
    // Runs before every test, so the DOK cache, the caught shell targets, the text lines and the
    // two reference files are fresh for each test.
    void SetUp() override {
        PagesTest::SetUp();
        // Drops the DOK data read by an earlier test, so the DOK.ini written below is the one that
        // gets read.
        dok::ResetCache();
        shellOpened_.clear();
        // The hook records each target instead of opening it, so the tests can check which address
        // or print file would have been shown.
        SetShellOpenHookForTesting([this](const QString& target) { shellOpened_ << target; });
        // The tabs build their messages from these pieces: for example 55 + "3" + 58 + "2" + 56
        // gives "Es wurden 3 DOKs, davon 2 bestätigt.", and 64, call, 65, number, 66 give "Call
        // \"DL\" (#3) zu kurz".
        auto& ui = language::MutableUiText();
        ui[44] = "Locator-Liste speichern";
        ui[45] = "HTML-Dateien (*.htm)|*.htm";
        ui[46] = "<title>Locator von ";
        ui[55] = "Es wurden ";
        ui[56] = " best\u00e4tigt.";
        ui[57] = " Felder, davon ";
        ui[58] = " DOKs, davon ";
        ui[59] = " DXCCs, davon ";
        ui[60] = "Eigener Locator \"";
        ui[61] = "\" ist ung\u00fcltig";
        ui[62] = "Feld \"";
        ui[63] = "\" passt nicht";
        ui[64] = "Call \"";
        ui[65] = "\" (#";
        ui[66] = ") zu kurz";
        // Chapters are looked up under [OV] by the whole DOK and districts under [Distrikt] by its
        // first letter; only district B has a [Website] entry, so clicking the district of a C DOK
        // opens nothing.
        dir.write("DOK.ini", ToAnsi("[OV]\r\nB01=Augsburg\r\nC12=M\u00fcnchen-Nord\r\n[Distrikt]\r\nB=Bayern-Ost\r\nC=Oberbayern\r\n"
                                    "[Website]\r\nB=https://b.example/\r\n"));
        // Albania is in the CSV, but no call below maps to it, so it appears only in the list of
        // all entities, as not worked.
        dir.write("DXCC.csv", ToAnsi("Nr;Entity;Rest\r\n1;Germany;EU\r\n2;Austria;EU\r\n3;France;EU\r\n4;Albania;EU\r\n"));
        // Replaces the DXCC lookup by a prefix rule; any other call, such as "K", gets an empty
        // name.
        ReferenceLookups().DxccLookupName = [](const QString& call) -> QString {
            if (call.startsWith("DL") || call.startsWith("DK")) return "Germany";
            if (call.startsWith("OE")) return "Austria";
            if (call.startsWith("F")) return "France";
            return QString();
        };
    }
    // Clears both hooks and every text line so later tests see neither the captured targets nor
    // these German pieces, then drops the DOK cache again.
    void TearDown() override {
        SetShellOpenHookForTesting({});
        SetSaveDialogHookForTesting({});
        for (QString& t : language::MutableUiText()) t.clear();
        dok::ResetCache();
        PagesTest::TearDown();
    }
    // Writes the log, with optional INI lines, opens the main form, waits until its window is
    // active and brings the evaluation page to the front; tests call it before touching page.
    void OpenOn(const std::vector<TDS>& records, const QByteArray& ini = QByteArray()) {
        WriteLog(records, ini);
        Open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        page = form->AuswertungenTS;
        form->MainPageControl->setCurrentWidget(page);
    }
    // A left click with Ctrl held; the tabs start a search only for such a click, while a plain
    // click just selects.
    static void CtrlRelease(QWidget* viewport, const QPoint& pos) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, pos);
    }
    // Calls of the search page's hits in their order, used to check which QSOs a Ctrl click found.
    QStringList HitCalls() const {
        QStringList calls;
        for (const SearchHit& h : form->SucheTS->Hits()) calls << h.record[dsCall];
        return calls;
    }

    TAuswertungenPage* page = nullptr;
    QStringList shellOpened_;
};

// ---- DOK ----------------------------------------------------------------------------------------

TEST_F(EvaluationTabs, DokListsInfoAndCtrlClickSearch) {
    // DOKs: C12 on three QSOs (only #3 carded), B01 carded, SAK without card, and one empty DOK
    // that is not counted, so B01 and C12 are confirmed, SAK is only worked, and the total is 3.
    OpenOn({With(Qso(1, "DL1AAA"), "C12", ""), With(Qso(2, "DL2BBB"), "B01", "", kCard), With(Qso(3, "DL3CCC"), "C12", "", kCard),
            With(Qso(4, "DK4DDD"), "SAK", ""), With(Qso(5, "DK5EEE"), "", ""), With(Qso(6, "DK6FFF"), "C12", "")});
    TDokTab* t = page->DokTab;
    page->AuswertungenPageControl->setCurrentWidget(page->TabSheet3);
    // Before the first run the result line holds the prompt, and a run that fails leaves it there.
    EXPECT_EQ(t->dokResultLabel->text(), "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!");
    QTest::mouseClick(t->dokOkBtn, Qt::LeftButton);
    ASSERT_EQ(t->dokGearbeitetListBox->count(), 1);
    EXPECT_EQ(t->dokGearbeitetListBox->item(0)->text(), "SAK");
    ASSERT_EQ(t->dokBestaetigtListBox->count(), 2);
    EXPECT_EQ(t->dokBestaetigtListBox->item(0)->text(), "B01");
    EXPECT_EQ(t->dokBestaetigtListBox->item(1)->text(), "C12");
    EXPECT_EQ(t->dokResultLabel->text(), "Es wurden 3 DOKs, davon 2 best\u00e4tigt.");
    // The wait cursor set during the run is taken down again afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QListWidget* confirmed = t->dokBestaetigtListBox;
    const QPoint c12 = confirmed->visualItemRect(confirmed->item(1)).center();
    QTest::mouseClick(confirmed->viewport(), Qt::LeftButton, Qt::NoModifier, c12);
    // A confirmed DOK shows its chapter and district names from DOK.ini in red text.
    EXPECT_EQ(t->dokInfoMemo->toPlainText(), "C12\nOrtsverband M\u00fcnchen-Nord\nDistrikt Oberbayern\n");
    EXPECT_EQ(t->dokInfoMemo->palette().color(QPalette::Text), QColor(255, 0, 0));
    QListWidget* worked = t->dokGearbeitetListBox;
    QTest::mouseClick(worked->viewport(), Qt::LeftButton, Qt::NoModifier, worked->visualItemRect(worked->item(0)).center());
    // SAK has no [OV] entry and is shown as "Sonder-DOK" in green, without a trailing newline.
    EXPECT_EQ(t->dokInfoMemo->toPlainText(), "SAK\nSonder-DOK");
    EXPECT_EQ(t->dokInfoMemo->palette().color(QPalette::Text), QColor(0, 128, 0));

    // Leaving a list takes its selection and the info.
    worked->setFocus();
    // Moving the focus away from a list clears that list's selection and the info text.
    t->dokOkBtn->setFocus();
    EXPECT_TRUE(worked->selectedItems().isEmpty());
    EXPECT_TRUE(t->dokInfoMemo->toPlainText().isEmpty());

    // Without Ctrl nothing is searched; with Ctrl the confirmed C12 finds its carded QSO only.
    QTest::mouseClick(confirmed->viewport(), Qt::LeftButton, Qt::NoModifier, c12);
    // A plain click leaves the evaluation page in front.
    EXPECT_EQ(CurrentPage(), page);
    CtrlRelease(confirmed->viewport(), c12);
    EXPECT_EQ(CurrentPage(), form->SucheTS);
    EXPECT_EQ(HitCalls(), QStringList{"DL3CCC"});
    // The confirmed C12 searches with the card condition, so DL1AAA and DK6FFF, which have C12 but
    // no card, are not hits.
    EXPECT_EQ(form->SucheTS->Query(), SearchQuery::Of({Cond(sfDok, soEquals, "C12"), Cond(sfQslIn, soNotEquals)}));
}

// A record number that is not a number stops the run with an error naming it: B01 and Z01, read
// before the bad record, stay in the list, A01 after it is never added, and the result line keeps
// the prompt.
TEST_F(EvaluationTabs, DokConversionErrorKeepsTheListsAndTheResultLine) {
    TDS bad = With(Qso(3, "DL3CCC"), "C12", "");
    bad[dsNr] = "drei";
    OpenOn({With(Qso(1, "DL1AAA"), "B01", ""), With(Qso(2, "DL2BBB"), "Z01", ""), bad, With(Qso(4, "DL4DDD"), "A01", "")});
    TDokTab* t = page->DokTab;
    page->AuswertungenPageControl->setCurrentWidget(page->TabSheet3);
    QTest::mouseClick(t->dokOkBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("drei"));
    EXPECT_EQ(t->dokGearbeitetListBox->count(), 2);
    EXPECT_EQ(t->dokGearbeitetListBox->item(0)->text(), "B01");
    EXPECT_EQ(t->dokResultLabel->text(), "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Start values of the filter strip shared by the three tabs: every band, numbers 1 to 10000, and a
// start picker that carries a time of 18:18:46.
TEST_F(EvaluationTabs, FilterStartValuesAndTheirReading) {
    OpenOn({Qso(1, "DL1AAA")});
    const TEvalFilterStrip& f = page->DxccTab->Filter;
    EXPECT_EQ(f.BandEdit->objectName(), "dxccBandEdit");
    EXPECT_EQ(f.StopNumberEdit->objectName(), "dxccStopNumberEdit");
    EXPECT_EQ(f.StartDatePicker->displayFormat(), "dd.MM.yyyy");
    EXPECT_EQ(f.StartDatePicker->dateTime().time(), QTime(18, 18, 46));
    EXPECT_EQ(f.Value().start, EvalFilter().start);
    EXPECT_EQ(f.Value().stop, EvalFilter().stop);
    EXPECT_EQ(f.Value().bands, "*");
    EXPECT_EQ(f.Value().startNumber, "1");
    EXPECT_EQ(f.Value().stopNumber, "10000");
    // A date picked keeps the time of day.
    f.StartDatePicker->setDate(QDate(2024, 5, 2));
    // Setting only the date keeps that time, so the start value is the encoded date plus the
    // encoded time of day.
    EXPECT_EQ(f.Value().start, EncodeDate(2024, 5, 2) + EncodeTime(18, 18, 46));
    // The strips of the other tabs get their own object-name prefixes, "loc" and "dok".
    EXPECT_EQ(page->LocatorTab->Filter.BandEdit->objectName(), "locBandEdit");
    EXPECT_EQ(page->DokTab->Filter.StartDatePicker->objectName(), "dokStartDatePicker");
}

// ---- DXCC ---------------------------------------------------------------------------------------

// Each line of a rich text with its colour and weight.
QStringList Lines(QTextEdit* e) {
    // Empty blocks are skipped, so blank lines between entries do not show up in the list.
    QStringList out;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty()) continue;
        QTextCursor c(b);
        // QTextCursor::charFormat gives the format of the character before the cursor, so the
        // cursor moves past the first character to read that character's format.
        c.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat f = c.charFormat();
        // Colours come out as lowercase "#rrggbb"; "/bold" is added for any weight from Bold up.
        out << b.text() + "/" + f.foreground().color().name() + (f.fontWeight() >= QFont::Bold ? "/bold" : "");
    }
    return out;
}

TEST_F(EvaluationTabs, DxccStatesShortCallsAndCtrlClick) {
    // #3 "DL" and #6 "K" are too short and only raise messages; Germany (DL1AAA, carded DK2CCC)
    // and France (carded F5BBB) end up confirmed in red, and Austria (OE1X, no card) only worked
    // in green.
    OpenOn({Qso(1, "DL1AAA"), Qso(2, "F5BBB", "02.05.2024", "10:00:00", "100W", QString(), kCard), Qso(3, "DL"),
            Qso(4, "DK2CCC", "03.05.2024", "10:00:00", "100W", QString(), kCard), Qso(5, "OE1X"), Qso(6, "K")});
    TDxccTab* t = page->DxccTab;
    page->AuswertungenPageControl->setCurrentWidget(page->TabSheet4);
    QTest::mouseClick(t->dxccStartBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Call \"DL\" (#3) zu kurz", "Call \"K\" (#6) zu kurz"}));
    EXPECT_EQ(Lines(t->dxccWorkedRichEdit), (QStringList{"Austria/#008000/bold", "France/#ff0000/bold", "Germany/#ff0000/bold"}));
    EXPECT_EQ(Lines(t->dxccAllRichEdit),
              (QStringList{"Albania/#000000", "Austria/#008000/bold", "France/#ff0000/bold", "Germany/#ff0000/bold"}));
    EXPECT_EQ(t->dxccResultLabel->text(), "Es wurden 3 DXCCs, davon 2 best\u00e4tigt.");

    // Ctrl+click on the red Germany: its QSOs with a card; on the green Austria: all of them.
    auto lineCentre = [](QTextEdit* e, int n) {
        QTextCursor c(e->document()->findBlockByNumber(n));
        return e->cursorRect(c).center() + QPoint(4, 0);
    };
    // Block 3 of the list of all entities is Germany, after Albania, Austria and France.
    CtrlRelease(t->dxccAllRichEdit->viewport(), lineCentre(t->dxccAllRichEdit, 3));
    EXPECT_EQ(CurrentPage(), form->SucheTS);
    EXPECT_EQ(form->SucheTS->Query(), SearchQuery::Of({Cond(sfDxcc, soEquals, "Germany"), Cond(sfQslIn, soNotEquals)}));
    // The red Germany searches with the card condition, so DL1AAA is left out and only DK2CCC is
    // found.
    EXPECT_EQ(HitCalls(), QStringList{"DK2CCC"});
    // The Ctrl click leaves no selection behind, only the cursor on the clicked line.
    EXPECT_FALSE(t->dxccAllRichEdit->textCursor().hasSelection());
    EXPECT_EQ(t->dxccAllRichEdit->textCursor().blockNumber(), 3);

    form->MainPageControl->setCurrentWidget(page);
    // The worked list is on the other inner page and must be in front for its viewport to take the
    // click.
    t->dxccPageControl->setCurrentWidget(t->dxccWorkedTS);
    CtrlRelease(t->dxccWorkedRichEdit->viewport(), lineCentre(t->dxccWorkedRichEdit, 0));
    // The green Austria has no confirmed QSO, so its search has no card condition.
    EXPECT_EQ(form->SucheTS->Query(), SearchQuery::Of({Cond(sfDxcc, soEquals, "Austria")}));
    EXPECT_EQ(HitCalls(), QStringList{"OE1X"});
}

TEST_F(EvaluationTabs, DxccWithoutTheCsvShowsTheWorkedListOnly) {
    OpenOn({Qso(1, "DL1AAA")});
    TDxccTab* t = page->DxccTab;
    // The CSV is removed after the form has opened, so it is missing only when the run reads it.
    QFile::remove(dir.file("DXCC.csv"));
    page->AuswertungenPageControl->setCurrentWidget(page->TabSheet4);
    QTest::mouseClick(t->dxccStartBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    // Without the CSV the worked list is still filled, but the list of all entities stays empty
    // and the result line keeps the prompt.
    EXPECT_EQ(Lines(t->dxccWorkedRichEdit), QStringList{"Germany/#008000/bold"});
    EXPECT_TRUE(t->dxccAllRichEdit->toPlainText().isEmpty());
    EXPECT_EQ(t->dxccResultLabel->text(), "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- locator squares ------------------------------------------------------------------------

TEST_F(EvaluationTabs, LocatorListTableCtrlClickAndMessages) {
    // Own locator II00AA; "II0" has only three characters and is rejected with a message, while
    // II20 is carded on #2 only, so the table marks IJ00 green, II20 red and the own square II00
    // blue.
    OpenOn({With(Qso(1, "DL1AAA"), "", "IJ00AA"), With(Qso(2, "DL2BBB"), "", "II20", kCard), With(Qso(3, "DL3CCC"), "", "II0"),
            With(Qso(4, "DL4DDD"), "", "II20XX")},
           "EigenerLocator=II00AA\r\n");
    TLocatorTab* t = page->LocatorTab;
    page->AuswertungenPageControl->setCurrentWidget(page->LocatorGrossfelderTS);
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{"Feld \"II0\" passt nicht"});
    EXPECT_EQ(t->locResultLabel->text(), "Es wurden 3 Felder, davon 1 best\u00e4tigt.");
    EXPECT_EQ(t->locListeDrawGrid->model()->rowCount(), 3);
    EXPECT_EQ(t->locListeDrawGrid->model()->columnCount(), 1);
    // The table spans the squares seen: rows run from IJ0 at the top down to II0 (IJ0, II9 … II0
    // make 11 rows), and columns cover the digits 0 to 2.
    EXPECT_EQ(t->locTabelleDrawGrid->model()->rowCount(), 11);
    EXPECT_EQ(t->locTabelleDrawGrid->model()->columnCount(), 3);
    const TTabellenFelder& table = form->Logbook->LocatorTable;
    EXPECT_EQ(table[0][0], (TTabellenZelle{"IJ00", kLocGreen}));
    EXPECT_EQ(table[0][10], (TTabellenZelle{"II00", kLocBlue}));
    EXPECT_EQ(table[2][10], (TTabellenZelle{"II20", kLocRed}));

    // The cells are drawn in their colours.
    t->locPageControl->setCurrentWidget(t->locTabelleTS);
    QTableView* g = t->locTabelleDrawGrid;
    // The window is enlarged and events are processed so all cells are laid out and painted before
    // the grab.
    form->resize(1000, 1000);
    QApplication::processEvents();
    const QImage shot = g->viewport()->grab().toImage();
    auto colourAt = [&](int col, int row) {
        const QRect r = g->visualRect(g->model()->index(row, col));
        // Samples two pixels inside each cell's corner, clear of the grid lines.
        return QColor(shot.pixel(r.left() + 2, r.top() + 2));
    };
    EXPECT_EQ(colourAt(0, 0), QColor(0, 128, 0));
    EXPECT_EQ(colourAt(2, 10), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(0, 10), QColor(0, 0, 255));
    // A cell with no square is painted in the palette's Window colour.
    EXPECT_EQ(colourAt(1, 5), g->palette().color(QPalette::Window));

    // Ctrl+click on the red II20 finds its QSOs with a card; on a square without colour, all.
    CtrlRelease(g->viewport(), g->visualRect(g->model()->index(10, 2)).center());
    EXPECT_EQ(CurrentPage(), form->SucheTS);
    // The locator condition is "contains" because records hold longer locators such as II20XX; the
    // card condition then leaves DL4DDD out.
    EXPECT_EQ(form->SucheTS->Query(), SearchQuery::Of({Cond(sfLocator, soContains, "II20"), Cond(sfQslIn, soNotEquals)}));
    EXPECT_EQ(HitCalls(), QStringList{"DL2BBB"});
    form->MainPageControl->setCurrentWidget(page);
    // IJ00 in green has no card condition, so its search finds DL1AAA.
    CtrlRelease(g->viewport(), g->visualRect(g->model()->index(0, 0)).center());
    EXPECT_EQ(HitCalls(), QStringList{"DL1AAA"});
}

TEST_F(EvaluationTabs, LocatorBadOwnLocatorAndNothingFound) {
    OpenOn({With(Qso(1, "DL1AAA"), "", "JO62")}, "EigenerLocator=XY\r\n");
    TLocatorTab* t = page->LocatorTab;
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);
    // An own locator that is not valid raises a message and leaves the result line at the prompt.
    EXPECT_EQ(dialogs.texts(), QStringList{"Eigener Locator \"XY\" ist ung\u00fcltig"});
    EXPECT_EQ(form->Logbook->LocatorList[0].size(), 1u);
    EXPECT_EQ(form->Logbook->LocatorTable, OneEmptyCell());
    EXPECT_EQ(t->locResultLabel->text(), "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!");

    // An empty band field matches no QSO, so the run finds 0 squares and both lists are reset to
    // one empty cell.
    t->Filter.BandEdit->setText("");
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);
    EXPECT_EQ(form->Logbook->LocatorList, OneEmptyCell());
    EXPECT_EQ(t->locResultLabel->text(), "Es wurden 0 Felder, davon 0 best\u00e4tigt.");

    // A filter number that is no number: one empty cell each, the result line as it was.
    t->Filter.BandEdit->setText("*");
    // A stop number that is no number raises an error; the lists are reset, but the result line
    // keeps the text of the previous run.
    t->Filter.StopNumberEdit->setText("viele");
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);
    EXPECT_EQ(form->Logbook->LocatorList, OneEmptyCell());
    EXPECT_EQ(t->locResultLabel->text(), "Es wurden 0 Felder, davon 0 best\u00e4tigt.");
    EXPECT_EQ(dialogs.seen.back().kind, MsgKind::Error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EvaluationTabs, LocatorReportSavedAndPrinted) {
    // The own call holds "<" and ">" to show that the title of the report escapes them.
    OpenOn({With(Qso(1, "DL1AAA"), "", "JO62", kCard)}, "EigenerLocator=JO62QM\r\nEigenesCall=DL1<X>\r\n");
    TLocatorTab* t = page->LocatorTab;
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);

    TSaveDialog seen;
    // The hook keeps a copy of the dialog as offered, then redirects the file name and accepts.
    SetSaveDialogHookForTesting([&](TSaveDialog& d) {
        seen = d;
        d.FileName = dir.file("report.htm");
        return true;
    });
    QTest::mouseClick(t->locSpeichernBtn, Qt::LeftButton);
    EXPECT_EQ(seen.Title, "Locator-Liste speichern");
    EXPECT_EQ(seen.Filter, "HTML-Dateien (*.htm)|*.htm");
    // The offered name is locator.htm in the log's directory.
    EXPECT_EQ(seen.FileName, dir.file("locator.htm"));
    const QString saved = FromAnsi(dir.read("report.htm"));
    EXPECT_TRUE(saved.contains("<title>Locator von DL1&lt;X&gt;</title>\r\n"));
    // A confirmed square is written as a cell with class "l" and a red background.
    EXPECT_TRUE(saved.contains("\r\n<body>\r\n<table>\r\n<tr>\r\n <td class=\"l\" style=\"background-color:#FF0000\">JO62</td>\r\n"));
    EXPECT_TRUE(saved.contains("<p>&nbsp;</p>"));
    // Saving the report does not open it.
    EXPECT_TRUE(shellOpened_.isEmpty());

    // Cancelled: nothing written.
    SetSaveDialogHookForTesting([](TSaveDialog&) { return false; });
    QFile::remove(dir.file("report.htm"));
    QTest::mouseClick(t->locSpeichernBtn, Qt::LeftButton);
    EXPECT_FALSE(dir.exists("report.htm"));

    // With the export-list box off, printing writes ~$print.htm with an onLoad print call and
    // opens it through the shell; this page has no list paragraph and no "l" cells.
    t->locExportListe->setChecked(false);
    QTest::mouseClick(t->locDruckenBtn, Qt::LeftButton);
    EXPECT_EQ(shellOpened_, QStringList{dir.file("~$print.htm")});
    const QString printed = FromAnsi(dir.read("~$print.htm"));
    EXPECT_TRUE(printed.contains("\r\n<body onLoad=\"window.print();\">\r\n<table>\r\n<tr>\r\n <td style="));
    EXPECT_FALSE(printed.contains("<p>&nbsp;</p>"));
    EXPECT_FALSE(printed.contains("class=\"l\""));
}

// The whole page of a small log, line for line, against a page written by hand.
TEST_F(EvaluationTabs, LocatorReportIsTheWholePageOfTheFixture) {
    // Mixed cases, a square worked twice and a foreign call, compared with a page written by hand.
    OpenOn({With(Qso(1, "DL1AAA"), "", "JO62AB", kCard), With(Qso(2, "DL2BBB"), "", "JO61"),
            With(Qso(3, "OZ1CCC"), "", "JO73XX"), With(Qso(4, "DL4DDD"), "", "jo61cd")},
           "EigenerLocator=JO62QM\r\nEigenesCall=DL1ABC\r\n");
    TLocatorTab* t = page->LocatorTab;
    QTest::mouseClick(t->locAuswertenBtn, Qt::LeftButton);
    ASSERT_EQ(t->locResultLabel->text(), "Es wurden 4 Felder, davon 1 best\u00e4tigt.");
    SetSaveDialogHookForTesting([&](TSaveDialog& d) {
        d.FileName = dir.file("report.htm");
        return true;
    });
    QTest::mouseClick(t->locSpeichernBtn, Qt::LeftButton);
    // The comparison is byte for byte, so the encoding and the CRLF line ends must match too.
    EXPECT_EQ(dir.read("report.htm"), testutil::ReadFile(QString(KIVO_SOURCE_DIR "/tests/data/locator/report.htm")));
}

// ---- the entry and edit pages -------------------------------------------------------------------

TEST_F(EvaluationTabs, DokLookupOnTheEntryAndEditPagesAndTheDistrictPage) {
    OpenOn({With(Qso(1, "DL1AAA"), "B01", "")});
    TEingabePage* e = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(e);
    // "B0" matches no chapter and no district, so both labels stay empty.
    e->DokEdit->setText("B0");
    EXPECT_EQ(e->OvValueLabel->text(), "");
    EXPECT_EQ(e->DistriktValueLabel->text(), "");
    e->DokEdit->setText("B01");
    EXPECT_EQ(e->OvValueLabel->text(), "Augsburg");
    EXPECT_EQ(e->DistriktValueLabel->text(), "Bayern-Ost");
    // With no chapter for the whole DOK, the district is still found by the first letter.
    e->DokEdit->setText("B017");  // no chapter: the district stays
    EXPECT_EQ(e->OvValueLabel->text(), "");
    EXPECT_EQ(e->DistriktValueLabel->text(), "Bayern-Ost");
    // Clicking the district label opens the Website entry of district B.
    QTest::mouseClick(e->DistriktValueLabel, Qt::LeftButton);
    EXPECT_EQ(shellOpened_, QStringList{"https://b.example/"});
    e->DokEdit->setText("C12");
    EXPECT_EQ(e->DistriktValueLabel->text(), "Oberbayern");
    QTest::mouseClick(e->DistriktValueLabel, Qt::LeftButton);  // no address for C
    EXPECT_EQ(shellOpened_.size(), 1);

    // A changed DOK.ini counts at once.
    dir.write("DOK.ini", ToAnsi("[OV]\r\nB01=Neu-Ulm\r\n"));
    // "B0" is set first so that "B01" is a change again and the lookup runs with the rewritten
    // file.
    e->DokEdit->setText("B0");
    e->DokEdit->setText("B01");
    EXPECT_EQ(e->OvValueLabel->text(), "Neu-Ulm");

    TEditierenPage* ed = form->EditierenTS;
    // The edit page uses the same lookup; a district with a website entry shows its label in blue,
    // and the click handler is called directly.
    dir.write("DOK.ini", ToAnsi("[OV]\r\nB01=Augsburg\r\n[Distrikt]\r\nB=Bayern-Ost\r\n[Website]\r\nB=https://b.example/\r\n"));
    ed->eDokEdit->setText("B01");
    EXPECT_EQ(ed->eOvLabel->text(), "Augsburg");
    EXPECT_EQ(ed->eDistriktLabel->text(), "Bayern-Ost");
    EXPECT_EQ(ed->eDistriktLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    ed->eDistriktLabelClick();
    EXPECT_EQ(shellOpened_.size(), 2);
    EXPECT_EQ(shellOpened_.back(), "https://b.example/");
}

// ---- language lines -------------------------------------------------------------------------

TEST_F(EvaluationTabs, TheLanguageLinesOfTheThreeTabsFindTheirControls) {
    OpenOn({Qso(1, "DL1AAA")});
    for (int line = 37; line <= 83; ++line) {
        const auto& l = language::LanguageLines()[size_t(line - 1)];
        EXPECT_NE(language::ResolveLine(form.get(), l), nullptr) << "line " << line << " " << l.control;
    }
}

}  // namespace
