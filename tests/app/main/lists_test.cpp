// The two log lists, their shared rows, and the log-file menu.
#include "mainwin_fixture.h"

#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/exceptions.h"

namespace {
// Scans the log-file menu's actions for an exact caption match and returns the first hit, or
// nullptr when none matches, which the tests use to check that an entry has gone from the menu.
QAction* Item(TMainForm& form, const QString& caption) {
    for (QAction* a : form.LogFileMenu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}
// Three records of 16 semicolon-separated fields each. The first has the six-character break
// escape in its comments field. The second fills the QSL-out field. The third has the escape in
// its name field and empty fields from the locator on.
const QStringList kThree = {
    "1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;A01;Hans;Berlin;JO62QM;100W;zwei#13#10Zeilen;;",
    "2;01.01.2024;10:05:00;40m;CW;G4XYZ;599;599;;John;London;IO91WM;50W;;02.01.2024;",
    "3;02.01.2024;11:00:00;2m;FM;OE1ZZ;59;59;;Name#13#10x;Wien;;;;;",
};
}  // namespace

TEST(LogListModel, CellsAsTheListsShowThem) {
    TLogListModel m;
    // With no records the model still reports one row, so the grids always have a data row under
    // their heading.
    EXPECT_EQ(m.rowCount(), 1) << "an empty log shows one empty row";
    // The first line has the escape in both name and comments. The second holds only three fields.
    // The third is sixteen empty fields.
    const QByteArray lines[] = {"1;a;b;c;d;e;f;g;h;Na#13#10me;q;l;p;co#13#10mm;o;i", "2;x;y", ";;;;;;;;;;;;;;;"};
    // Refill takes the lines through a callback, and each AddLine call gets its length explicitly
    // rather than relying on a terminator.
    m.Refill(0, [&] { for (const QByteArray& l : lines) m.AddLine(l.constData(), l.size()); });
    EXPECT_EQ(m.RecordCount(), 3);
    // Field gives the displayed form: in comments the escape becomes one space.
    EXPECT_EQ(m.Field(1, dsComments), "co mm");
    EXPECT_EQ(m.Field(1, dsName), "Na#13#10me") << "only Comments turns the six characters into a break";
    EXPECT_EQ(m.Field(1, dsQslIn), "i");
    EXPECT_EQ(m.Field(2, dsUtc), "y");
    EXPECT_EQ(m.Field(2, dsBand), "") << "a short line has empty fields";
    EXPECT_EQ(m.Field(3, dsQslIn), "");
    // Record gives the stored form instead, with the escape turned into CR LF.
    EXPECT_EQ(m.Record(1)[dsComments], "co\r\nmm");

    TDS ds;
    ds[dsCall] = "DL;1AB";
    ds[dsComments] = "eins\r\nzwei";
    ds[dsName] = "J\u00fcrgen";
    m.AppendRecord(ds);
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.Field(4, dsCall), "DL1AB") << "rows hold what the file holds";
    EXPECT_EQ(m.Field(4, dsComments), "eins zwei");
    EXPECT_EQ(m.Field(4, dsName), "J\u00fcrgen");
    // The new value is longer than the whole three-field line of row 2, yet its other fields and
    // row 3 keep their values.
    m.SetField(2, dsCall, "VERYLONGCALL/P");
    EXPECT_EQ(m.Field(2, dsCall), "VERYLONGCALL/P");
    EXPECT_EQ(m.Field(2, dsUtc), "y");
    EXPECT_EQ(m.Field(3, dsNr), "");

    TLogListModel empty;
    empty.AppendRecord(ds);
    // Appending to a model that has no records replaces its placeholder row instead of adding a
    // second row.
    EXPECT_EQ(empty.rowCount(), 1) << "the first record takes the empty row";
    EXPECT_EQ(empty.Field(1, dsCall), "DL1AB");
}

TEST(LogListModel, ALogFileReadWholeIntoTheRowsAndRoomForTheNextSaves) {
    testutil::TempAppDir dir;
    const QString path = dir.file("log.log");
    // The file mixes CR LF and a bare LF and has no line end after the last record; the reader
    // splits on both and still takes the last line.
    const QByteArray file = QByteArray(kLogHeader) + "\r\n" + kThree[0].toLatin1() + "\r\n" + kThree[1].toLatin1() + "\n" +
                            kThree[2].toLatin1();
    testutil::WriteFile(path, file);
    TLogListModel m;
    m.Refill(file.size(), [&] { m.AddLogFile(path); });
    ASSERT_EQ(m.RecordCount(), 3);
    // Each row's Line is a view of its bytes in the pool, equal to the file's line without its
    // line end.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(QByteArray(m.Line(n).data(), qsizetype(m.Line(n).size())), kThree[n - 1].toLatin1());
    // The pool holds the file's bytes unchanged, header and line ends included.
    EXPECT_EQ(m.Pool(), file) << "the rows point into the file's bytes";
    // The call index built during the fill maps G4XYZ to record 2.
    EXPECT_EQ(m.CallIndex().First(u"G4XYZ"), 2);
    // A save then finds room: the pool is not moved (at 1M a copy into fresh pages takes 0.3 s).
    const char* bytes = m.Pool().constData();
    TDS ds;
    ds[dsCall] = "DL2XX";
    for (int i = 0; i < 3; ++i) m.AppendRecord(ds);
    EXPECT_EQ(m.Pool().constData(), bytes);
    EXPECT_EQ(m.Field(6, dsCall), "DL2XX");
    EXPECT_EQ(m.Field(3, dsCall), "OE1ZZ");

    // 17 fields in the third record: the two before it stay, as the list shows them.
    testutil::WriteFile(path, file.left(file.lastIndexOf('\n') + 1) + QByteArray(16, ';') + "\r\n");
    // The refill throws on the 17-field line, but the two rows read before it stay in the model.
    EXPECT_THROW(m.Refill(file.size(), [&] { m.AddLogFile(path); }), platform::ERangeError);
    EXPECT_EQ(m.RecordCount(), 2);
    EXPECT_EQ(m.Field(2, dsCall), "G4XYZ");
}

TEST(LogListModel, SharedLinesAreShownAndCopiedBeforeAChange) {
    // Three lines separated by '|', 21 bytes in all. (6, 9) covers "2;b;DL1AB" and (0, 5) covers
    // "1;a;x".
    QByteArray lines = "1;a;x|2;b;DL1AB|3;c;z";
    TLogListModel m;
    m.RefillShared(lines, [&] {
        m.AddSharedLine(6, 9);
        // Rows follow the order of the AddSharedLine calls, not the offsets, so row 1 is the line
        // at offset 6.
        m.AddSharedLine(0, 5);
    });
    EXPECT_EQ(m.RecordCount(), 2);
    EXPECT_EQ(m.Field(1, dsNr), "2");
    EXPECT_EQ(m.Field(1, dsUtc), "DL1AB");
    EXPECT_EQ(m.Field(2, dsUtc), "x");
    // Offset 20 plus length 5 runs past the 21-byte buffer, so the call throws a range error.
    EXPECT_THROW(m.RefillShared(lines, [&] { m.AddSharedLine(20, 5); }), platform::ERangeError);
    m.RefillShared(lines, [&] { m.AddSharedLine(6, 9); });
    const QByteArray before = lines;
    lines = QByteArray();  // the owner lets go: the rows keep their lines
    // The rows still read their line after the owner's array is replaced by an empty one.
    EXPECT_EQ(m.Field(1, dsDate), "b");
    TDS ds;
    ds[dsNr] = "9";
    m.AppendRecord(ds);
    m.SetField(1, dsCall, "G4XYZ");
    EXPECT_EQ(m.Field(1, dsCall), "G4XYZ");
    EXPECT_EQ(m.Field(1, dsDate), "b");
    EXPECT_EQ(m.Field(2, dsNr), "9");
    EXPECT_EQ(before, "1;a;x|2;b;DL1AB|3;c;z") << "a change copies the rows' lines, never writes the shared ones";
}

// A 100 MB field took 970 MB on the list page and a 1 GB one crashed it in the table's text
// layout; fields now stop at the reader's line limit, a cell draws at most the start of its
// field and the column fits that start, while the edit page gets the field whole.
TEST_F(MainWinTest, ACellShowsTheStartOfALongFieldAndTheFieldStaysWhole) {
    // The comment is long enough to exceed kMaxCellChars many times over, yet the whole line stays
    // below kMaxLogLineBytes. The escape and "Ende" sit at the end, past anything a cell shows.
    const QString comment = QString(kMaxLogLineBytes - 200, 'c') + "#13#10" + "Ende";
    auto form = StartOnLog({"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;;" + comment + ";;", kThree[1]});
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    TLogListModel& rows = *form->LogRows;
    // Model columns are the 1-based field index minus one.
    const QModelIndex cell = rows.index(0, dsComments - 1);
    // The display role shows only the first kMaxCellChars characters, all of them 'c'.
    EXPECT_EQ(rows.data(cell, Qt::DisplayRole).toString(), QString(TLogListModel::kMaxCellChars, 'c'));
    // The six-character escape becomes one space, so the shown field is five characters shorter
    // than the stored text.
    EXPECT_EQ(rows.Field(1, dsComments).size(), comment.size() - 5) << "the rows keep the whole field";
    EXPECT_TRUE(rows.Record(1)[dsComments].endsWith("\r\nEnde"));
    EXPECT_EQ(TLogListModel::ShownCell("ab#13#10cd", dsComments), "ab cd") << "a short field shows whole";
    // 2000 escapes are 12000 bytes. They turn into blanks, and the cell is cut to kMaxCellChars of
    // them.
    const QByteArray breaks = QByteArray("#13#10").repeated(2000);
    EXPECT_EQ(TLogListModel::ShownCell(breaks.toStdString(), dsComments),
              QString(TLogListModel::kMaxCellChars, ' '))
        << "a field of breaks fills its cell with blanks";

    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TLogGrid* g = form->ListeStringGrid;
    // Column 13 holds comments. Its fit measures only the drawn start, plus a margin of 10.
    g->FitColumnsToContent();
    EXPECT_EQ(g->ColWidth(13), QFontMetrics(g->font()).horizontalAdvance(QString(TLogListModel::kMaxCellChars, 'c')) + 10)
        << "the column fits what its cell draws";
    // The grab forces a paint of the visible long cell.
    EXPECT_FALSE(g->viewport()->grab().isNull());

    form->Logbook->OpenQso(1, 3);
    const QString memo = form->EditierenTS->eCommentsMemo->toPlainText();
    // The memo gets the whole comment and its end, not the cell's cut start.
    EXPECT_GE(memo.size(), kMaxLogLineBytes - 200) << "the edit page gets it whole";
    EXPECT_TRUE(memo.endsWith("Ende"));
}

TEST_F(MainWinTest, LastLogFillsBothListsAndTheMask) {
    WriteLog("dl.log", kThree);
    // The ini names the last log, so Start opens it without a dialog.
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0"});
    auto form = Start();
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("dl.log"));
    EXPECT_TRUE(form->MainPageControl->isEnabled());
    for (TLogGrid* g : {form->ListeStringGrid, form->Liste2StringGrid}) {
        // Four rows: the heading row 0 and the three records in rows 1 to 3.
        EXPECT_EQ(g->RowCount(), 4);
        EXPECT_EQ(g->Cells(14, 0), "QSL Out");
        EXPECT_EQ(g->Cells(5, 1), "DL1AB");
        // The escape in the comments field is drawn as a space in the grid.
        EXPECT_EQ(g->Cells(13, 1), "zwei Zeilen");
        EXPECT_EQ(g->Cells(14, 2), "02.01.2024");
        EXPECT_EQ(g->Cells(5, 3), "OE1ZZ");
        EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 18);
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    // Both grids read the same model, so a refill shows in both.
    EXPECT_EQ(form->ListeStringGrid->LogModel(), form->Liste2StringGrid->LogModel()) << "one set of rows";
    TEingabePage& e = *form->EingabeTS;
    // The number label offers the next free number: three records give "4".
    EXPECT_EQ(e.NumberLabel->text(), "4");
    // Band and mode come from the last record, the third.
    EXPECT_EQ(e.BandLabel->text(), "2m");
    EXPECT_EQ(e.ModeLabel->text(), "FM");
    EXPECT_EQ(e.TxPwrLabel->text(), "100W") << "an empty power leaves the label";
    // The menu item of the open log is checked, and the menu is titled with its name.
    EXPECT_TRUE(Item(*form, "dl.log")->isChecked());
    EXPECT_EQ(form->LogFileMenu->title(), "dl.log");
}

// A list on a page not opened yet costs nothing per row: its view takes the rows when the page
// shows, with the widths and the scroll it was given meanwhile.
TEST_F(MainWinTest, AListTakesItsRowsWhenItsPageFirstShows) {
    QStringList lines;
    for (int n = 1; n <= 100; ++n) lines << QString("%1;01.01.2024;10:00:00;20m;SSB;DL%1AB;59;59;;;;;;;;").arg(n);
    WriteLog("dl.log", lines);
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0"});
    auto form = Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TLogGrid* upper = form->ListeStringGrid;
    // The lower list is on the start page, so it is shown and its header has one section per
    // record.
    EXPECT_EQ(form->Liste2StringGrid->verticalHeader()->count(), 100) << "the list on screen shows its rows";
    EXPECT_EQ(upper->verticalHeader()->count(), 0);
    EXPECT_EQ(upper->RowCount(), 101);
    EXPECT_EQ(upper->Cells(5, 100), "DL100AB");
    EXPECT_EQ(upper->Row(), 1);
    EXPECT_EQ(upper->selectionModel(), nullptr) << "nothing can be selected in it yet";

    upper->SetColWidth(4, 111);
    EXPECT_EQ(upper->ColWidth(4), 111);
    // A scroll to the last row is asked for before the view has rows.
    upper->scrollTo(upper->LogModel()->index(99, 0), QAbstractItemView::PositionAtBottom);
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    QApplication::processEvents();
    EXPECT_EQ(upper->verticalHeader()->count(), 100);
    EXPECT_EQ(upper->columnWidth(4), 111);
    // Column 1 has no stored width, so it gets 64.
    EXPECT_EQ(upper->columnWidth(1), 64);
    // A point just above the viewport's bottom edge falls in model row 99, the last record, so the
    // scroll asked for earlier has been carried out.
    EXPECT_EQ(upper->rowAt(upper->viewport()->height() - 2), 99) << "the scroll asked for meanwhile is done";

    // Selecting a row in a list not shown yet gives it its rows at once.
    form.reset();
    // A fresh form whose upper list has not shown yet.
    form = Start();
    // SetRow needs the view's rows to select one, so it gives them at once.
    form->ListeStringGrid->SetRow(7);
    EXPECT_EQ(form->ListeStringGrid->Row(), 7);
    EXPECT_EQ(form->ListeStringGrid->verticalHeader()->count(), 100);
}

TEST_F(MainWinTest, SwitchingLogsFromTheMenu) {
    WriteLog("a.log", kThree);
    WriteLog("b.log", {kThree[0]});
    WriteIni({"[Allgemein]", "LastLogFileName=a.log", "UtcDiffAuto=0"});
    auto form = Start();
    form->ListeStringGrid->SetRow(2);

    // The open log again: nothing happens, not even a refill.
    WriteLog("a.log", {kThree[0]});
    form->LogFileMenuClick(Item(*form, "a.log"));
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 4);
    EXPECT_EQ(form->ListeStringGrid->Row(), 2);

    // trigger goes through the menu action's signal, not through a direct call.
    Item(*form, "b.log")->trigger();
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("b.log"));
    // b.log has one record: a heading row plus one row.
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);
    EXPECT_EQ(form->Liste2StringGrid->RowCount(), 2);
    // The next free number after one record is "2".
    EXPECT_EQ(form->EingabeTS->NumberLabel->text(), "2");
    QTest::qWait(0);  // the old menu items go with the event loop
    EXPECT_TRUE(Item(*form, "b.log")->isChecked());
    EXPECT_FALSE(Item(*form, "a.log")->isChecked());
    EXPECT_EQ(form->LogFileMenu->title(), "b.log");

    // The open log deleted behind the program's back: the refill fails and shows no stale rows.
    QFile::rename(dir.file("b.log"), dir.file("b.bak"));
    // With its file gone the refill throws an input/output error.
    EXPECT_THROW(form->ListeNeuFuellen(), platform::EInOutError);
    // The grid keeps its two rows, but their cells are empty, so no row of the old contents stays
    // visible.
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);
    EXPECT_EQ(form->ListeStringGrid->Cells(5, 1), "");
    // Restores b.log so it is still a valid open log for the steps below.
    QFile::rename(dir.file("b.bak"), dir.file("b.log"));

    // A log deleted since the menu was built.
    QFile::remove(dir.file("a.log"));
    // The item for a.log was built while the file existed; triggering it now shows one error
    // dialog.
    Item(*form, "a.log")->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    // The message quotes the caption and appends UiText()[10].
    EXPECT_EQ(dialogs.seen[0].text, "\"a.log" + UiText()[10]);
    // The open log is closed. The main pages are disabled, the menu takes UiText()[9] as its
    // title, and the rebuilt menu no longer lists a.log.
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_EQ(form->LogFileMenu->title(), UiText()[9]);
    EXPECT_EQ(Item(*form, "a.log"), nullptr);

    // "Listen neu laden" without a log leaves no stale rows behind.
    form->Listenneuladen1->trigger();
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);
    EXPECT_EQ(form->ListeStringGrid->Cells(5, 1), "");
    // Reloading without a log shows no further dialog.
    EXPECT_EQ(dialogs.seen.size(), 1u);
}

TEST_F(MainWinTest, FolderNamedLikeALogIsListedButDoesNotOpen) {
    // A folder whose name ends in ".log" is listed like a file in the menu.
    QDir(dir.path()).mkdir("archiv.log");
    auto form = Start();
    QAction* folder = Item(*form, "archiv.log");
    ASSERT_NE(folder, nullptr);
    folder->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    // Opening the folder fails with the same message as a missing file, and no log stays open.
    EXPECT_EQ(dialogs.seen[0].text, "\"archiv.log" + UiText()[10]);
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
}

TEST_F(MainWinTest, LogNamedInAnotherCaseOpensTheFileOnDisk) {
    WriteLog("Contest.log", kThree);
    // The ini names the log in upper case while the file on disk is Contest.log.
    WriteIni({"[Allgemein]", "LastLogFileName=CONTEST.LOG", "UtcDiffAuto=0"});
    auto form = Start();
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    // The opened log reports the name as found on disk.
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("Contest.log"));
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 4);
    // Opened under another name than the listed file's: no item checked, the menu says so.
    ASSERT_NE(Item(*form, "Contest.log"), nullptr);
    EXPECT_FALSE(Item(*form, "Contest.log")->isChecked());
    EXPECT_EQ(form->LogFileMenu->title(), UiText()[9]);
    // A caption from elsewhere (the file-types window) in yet another case.
    QAction other("contest.LOG");
    form->LogFileMenuClick(&other);
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("Contest.log"));
    EXPECT_TRUE(dialogs.seen.empty());
    // A caption with a folder in it names no file of the program folder.
    QAction outside("../Contest.log");
    // A caption with a path component closes the open log and shows one error dialog.
    form->LogFileMenuClick(&outside);
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(dialogs.seen.size(), 1u);
}

TEST_F(MainWinTest, NewLogFromTheMenu) {
    WriteLog("old.log", kThree);
    WriteIni({"[Allgemein]", "LastLogFileName=old.log", "UtcDiffAuto=0"});
    auto form = Start();
    struct Case { const char* answer; const char* file; };
    // Each answer maps to a file in the program folder. A folder part is dropped with either
    // separator. ".log" is added unless the name already ends in lower-case ".log", so "TEST.LOG"
    // becomes "TEST.LOG.log".
    const Case cases[] = {{"C:\\Temp\\contest", "contest.log"}, {"test.log", "test.log"},
                          {"TEST.LOG", "TEST.LOG.log"}, {"/tmp/unix/field", "field.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.clear();
        // Each queued answer is returned by the next input dialog.
        dialogs.inputs = {c.answer};
        form->NewLogFileMenuClick();
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].caption, UiText()[11]);
        EXPECT_EQ(dialogs.seen[0].text, UiText()[12]);
        ASSERT_TRUE(dir.exists(c.file));
        // A new log holds only the header line and its CR LF.
        EXPECT_EQ(dir.read(c.file), QByteArray(kLogHeader) + "\r\n");
        EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file(c.file));
        // No records: the heading row plus the single empty row.
        EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);
        EXPECT_EQ(form->Liste2StringGrid->RowCount(), 2);
        // The number starts at "1", while band, mode and power keep the values from the previous
        // log.
        EXPECT_EQ(form->EingabeTS->NumberLabel->text(), "1");
        EXPECT_EQ(form->EingabeTS->BandLabel->text(), "2m") << "band, mode and power stay";
        EXPECT_EQ(form->LogFileMenu->title(), c.file);
        EXPECT_TRUE(form->MainPageControl->isEnabled());
    }
    // The Unix path's folder is dropped, so nothing is made under /tmp.
    EXPECT_FALSE(QFile::exists("/tmp/unix/field.log"));

    // An existing name changes nothing.
    dialogs.clear();
    dialogs.inputs = {"test.log"};
    form->NewLogFileMenuClick();
    // Two dialogs are shown: the input dialog, then the message about the existing file.
    ASSERT_EQ(dialogs.seen.size(), 2u);
    // The message quotes the name, then gives UiText()[13], the full path and a closing quote and
    // "!".
    EXPECT_EQ(dialogs.seen[1].text, "\"test.log" + UiText()[13] + dir.file("test.log") + "\"!");
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("field.log"));

    // Cancel, an empty answer and an answer without a file name.
    for (bool cancel : {true, false}) {
        dialogs.clear();
        // With no answer queued the input dialog gets no answer; with an empty answer it gets "".
        // Either way only the input dialog is seen and field.log stays open.
        if (!cancel) dialogs.inputs = {""};
        form->NewLogFileMenuClick();
        EXPECT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("field.log"));
    }
    dialogs.clear();
    // Nothing follows the last separator, so there is no file name: an error is shown and no bare
    // ".log" file is made.
    dialogs.inputs = {"C:\\Temp\\"};
    form->NewLogFileMenuClick();
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].kind, platform::MsgKind::Error);
    EXPECT_FALSE(dir.exists(".log"));
}

TEST_F(MainWinTest, CtrlClickOnTheHeadingFitsTheColumns) {
    WriteLog("dl.log", kThree);
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0"});
    auto form = Start();
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TLogGrid* g = form->ListeStringGrid;
    const QFontMetrics fm(g->font());

    // Ctrl+click on a data row changes nothing.
    const QRect cell = g->visualRect(g->model()->index(0, 1));
    // Before any fit, the call column's width is this sample text's advance plus 10.
    const int callWidth = fm.horizontalAdvance("EA8/DL1ABC") + 10;  // without a stored width
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    EXPECT_EQ(g->ColWidth(5), callWidth);
    // Column 4 has no content-based width before a fit and stays at 64.
    EXPECT_EQ(g->ColWidth(4), 64);
    // A plain click on the heading changes nothing either.
    QWidget* heading = g->horizontalHeader()->viewport();
    QTest::mouseClick(heading, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(g->ColWidth(5), callWidth);

    // The fit is triggered by the Control modifier on the heading; the right button is enough for
    // it.
    QTest::mouseClick(heading, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
    // After the fit the call column fits its widest call, plus 10.
    EXPECT_EQ(g->ColWidth(5), std::max({fm.horizontalAdvance("DL1AB"), fm.horizontalAdvance("G4XYZ"),
                                        fm.horizontalAdvance("OE1ZZ")}) + 10);
    EXPECT_EQ(g->ColWidth(13), fm.horizontalAdvance("zwei Zeilen") + 10);
    EXPECT_EQ(g->ColWidth(15), fm.horizontalAdvance("QSL In") + 10) << "an empty column fits its heading";
    // "TX Pwr" is wider than any power in the log, so the heading sets the width.
    EXPECT_EQ(g->ColWidth(12), fm.horizontalAdvance("TX Pwr") + 10);
}

// A list whose view has no rows yet keeps the widths its view would keep, hand-edited ones too.
TEST(LogGridWidths, AListNotShownTakesTheWidthsItsViewWouldTake) {
    TLogListModel m;
    TLogGrid shown("a"), hidden("b");
    shown.SetLogModel(&m);
    hidden.SetLogModel(&m);
    shown.show();
    ASSERT_GT(shown.verticalHeader()->count(), 0);
    ASSERT_EQ(hidden.verticalHeader()->count(), 0);
    // The widths cover negative, zero, tiny, huge and extreme values. The hidden list must report
    // whatever the shown view makes of each of them.
    const int widths[] = {120, -5, 0, 1, 1 << 24, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        shown.SetColWidth(c, widths[c]);
        hidden.SetColWidth(c, widths[c]);
        EXPECT_EQ(hidden.ColWidth(c), shown.ColWidth(c)) << widths[c];
    }
    // Once it is shown, the hidden list hands the stored widths to its view, matching the other
    // list in every column.
    hidden.show();
    for (int c = 0; c < kTdsFields; ++c) EXPECT_EQ(hidden.columnWidth(c), shown.columnWidth(c)) << c;
}

// The fit reads each line's bytes and decodes only the cells that may be the widest: every
// column still ends as wide as its widest trimmed cell as drawn, heading included, plus 10.
TEST(LogGridFit, EveryColumnFitsItsWidestDrawnCell) {
    // nbsp and undefined are single bytes or byte pairs that go into fields to test how they are
    // trimmed and measured.
    const QByteArray nbsp("\xA0"), undefined("\x81\x85");
    const QByteArray longField(1500, 'W');
    std::vector<QByteArray> lines;
    // The moduli vary each column's length from line to line, so the widest cell falls on
    // different lines in different columns.
    for (int i = 0; i < 60; ++i) {
        QByteArray l = QByteArray::number(i + 1);
        l += ";" + QByteArray(i % 11, 'm') + (i % 3 ? " " : "\t") + nbsp;                 // trailing blanks
        l += ";" + nbsp + " " + QByteArray(i % 9, 'i') + QByteArray(i % 4, 'W');            // leading blanks
        l += ";20m;" + (i == 7 ? undefined + "WWW" : QByteArray("CW"));
        l += ";" + QByteArray(i % 6, 'W') + "/" + QByteArray::number(i);
        l += ";599;599;;" + (i == 20 ? longField : QByteArray("Hans"));
        l += ";Berlin;JO62QM;100W;";
        // Every fifth line wraps its comment in escapes at both ends. The others end in an
        // incomplete "#1".
        if (i % 5 == 0) l += "#13#10" + QByteArray(i / 5, 'W') + "#13#10";                   // breaks at both ends
        else l += QByteArray(i % 8, 'o') + "#1";
        // Lines where i is a multiple of 7 stop after the comment, leaving the later fields empty.
        if (i % 7) l += ";01.01.2024;";                                                     // some lines end early
        lines.push_back(l);
    }
    TLogListModel m;
    m.Refill(0, [&] { for (const QByteArray& l : lines) m.AddLine(l.constData(), l.size()); });
    TLogGrid grid("g");
    grid.SetLogModel(&m);
    grid.FitColumnsToContent();
    const QFontMetrics fm(grid.font());
    for (int col = 0; col < kTdsFields; ++col) {
        // The expected width starts from the heading, so a column whose cells are all narrow or
        // empty fits its heading.
        int widest = fm.horizontalAdvance(TLogListModel::Headings()[col]);
        // Cell(r, col + 1) gives the drawn text, which is trimmed before it is measured, just as
        // the fit trims it.
        for (int r = 1; r <= m.RecordCount(); ++r) widest = std::max(widest, fm.horizontalAdvance(m.Cell(r, col + 1).trimmed()));
        EXPECT_EQ(grid.ColWidth(col), widest + 10) << "column " << col;
    }
}

TEST_F(MainWinTest, LowerListFollowsTheUpperOne) {
    WriteLog("dl.log", kThree);
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0"});
    auto form = Start();
    // Selecting a row in the lower list selects the same row in the upper list.
    form->Liste2StringGrid->SetRow(3);
    EXPECT_EQ(form->ListeStringGrid->Row(), 3) << "selecting a lower row selects the upper one";

    form->ListeStringGrid->SetColWidth(4, 111);
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->show();
    // Focus and page changes only take effect in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->ListeStringGrid->setFocus();
    form->MainPageControl->setCurrentWidget(form->EingabeTS);
    // Leaving the list page and entering the input page copies the upper list's widths to the
    // lower list.
    form->EingabeTS->CallEdit->setFocus();
    EXPECT_EQ(form->Liste2StringGrid->ColWidth(4), 111) << "entering the page copies the widths";

    // A double-click in the upper list shows the edit page.
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    // A double-click in the upper list switches to page index 2.
    form->ListeTS->ListeStringGridDblClick();
    EXPECT_EQ(form->MainPageControl->currentIndex(), 2);
}
