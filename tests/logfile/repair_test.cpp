/*
 * Tests for repairing a log. Most tests write records to a fresh log in a temporary folder, run
 * Repair and read the records back to check numbering, letter case, power, dates and times. A
 * value that cannot be read is replaced, and the original is added to the comments field after " /
 * ". FixedClock pins the clock, so a replaced date or time is always 15.12.2026 or 09:08:07. Other
 * tests check that a failed repair changes no byte, that leftover copies are removed, and that
 * appending records gives the same bytes as appending their lines.
 */
#include "logfile/LogAppend.h"
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include "testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Sets the clock for the object's lifetime and restores the real clock on destruction; the
// 15.12.2026 and 09:08:07 in the expectations come from here.
struct FixedClock {
    FixedClock() { SetClockForTesting(EncodeDate(2026, 12, 15) + EncodeTime(9, 8, 7)); }
    ~FixedClock() { SetClockForTesting(std::nullopt); }
};

// Date, time and power are readable, so the comments stay empty, while band, mode, call, DOK and
// locator are in the case that repair changes.
TDS Good() {
    TDS ds;
    ds[dsNr] = "7";
    ds[dsDate] = "01.01.2006";
    ds[dsUtc] = "12:34:56";
    ds[dsBand] = "20M";
    ds[dsMode] = "ssb";
    ds[dsCall] = "dl1abc/p";
    ds[dsDok] = "b23";
    ds[dsLocator] = "jo62qm";
    ds[dsTxPwr] = "100W";
    return ds;
}

// Writes the records, repairs the log and reads it back.
std::vector<TDS> Repaired(const testutil::TempAppDir& dir, const std::vector<TDS>& records) {
    // Without this, each call in the same folder would append to the previous case's records, and
    // RepairOne's check for exactly one record would fail.
    QFile::remove(dir.file("dl.log"));  // a new log is made only where none is
    TLogFile log(dir.file("dl.log"));
    log.CreateNew();
    for (const TDS& ds : records) log.AppendRecord(ds);
    log.Repair();
    return testutil::ReadAllRecords(log);
}

// Returns an empty record when none came back, so the caller never indexes an empty vector.
TDS RepairOne(const testutil::TempAppDir& dir, const TDS& ds) {
    const auto all = Repaired(dir, {ds});
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? TDS() : all[0];
}

}  // namespace

// The numbers 7, 7, 12 (a duplicate and a gap) become 1, 2, 3 in file order, and no copy of the
// log is left beside it.
TEST(Repair, RenumbersAndNormalisesCase) {
    testutil::TempAppDir dir;
    FixedClock clock;
    std::vector<TDS> in(3, Good());
    in[1][dsNr] = "7";
    in[2][dsNr] = "12";
    const auto out = Repaired(dir, in);
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[size_t(i)][dsNr], QString::number(i + 1));
    EXPECT_EQ(out[0][dsBand], "20m");
    EXPECT_EQ(out[0][dsMode], "SSB");
    EXPECT_EQ(out[0][dsCall], "DL1ABC/P");
    EXPECT_EQ(out[0][dsDok], "B23");
    EXPECT_EQ(out[0][dsLocator], "JO62QM");
    EXPECT_EQ(out[0][dsComments], "");
    EXPECT_TRUE(dir.copies().isEmpty());
}

// A missing or unreadable power becomes 1W, and a non-empty original goes to the comments in upper
// case; "0,5" without a unit is also replaced, while "5mW" becomes 0,005W and "1,5KW" becomes
// 1500W.
TEST(Repair, Power) {
    testutil::TempAppDir dir;
    FixedClock clock;
    struct Case { const char* in; const char* out; const char* comments; };
    const Case cases[] = {
        {"100", "100W", ""}, {"100w", "100W", ""}, {"", "1W", ""}, {"0,5", "1W", " / 0,5"},
        {"abc", "1W", " / ABC"}, {"5mW", "0,005W", ""}, {"1kW", "1000W", ""}, {"1,5KW", "1500W", ""},
        {"2,5W", "2,5W", ""},
    };
    // Each case gets its own log, so comments from earlier cases do not pile up.
    for (const Case& c : cases) {
        TDS ds = Good();
        ds[dsTxPwr] = c.in;
        const TDS r = RepairOne(dir, ds);
        EXPECT_EQ(r[dsTxPwr], c.out) << c.in;
        EXPECT_EQ(r[dsComments], c.comments) << c.in;
    }
}

// Dots are inserted after the second and fourth characters before a date is checked, which is why
// "gesendet" lands in the comments as "ge.se.ndet". An unreadable QSL date is emptied, while an
// unreadable log date or time takes the clock's value.
TEST(Repair, DatesAndTimes) {
    testutil::TempAppDir dir;
    FixedClock clock;
    struct Case { int field; const char* in; const char* out; const char* comments; };
    const Case cases[] = {
        {dsDate, "010106", "01.01.2006", ""},
        {dsDate, "01012006", "01.01.2006", ""},
        {dsDate, "1.1.2006", "01.01.2006", ""},
        {dsDate, "2006-01-01", "15.12.2026", " / 2006-01-01"},
        {dsDate, "311306", "15.12.2026", " / 31.13.06"},   // moved with the dots just added
        {dsQslIn, "02012006", "02.01.2006", ""},
        {dsQslOut, "", "", ""},
        {dsQslOut, "ja", "", " / ja"},
        {dsQslOut, "gesendet", "", " / ge.se.ndet"},
        {dsUtc, "1234", "12:34:00", ""},
        {dsUtc, "123456", "12:34:56", ""},
        {dsUtc, "12.34", "09:08:07", " / 12.34"},
        {dsUtc, "7", "07:00:00", ""},
    };
    for (const Case& c : cases) {
        TDS ds = Good();
        ds[c.field] = c.in;
        const TDS r = RepairOne(dir, ds);
        EXPECT_EQ(r[c.field], c.out) << c.in;
        EXPECT_EQ(r[dsComments], c.comments) << c.in;
    }
}

// The fields are set in a different order from their additions, which always follow power, date,
// QSL out, QSL in, UTC; the CRLF inside the comments survives.
TEST(Repair, AdditionsComeInTheirOrderAndLineBreaksStay) {
    testutil::TempAppDir dir;
    FixedClock clock;
    TDS ds = Good();
    ds[dsComments] = "Zeile 1\r\nZeile 2";
    ds[dsTxPwr] = "viel";
    ds[dsDate] = "gestern";
    ds[dsQslOut] = "x";
    ds[dsQslIn] = "y";
    ds[dsUtc] = "mittags";
    const TDS r = RepairOne(dir, ds);
    EXPECT_EQ(r[dsComments], "Zeile 1\r\nZeile 2 / VIEL / gestern / x / y / mittags");
}

// An empty log keeps exactly its header line and its CRLF.
TEST(Repair, HeaderOnlyLogStaysHeaderOnly) {
    testutil::TempAppDir dir;
    EXPECT_TRUE(Repaired(dir, {}).empty());
    EXPECT_EQ(dir.read("dl.log"), QByteArray(kLogHeader) + "\r\n");
}

// A power with no readable number before "KW" or "MW" once stopped the whole repair with a
// conversion error; it is an unreadable power like any other now, and the rest is repaired.
TEST(Repair, UnreadableNumberBeforeKwOrMwIsAnUnreadablePower) {
    testutil::TempAppDir dir;
    FixedClock clock;
    // The bad power sits in the middle record; the loop below confirms that both neighbours were
    // still repaired.
    for (const char* power : {"1.5KW", "KW", "1E400KW", "XMW", "1E306KW"}) {
        std::vector<TDS> in(3, Good());
        in[1][dsTxPwr] = power;
        const auto out = Repaired(dir, in);
        ASSERT_EQ(out.size(), 3u) << power;
        EXPECT_EQ(out[1][dsTxPwr], "1W") << power;
        EXPECT_EQ(out[1][dsComments], QString(" / ") + power) << power;
        for (const TDS& r : out) EXPECT_EQ(r[dsMode], "SSB") << power;
    }
}

TEST(Repair, ErrorsLeaveTheLogUnchanged) {
    testutil::TempAppDir dir;
    // Seventeen fields is more than a line may hold, so Repair throws ERangeError before it
    // changes any byte.
    dir.write("long.log", QByteArray(kLogHeader) + "\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n");
    TLogFile bad(dir.file("long.log"));
    EXPECT_THROW(bad.Repair(), ERangeError);
    EXPECT_EQ(dir.read("long.log"), QByteArray(kLogHeader) + "\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n");
}

TEST(Repair, RemovesAKilledRunsCopyAndNoOtherFile) {
    testutil::TempAppDir dir;
    // Only a name of this shape is taken as a killed run's copy; "dl.log.tmp" must stay untouched.
    dir.write("dl.log.~kivo-k1LLed.tmp", "old rubbish\r\n");
    dir.write("dl.log.tmp", "the operator's\r\n");
    const auto out = Repaired(dir, {Good()});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(dir.copies().isEmpty());
    EXPECT_EQ(dir.read("dl.log.tmp"), "the operator's\r\n");
}

// New records handed over one at a time give the log the same bytes as their lines appended:
// those already in repaired form skip the repair, all others go through it.
TEST(Repair, RecordsHandedOverGiveTheBytesOfTheirLinesAppended) {
    testutil::TempAppDir dir;
    FixedClock clock;
    TDS normal = Good();
    normal[dsBand] = "20m";
    normal[dsMode] = "SSB";
    normal[dsCall] = "DL1ABC/P";
    normal[dsDok] = "B23";
    normal[dsLocator] = "JO62QM";
    normal[dsName] = QString::fromUtf8("J\u00fcrgen");
    normal[dsComments] = "tnx #13#10 fer QSO";
    normal[dsQslOut] = "01.01.1901";
    std::vector<TDS> records;
    auto with = [&](int field, const QString& value) {
        TDS ds = normal;
        ds[field] = value;
        records.push_back(ds);
    };
    records.push_back(normal);
    records.push_back(Good());  // every mapped field in the wrong case
    // The values cover readable, unreadable and borderline forms, so that both the repaired and
    // the skipped paths are taken.
    for (const char* pwr : {"100", "W", "5KW", "1,5MW", "2,5W", "100w", ""}) with(dsTxPwr, pwr);
    for (const char* date : {"29.02.2024", "29.02.2023", "31.04.2026", "01.01.0000", "1.1.2026", "01012026", "",
                             "00.01.2026", "31.12.9999", "aa.bb.cccc"})
        with(dsDate, date);
    for (const char* date : {"01.13.2026", "15.12.2026", "x"}) with(dsQslIn, date);
    for (const char* utc : {"23:59:59", "24:00:00", "12:60:00", "12:00:60", "1200", "12:00", " 12:00:00", ""})
        with(dsUtc, utc);
    for (const QString& call : {QString("dl1abc"), QString::fromUtf8("D\u00c41AB"), QString("DL;1AB"), QString("DL\t1AB")})
        with(dsCall, call);
    with(dsBand, "20M");
    with(dsComments, "line\r\nbreak");
    with(dsComments, "lone\rbreak");
    with(dsComments, QString::fromUtf8("\u20ac and \u0080 and \u0160"));
    with(dsQth, QString(1, QChar(0)) + "x");
    with(dsQth, QString::fromUtf8("\u0101"));  // no character of the code page: "?"
    with(dsName, QString(200, 'x'));

    QByteArray lines;
    // Each record's line is built with BuildLine and ended with CRLF, giving the bytes the
    // line-based append is fed.
    for (const TDS& ds : records) lines += TLogFile::BuildLine(ds) + "\r\n";
    // Runs once without a log and once with a log that already holds one Good() line.
    for (const bool existing : {false, true}) {
        for (const char* name : {"lines.log", "records.log"}) {
            QFile::remove(dir.file(name));
            if (existing) dir.write(name, QByteArray(kLogHeader) + "\r\n" + TLogFile::BuildLine(Good()) + "\r\n");
        }
        TLogFile byLines(dir.file("lines.log"));
        AppendAndRepair(byLines, lines);
        size_t next = 0;
        TLogFile byRecords(dir.file("records.log"));
        // Hands over one record per call and returns false once all have been given.
        AppendAndRepair(byRecords, [&](TDS& ds) {
            if (next == records.size()) return false;
            ds = records[next++];
            return true;
        });
        EXPECT_EQ(dir.read("records.log"), dir.read("lines.log")) << "existing log: " << existing;
    }
    // A record too long for a line is refused as an appended line would be: the log as it was.
    TDS tooLong = normal;
    // The comments alone reach kMaxLogLineBytes; with the other fields added, the line is longer
    // than the limit.
    tooLong[dsComments] = QString(int(kMaxLogLineBytes), 'x');
    const QByteArray before = dir.read("records.log");
    TLogFile log(dir.file("records.log"));
    bool given = false;
    // The comma expression fills ds, marks it given and yields true on the first call only; every
    // later call returns false.
    EXPECT_THROW(AppendAndRepair(log, [&](TDS& ds) { return !given && (ds = tooLong, given = true); }), ERangeError);
    EXPECT_EQ(dir.read("records.log"), before);
    EXPECT_TRUE(dir.copies().isEmpty());
}
