/*
 * Tests for the reference table, which is built from the open log and four reference log paths,
 * and for the helpers around it. The helpers are the base call taken from a call with a suffix,
 * the filter by call beginning, DOK and locator, the search for the first record with an equal
 * base call, the cache of reference logs, and an open log given as bytes in memory. Each fixture
 * writes its logs through TLogFile into a temporary application directory, so the lines have the
 * format the reader expects.
 */
#include "app/logic/reflogs.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The cases show two steps, each run once. First a trailing slash is dropped. Then one suffix of
// one or two characters after the last slash is dropped, while a part of three characters stays.
// So "QQ0ZZZ/P/" loses both the slash and "/P", but "QQ0ZZZ/P/MM" keeps "/P". A prefix before a
// slash stays, lower case is raised, and a call that is only a slash or a short suffix gives empty
// text.
TEST(RefLogs, ExtractCallRunsEachStepOnceInItsOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"QQ0ZZZ/P", "QQ0ZZZ"},   {"QQ0ZZZ/MM", "QQ0ZZZ"},     {"QQ0ZZZ/", "QQ0ZZZ"},
        {"QQ0ZZZ/P/", "QQ0ZZZ"},  {"EA/QQ0ZZZ", "EA/QQ0ZZZ"},  {"QQ0ZZZ/QRP", "QQ0ZZZ/QRP"},
        {"QQ0ZZZ/P/MM", "QQ0ZZZ/P"}, {"qq0zzz", "QQ0ZZZ"},     {"", ""},
        {"/", ""},                {"/P", ""},                  {"P/MM", "P"},
    };
    for (const auto& [call, base] : cases) EXPECT_EQ(ExtractCall(call), base) << call;
}

// A number of zero leaves column 0 empty, as entries taken from reference logs have it, so a Rec
// built with zero can be compared whole with such an entry.
TDS Rec(int nr, const QString& call, const QString& dok = QString(), const QString& loc = QString(),
        const QString& name = QString()) {
    TDS ds;
    ds[dsNr] = nr ? QString::number(nr) : QString();
    ds[dsDate] = "01.05.2024";
    ds[dsUtc] = "10:00:00";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsDok] = dok;
    ds[dsName] = name;
    ds[dsLocator] = loc;
    ds[dsTxPwr] = "100W";
    return ds;
}

class RefTableTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    // Creates the file anew, appends each record in order and returns the path, ready to pass to
    // BuildRefTable.
    QString Log(const QString& name, const std::vector<TDS>& records) {
        TLogFile log(dir.file(name));
        log.CreateNew();
        for (const TDS& ds : records) log.AppendRecord(ds);
        return dir.file(name);
    }
    // Filter results are entry indices into the table, so they are mapped to the calls as stored,
    // with their original case and suffixes.
    std::vector<QString> Calls(const TRefTable& t, const std::vector<int>& shown) {
        std::vector<QString> calls;
        for (int i : shown) calls.push_back(t.Entry(i)[dsCall]);
        return calls;
    }
};

// Six entries result: the two open-log records come first, then the reference logs in the order
// named, with the missing file and the empty path passed over without error. The call filter
// matches base calls by their beginning, case aside, and drops a suffix from the search text
// first. The DOK matches by beginning with case kept, so "B0" finds B01 and B02 but "b01" finds
// nothing. The locator also matches by beginning.
TEST_F(RefTableTest, OpenLogFirstThenReferenceLogsNarrowedByCallDokAndLocator) {
    const QString open = Log("open.log", {Rec(1, "QQ1AA", "B01", "JO31AB"), Rec(2, "DL1X")});
    const QString ref1 = Log("ref1.log", {Rec(1, "qq1aa/p", "B02", "JO31CD", "Hans"), Rec(2, "QQ2BB", "", "JN58")});
    const QString ref3 = Log("ref3.log", {Rec(1, "EA/QQ1AA"), Rec(2, "QQ1ABC/MM", "B01")});
    TRefTable t;
    BuildRefTable(t, open, {ref1, dir.file("missing.log"), ref3, QString()});
    ASSERT_EQ(t.Count(), 6);
    // Entries of the open log keep their number, the others have column 0 empty.
    EXPECT_EQ(t.Entry(0)[dsNr], "1");
    EXPECT_EQ(t.Entry(2)[dsNr], "");
    EXPECT_EQ(t.Entry(2), [] { TDS d = Rec(0, "qq1aa/p", "B02", "JO31CD", "Hans"); return d; }());

    EXPECT_EQ(Calls(t, t.Filter("Q", "", "")), (std::vector<QString>{"QQ1AA", "qq1aa/p", "QQ2BB", "QQ1ABC/MM"}));
    EXPECT_EQ(Calls(t, t.Filter("qq1a", "", "")), (std::vector<QString>{"QQ1AA", "qq1aa/p", "QQ1ABC/MM"}));
    EXPECT_EQ(Calls(t, t.Filter("QQ1AA/P", "", "")), (std::vector<QString>{"QQ1AA", "qq1aa/p"}));
    EXPECT_EQ(Calls(t, t.Filter("QQ1A", "B0", "")), (std::vector<QString>{"QQ1AA", "qq1aa/p", "QQ1ABC/MM"}));
    EXPECT_EQ(Calls(t, t.Filter("QQ1A", "B01", "")), (std::vector<QString>{"QQ1AA", "QQ1ABC/MM"}));
    EXPECT_EQ(Calls(t, t.Filter("QQ1A", "b01", "")), (std::vector<QString>{}));  // DOK exact
    EXPECT_EQ(Calls(t, t.Filter("Q", "", "JO31")), (std::vector<QString>{"QQ1AA", "qq1aa/p"}));
    EXPECT_EQ(Calls(t, t.Filter("Q", "", "JO31C")), (std::vector<QString>{"qq1aa/p"}));
    EXPECT_EQ(Calls(t, t.Filter("EA", "", "")), (std::vector<QString>{"EA/QQ1AA"}));
    EXPECT_EQ(Calls(t, t.Filter("Q\u20ac", "", "")), (std::vector<QString>{}));
    EXPECT_EQ(Calls(t, t.Filter("Q", "\u4e00", "")), (std::vector<QString>{}));  // no file can hold it
}

// Naming the open log again as a reference log adds nothing, so the count stays at two, not six.
// With no open log, the same file named as a reference log counts once, and its entries lose their
// numbers as reference entries do.
TEST_F(RefTableTest, TheOpenLogAsAReferenceLogIsNotShownTwice) {
    const QString open = Log("open.log", {Rec(1, "QQ1AA"), Rec(2, "QQ1AA")});
    TRefTable t;
    BuildRefTable(t, open, {open, open, QString(), QString()});
    EXPECT_EQ(t.Count(), 2);
    BuildRefTable(t, QString(), {open, QString(), QString(), QString()});
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Entry(0)[dsNr], "");
}

// Logs holding only a header give an empty table and an empty filter result. A malformed line
// throws ERangeError, and a missing open log throws EInOutError, whereas a missing reference log
// is passed over.
TEST_F(RefTableTest, EmptyLogsGiveAnEmptyTableAndBadLinesAnError) {
    TRefTable t;
    BuildRefTable(t, Log("open.log", {}), {Log("e.log", {}), QString(), QString(), QString()});
    EXPECT_TRUE(t.Empty());
    EXPECT_TRUE(t.Filter("Q", "", "").empty());

    dir.write("bad.log", QByteArray(kLogHeader) + "\r\n1;a\r\n" + QByteArray(17, ';') + "\r\n");
    EXPECT_THROW(BuildRefTable(t, dir.file("bad.log"), {}), platform::ERangeError);
    EXPECT_THROW(BuildRefTable(t, dir.file("gone.log"), {}), platform::EInOutError);
}

// The base calls must be equal, case aside. The open log is searched first, then each reference
// path in order, skipping a missing file and an empty path. The first match wins, so "QQ3CC" finds
// the ref2 record with the /MM suffix before the ref4 one.
TEST_F(RefTableTest, FirstByBaseCallSearchesTheOpenLogThenTheReferenceLogsInTurn) {
    const QString open = Log("open.log", {Rec(1, "DL1X", "A01"), Rec(2, "QQ1AA/P", "B01", "", "Open")});
    const QString ref2 = Log("ref2.log", {Rec(1, "QQ2BB", "C01", "", "Ref2"), Rec(2, "QQ3CC/MM", "D01", "", "First")});
    const QString ref4 = Log("ref4.log", {Rec(1, "QQ3CC", "E01", "", "Later")});
    const RefLogPaths refs{dir.file("none.log"), ref2, QString(), ref4};
    // Gives the name field of the found record, or "-" when nothing matches.
    auto name = [&](const char* call) {
        const auto found = FindFirstByBaseCall(open, refs, call);
        return found ? (*found)[dsName] : QString("-");
    };
    EXPECT_EQ(name("qq1aa"), "Open");
    EXPECT_EQ(name("QQ2BB/P"), "Ref2");
    EXPECT_EQ(name("QQ3CC"), "First");
    EXPECT_EQ(name("QQ3C"), "-");   // equal, not a beginning
    EXPECT_EQ(name("QQ9ZZ"), "-");
}

// Get returns the same value again while the file is unchanged. An append by another writer and a
// rewrite of the same length are both read: "QQ2BB" becoming "QQ3CC" keeps the size, so size alone
// cannot show the change. A deleted file yields no entries, and KeepOnly with only empty paths
// empties the cache.
TEST_F(RefTableTest, TheCacheKeepsALogUntilItsFileChanges) {
    const QString open = Log("open.log", {Rec(1, "DL1X")});
    const QString ref = Log("ref.log", {Rec(1, "QQ1AA", "B01")});
    const RefLogPaths refs{ref, dir.file("none.log"), QString(), QString()};
    TRefLogCache cache;
    // Each call builds a fresh table, so only the cache carries state from one call to the next.
    auto calls = [&] {
        TRefTable t;
        BuildRefTable(t, cache, open, nullptr, QByteArray(), refs);
        return Calls(t, t.Filter("Q", "", ""));
    };
    QThread::msleep(150);  // past the time tick in which a rewrite may keep the file's stamp
    EXPECT_EQ(calls(), (std::vector<QString>{"QQ1AA"}));
    const auto first = cache.Get(ref);
    EXPECT_EQ(cache.Get(ref), first) << "read again though its file did not change";

    // A QSO added by another program, and a rewrite of the same size: both are read.
    TLogFile(ref).AppendRecord(Rec(2, "QQ2BB"));
    EXPECT_EQ(calls(), (std::vector<QString>{"QQ1AA", "QQ2BB"}));
    QByteArray text = dir.read("ref.log");
    text.replace("QQ2BB", "QQ3CC");
    dir.write("ref.log", text);
    EXPECT_EQ(calls(), (std::vector<QString>{"QQ1AA", "QQ3CC"}));

    // A log that is gone is passed over; one no longer named is forgotten.
    QFile::remove(ref);
    EXPECT_EQ(calls(), (std::vector<QString>{}));
    cache.KeepOnly({QString(), QString(), QString(), QString()});
    EXPECT_EQ(cache.Size(), 0);
}

// The open log comes as bytes: each AddOuterLine takes one row's offset in rows and its text. The
// file at the given path is never written, yet three entries result. OpenLogPosition gives a
// one-based record number for an open-log entry and 0 for a reference entry, and the reference
// log's entry lies in block 1.
TEST_F(RefTableTest, TheOpenLogPartLiesInTheBytesOfItsRows) {
    const QByteArray rows = "1;01.05.2024;10:00:00;20m;SSB;qq1aa/p;;;;Hans;;;;;;2;01.05.2024;10:00:00;20m;SSB;DL1X;;;;;;;;;;";
    auto part = std::make_shared<TRefLogPart>();
    part->AddOuterLine(0, std::string_view(rows.constData(), 52));
    part->AddOuterLine(53, std::string_view(rows.constData() + 53, size_t(rows.size() - 53)));
    const QString ref = Log("ref.log", {Rec(1, "QQ1AB")});
    TRefLogCache cache;
    TRefTable t;
    BuildRefTable(t, cache, dir.file("open.log"), part, rows, {ref, QString(), QString(), QString()});
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(Calls(t, t.Filter("QQ1A", "", "")), (std::vector<QString>{"qq1aa/p", "QQ1AB"}));
    EXPECT_EQ(t.Entry(0)[dsName], "Hans");
    EXPECT_EQ(t.OpenLogPosition(1), 2);
    EXPECT_EQ(t.OpenLogPosition(2), 0);
    EXPECT_EQ(t.BlockOf(2), 1);
    EXPECT_EQ(t.Entry(2)[dsNr], "");
}

}  // namespace
