/*
 * Tests TLogFile against files on disk: records from Record and BuildLine are written into
 * temporary folders, then read back through ReadNext, ReadAt and ReadAllRecords, or compared byte
 * for byte with what the file holds. The cases cover new logs, the line format and how it stores
 * separators and line breaks, the splitting and counting of fields, lines at and past
 * kMaxLogLineBytes, and replacing one record in place. Failures (a missing file, a record too long
 * to store, a file-size limit) must leave the log as it was, and dir.copies() shows that no side
 * copy of a replace is left behind. Two objects on one path see each other's changes.
 */
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"

#include "filelimit.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

// The line every log starts with, ended by CR LF as the program writes it.
const QByteArray kHeader = QByteArray(kLogHeader) + "\r\n";

// Ten fields are set; every other field of the TDS stays empty.
TDS Record(const QString& nr, const QString& call, const QString& comments = QString()) {
    TDS ds;
    ds[dsNr] = nr;
    ds[dsDate] = "01.02.2006";
    ds[dsUtc] = "12:34:00";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsTxPwr] = "100W";
    ds[dsComments] = comments;
    return ds;
}

// One record line ended by CR LF, the bytes AppendRecord adds for this record.
QByteArray Line(const QString& nr, const QString& call) { return TLogFile::BuildLine(Record(nr, call)) + "\r\n"; }

// A log with records 1..n in a temporary folder.
QString MakeLog(const testutil::TempAppDir& dir, int n, const QString& name = "test.log") {
    // Record i gets the call DL<i>ABC; for n = 3 the file is the header and lines for DL1ABC,
    // DL2ABC and DL3ABC. Returns the full path.
    QByteArray data = kHeader;
    for (int i = 1; i <= n; ++i) data += Line(QString::number(i), QString("DL%1ABC").arg(i));
    dir.write(name, data);
    return dir.file(name);
}

}  // namespace

// An empty log: no record reads, ReadAt and ReplaceRecord at 1 say false, ReadAt leaves ds as it
// was, and the replace leaves neither a copy nor a change.
TEST(LogFile, NewLogHoldsOnlyTheHeader) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("new.log"));
    log.CreateNew();
    EXPECT_EQ(dir.read("new.log"), kHeader);
    TDS ds = Record("1", "X");
    const TDS before = ds;
    log.OpenForRead();
    EXPECT_FALSE(log.ReadNext(ds));
    log.CloseFile();
    EXPECT_FALSE(log.ReadAt(ds, 1));
    EXPECT_EQ(ds, before);
    EXPECT_FALSE(log.ReplaceRecord(ds, 1));
    EXPECT_TRUE(dir.copies().isEmpty());
    EXPECT_EQ(dir.read("new.log"), kHeader);
}

TEST(LogFile, CreateNewNeverGoesOverAnExistingLogOrThroughALink) {
    testutil::TempAppDir dir;
    const QString path = MakeLog(dir, 3);
    const QByteArray before = dir.read("test.log");
    EXPECT_THROW(TLogFile(path).CreateNew(), platform::EInOutError);
    EXPECT_EQ(dir.read("test.log"), before);
    // A dangling link at the name does not make its target.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("target.log")).constData(), QFile::encodeName(dir.file("link.log")).constData()), 0);
    EXPECT_THROW(TLogFile(dir.file("link.log")).CreateNew(), platform::EInOutError);
    EXPECT_FALSE(dir.exists("target.log"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"link.log", "test.log"}));
}

TEST(LogFile, EmptyFileYieldsNoRecord) {
    testutil::TempAppDir dir;
    dir.write("empty.log", "");
    TLogFile log(dir.file("empty.log"));
    EXPECT_TRUE(testutil::ReadAllRecords(log).empty());
}

// Traced by the expectation below: the ";" inside the call is dropped, each CR LF in name and
// comments is written as the six characters #13#10, and "ü" is written as the single byte 0xFC. On
// reading, only the comments turn #13#10 back into line breaks.
TEST(LogFile, AppendWritesTheLineFormat) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("a.log"));
    log.CreateNew();
    TDS ds = Record("1", "DL;1ABC", "Zeile 1\r\nZeile 2\r\nZeile 3");
    ds[dsName] = "Hans\r\nPeter";
    ds[dsQth] = QString::fromUtf8("M\u00fcnchen");
    log.AppendRecord(ds);
    EXPECT_EQ(dir.read("a.log"), kHeader + "1;01.02.2006;12:34:00;20m;SSB;DL1ABC;59;57;;Hans#13#10Peter;M\xfcnchen;;100W;"
                                           "Zeile 1#13#10Zeile 2#13#10Zeile 3;;\r\n");
    const auto all = testutil::ReadAllRecords(log);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][dsCall], "DL1ABC");                          // the separator is gone
    EXPECT_EQ(all[0][dsComments], "Zeile 1\r\nZeile 2\r\nZeile 3");  // comments get their breaks back
    EXPECT_EQ(all[0][dsName], "Hans#13#10Peter");                 // other fields keep the six characters
    EXPECT_EQ(all[0][dsQth], QString::fromUtf8("M\u00fcnchen"));
}

TEST(LogFile, LoneLineBreaksCannotSplitARecord) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("a.log"));
    log.CreateNew();
    // A lone LF and a lone CR in the comments are both stored as the CR LF pair, so "a\nb\rc"
    // reads back as "a\r\nb\r\nc" and record 2 still has a line of its own.
    log.AppendRecord(Record("1", "DL1ABC", "a\nb\rc"));
    log.AppendRecord(Record("2", "DL2ABC"));
    const auto all = testutil::ReadAllRecords(log);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0][dsComments], "a\r\nb\r\nc");
    EXPECT_EQ(all[1][dsCall], "DL2ABC");
}

TEST(LogFile, ShortAndEmptyLinesFillWithEmptyFields) {
    testutil::TempAppDir dir;
    // Fields are numbered from 1: "1;2;3;4;5" fills fields 1 to 5, the empty line becomes an empty
    // record, and the last line's 15 separators put "last" in field 16.
    dir.write("a.log", kHeader + "1;2;3;4;5\r\n\r\nx;;;;;;;;;;;;;;;last");
    TLogFile log(dir.file("a.log"));
    const auto all = testutil::ReadAllRecords(log);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0][5], "5");
    for (int i = 6; i <= 16; ++i) EXPECT_TRUE(all[0][i].isEmpty());
    EXPECT_EQ(all[1], TDS());
    EXPECT_EQ(all[2][16], "last");  // a last line without its line end still counts
}

TEST(LogFile, SeparatorsAreCountedAsOneByOne) {
    // Every length around a word of eight, the ";" at every place, beside bytes one bit away.
    const char others[] = {';' ^ 1, ';' ^ 0x40, char(';' | 0x80), 0, char(0xFF), 'a'};
    for (int size = 0; size <= 40; ++size) {
        for (int at = 0; at < size; ++at) {
            // The line is filled with one of the near bytes, chosen by the start, and ";" goes
            // every third byte from there: size 10 from 4 puts it at 4 and 7, a count of 2.
            std::string line(size_t(size), others[at % 6]);
            for (int k = at; k < size; k += 3) line[size_t(k)] = ';';
            EXPECT_EQ(TLogFile::CountSeparators(line.data(), size), std::count(line.begin(), line.end(), ';'))
                << "size " << size << " from " << at;
        }
    }
}

TEST(LogFile, AllFieldsAtOnceAreTheFieldsOneByOne) {
    // Lines from empty to 18 fields; the last two carry more than kTdsFields fields, and both ways
    // must then give the same fields too.
    const std::string lines[] = {"", ";", "a", "a;", ";b", "1;2;3", "1;;3;;", std::string(15, ';'),
                                 "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18"};
    TLogFile::LineFields fields;
    for (const std::string& line : lines) {
        TLogFile::SplitFields(line, fields);
        for (int f = 1; f <= kTdsFields; ++f)
            EXPECT_EQ(fields[size_t(f - 1)], TLogFile::FieldOfLine(line, f)) << "\"" << line << "\" field " << f;
    }
}

TEST(LogFile, TooManyFieldsIsARangeErrorNamingFileAndLine) {
    testutil::TempAppDir dir;
    dir.write("a.log", kHeader + Line("1", "OK1") + "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n");
    TLogFile log(dir.file("a.log"));
    log.OpenForRead();
    TDS ds;
    EXPECT_TRUE(log.ReadNext(ds));
    try {
        log.ReadNext(ds);
        FAIL() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_TRUE(e.Message().contains(dir.file("a.log")));
        EXPECT_TRUE(e.Message().contains("Zeile 3"));
    }
    // The refused line still filled the record with its first 16 fields.
    EXPECT_EQ(ds[1], "1");
    EXPECT_EQ(ds[16], "16");
    EXPECT_FALSE(log.ReadNext(ds));  // the line counted as read
    log.CloseFile();
}

// A line of 1 GB took 3.1 GB to read and crashed the list page at 7.7 GB. A line longer than
// kMaxLogLineBytes is refused with its number as soon as the reader has seen that much of it
// (a 1 GB line took 56 s and 3088 MB before, now 0.2 s and 17 MB: refused after 64 KiB, the
// rest only passed through for the no-log check); one of the limit's length reads whole, also
// as the last line without a line end.
TEST(LogFile, ALineLongerThanTheLimitIsARangeErrorNamingItsLine) {
    testutil::TempAppDir dir;
    // "1;" and kMaxLogLineBytes - 2 bytes make a line of exactly the limit; its second field, the
    // date, holds the x's.
    const QByteArray longest = "1;" + QByteArray(kMaxLogLineBytes - 2, 'x');
    struct Case { QByteArray tail; bool refused; };
    const Case cases[] = {
        {longest + "\r\n", false},
        {longest, false},
        {longest + "y\r\n", true},
        {longest + "y", true},
        {"1;" + QByteArray(3 * kMaxLogLineBytes, 'x') + "\r\n" + Line("3", "OK3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail.size());
        dir.write("a.log", kHeader + Line("1", "OK1") + c.tail);
        TLogFile log(dir.file("a.log"));
        log.OpenForRead();
        TDS ds;
        ASSERT_TRUE(log.ReadNext(ds));
        try {
            EXPECT_TRUE(log.ReadNext(ds));
            EXPECT_FALSE(c.refused) << "no range error";
            EXPECT_EQ(ds[dsDate].size(), kMaxLogLineBytes - 2);
        } catch (const ERangeError& e) {
            EXPECT_TRUE(c.refused) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), TLogFile::LineTooLongText(dir.file("a.log"), 3));
            EXPECT_TRUE(e.Message().contains("Zeile 3"));
        }
    }

    // A file of one endless line holding NUL bytes is no log, told as such.
    dir.write("b.log", QByteArray(2 * kMaxLogLineBytes, '\0'));
    TLogFile nul(dir.file("b.log"));
    EXPECT_THROW(nul.OpenForRead(), ENoLogFile);
}

TEST(LogFile, NothingWritesALineTheReaderRefuses) {
    testutil::TempAppDir dir;
    const QString log = MakeLog(dir, 1);
    TDS ds = Record("2", "OK2");
    // Comments of the limit less 200 characters still make a line that fits.
    ds[dsComments] = QString(kMaxLogLineBytes - 200, 'c');
    const QByteArray fits = TLogFile::BuildLine(ds);
    // Each break becomes six stored characters, so kMaxLogLineBytes / 6 breaks alone come to
    // nearly the limit, and with the other fields the line is over it.
    ds[dsComments] = QString(kMaxLogLineBytes / 6, '\n');  // every break is stored as six characters
    EXPECT_THROW(TLogFile::BuildLine(ds), ERangeError);
    TLogFile file(log);
    EXPECT_THROW(file.AppendRecord(ds), ERangeError);
    EXPECT_EQ(testutil::ReadFile(log), kHeader + Line("1", "DL1ABC")) << "the log is unchanged";
    ds[dsComments] = QString(kMaxLogLineBytes - 200, 'c');
    file.AppendRecord(ds);
    // The record that fits is appended after the refused one, with nothing of that one in between.
    EXPECT_EQ(testutil::ReadFile(log), kHeader + Line("1", "DL1ABC") + fits + "\r\n");
}

TEST(LogFile, ReadAtAddressesRecordsByPosition) {
    testutil::TempAppDir dir;
    TLogFile log(MakeLog(dir, 5));
    TDS ds;
    struct Case { int n; bool found; const char* call; };
    // A position of 0 or below reads record 1; one past the last record and beyond says false and
    // leaves ds at its reset empty value.
    for (const Case& c : {Case{1, true, "DL1ABC"}, {0, true, "DL1ABC"}, {-3, true, "DL1ABC"},
                          {3, true, "DL3ABC"}, {5, true, "DL5ABC"}, {6, false, nullptr}, {100, false, nullptr}}) {
        ds = TDS();
        EXPECT_EQ(log.ReadAt(ds, c.n), c.found) << c.n;
        if (c.found) EXPECT_EQ(ds[dsCall], c.call) << c.n;
        else EXPECT_EQ(ds, TDS());
    }
    // The file is closed afterwards: it can be replaced at once.
    EXPECT_TRUE(QFile::remove(dir.file("test.log")));
}

TEST(LogFile, ReplaceRecordKeepsEveryOtherLineByteForByte) {
    testutil::TempAppDir dir;
    // An old line with LF only, and one with odd bytes, must come through unchanged.
    QByteArray data = kHeader + Line("1", "A1") + Line("2", "A2") + Line("3", "A3") + "4;x\xe4;y\n" + Line("5", "A5");
    dir.write("contest.log", data);
    TLogFile log(dir.file("contest.log"));
    TDS ds = Record("3", "NEW;CALL");
    ASSERT_TRUE(log.ReplaceRecord(ds, 3));
    // Only record 3 changes, and the separator in its new call is dropped; record 4 keeps its
    // bytes and gets CR LF as its line end.
    EXPECT_EQ(dir.read("contest.log"),
              kHeader + Line("1", "A1") + Line("2", "A2") + Line("3", "NEWCALL") + "4;x\xe4;y\r\n" + Line("5", "A5"));
    EXPECT_TRUE(dir.copies().isEmpty());
    // The last record can be replaced too, and ReadAt reads the new one back.
    ASSERT_TRUE(log.ReplaceRecord(Record("5", "LAST"), 5));
    ASSERT_TRUE(log.ReadAt(ds, 5));
    EXPECT_EQ(ds[dsCall], "LAST");
}

TEST(LogFile, ReplaceBeyondTheLastRecordChangesNothing) {
    testutil::TempAppDir dir;
    // The log's file name is the part of the path after its last "/".
    const QByteArray before = dir.read(QString(MakeLog(dir, 5)).section('/', -1));
    TLogFile log(dir.file("test.log"));
    EXPECT_FALSE(log.ReplaceRecord(Record("6", "X"), 6));
    EXPECT_EQ(dir.read("test.log"), before);
    EXPECT_TRUE(dir.copies().isEmpty());
}

TEST(LogFile, ReplaceCopyLiesBesideTheLog) {
    struct Case { const char* log; const char* copy; };
    // The table fixes the copy's name by example: a lower-case ".log" name gives ".tmp" from the
    // first dot of the file name on, an upper-case ".LOG" and a name without a dot get ".tmp"
    // added, and a dot in a folder name does not count.
    for (const Case& c : {Case{"/a/contest.log", "/a/contest.tmp"}, {"/a/dl.log.log", "/a/dl.tmp"},
                          {"/a/noext", "/a/noext.tmp"}, {"/x.logs/dl.LOG", "/x.logs/dl.LOG.tmp"},
                          {"/x.logs/dl.log", "/x.logs/dl.tmp"}})
        EXPECT_EQ(TLogFile::ReplaceCopyName(c.log), c.copy) << c.log;
}

TEST(LogFile, MissingFileIsAnIoErrorAndAppendCreatesNothing) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("missing.log"));
    TDS ds;
    EXPECT_THROW(log.OpenForRead(), EInOutError);
    // Reading, replacing and appending all throw EInOutError; the append's message names the file.
    EXPECT_THROW(log.ReadAt(ds, 1), EInOutError);
    EXPECT_THROW(log.ReplaceRecord(ds, 1), EInOutError);
    try {
        log.AppendRecord(ds);
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("missing.log"));
    }
    // The append makes no file at the missing name.
    EXPECT_FALSE(dir.exists("missing.log"));
    EXPECT_TRUE(dir.copies().isEmpty());
}

TEST(LogFile, FailedReplaceLeavesTheLogAsItWas) {
    testutil::TempAppDir dir;
    MakeLog(dir, 3);
    const QByteArray before = dir.read("test.log");
    // The copy cannot be written whole (a full disk).
    EXPECT_EQ(testutil::RunWithFileSizeLimit(rlim_t(before.size() / 2), [&] { TLogFile(dir.file("test.log")).ReplaceRecord(Record("2", "X"), 2); }),
              testutil::LimitedOutcome::IoError);
    EXPECT_EQ(dir.read("test.log"), before);
    EXPECT_TRUE(dir.copies().isEmpty());
}

// A last line without its line end once took the appended record into the same line: one
// line of 31 fields, and every later read stopped there with a range error.
TEST(LogFile, AppendEndsAnUnterminatedLastLineFirst) {
    testutil::TempAppDir dir;
    struct Case { const char* what; QByteArray before; QByteArray after; };
    const QByteArray rec = TLogFile::BuildLine(Record("1", "DL1A"));
    const QByteArray added = TLogFile::BuildLine(Record("2", "DL2B")) + "\r\n";
    const Case cases[] = {
        {"record without CR LF", kHeader + rec, kHeader + rec + "\r\n" + added},
        {"record cut between CR and LF", kHeader + rec + "\r", kHeader + rec + "\r\n" + added},
        {"record ended by LF alone", kHeader + rec + "\n", kHeader + rec + "\n" + added},
        {"header without CR LF", QByteArray(kLogHeader), kHeader + added},
        {"header-only log", kHeader, kHeader + added},
        {"empty file: the record takes line 1", QByteArray(), added},
    };
    for (const Case& c : cases) {
        dir.write("t.log", c.before);
        TLogFile log(dir.file("t.log"));
        log.AppendRecord(Record("2", "DL2B"));
        EXPECT_EQ(dir.read("t.log"), c.after) << c.what;
        // Each result must read without a range error.
        EXPECT_NO_THROW(testutil::ReadAllRecords(log)) << c.what;
    }
}

// On a 0-byte file the replace once wrote the record where the header belongs and said true.
TEST(LogFile, ReplaceOnAnEmptyFileChangesNothing) {
    testutil::TempAppDir dir;
    dir.write("empty.log", QByteArray());
    TLogFile log(dir.file("empty.log"));
    // A 0-byte file has no record 1, so the replace says false and writes nothing.
    EXPECT_FALSE(log.ReplaceRecord(Record("1", "X"), 1));
    EXPECT_EQ(dir.read("empty.log"), QByteArray());
    EXPECT_TRUE(dir.copies().isEmpty());
}

TEST(LogFile, SeveralObjectsSeeEachOthersChanges) {
    testutil::TempAppDir dir;
    // a and b work on the same path, and b reads record 3 that a has just appended.
    TLogFile a(MakeLog(dir, 2)), b(dir.file("test.log"));
    a.AppendRecord(Record("3", "NEW"));
    TDS ds;
    ASSERT_TRUE(b.ReadAt(ds, 3));
    EXPECT_EQ(ds[dsCall], "NEW");
}
