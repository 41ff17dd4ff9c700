#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include "testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct FixedClock {
    FixedClock() { SetClockForTesting(EncodeDate(2026, 12, 15) + EncodeTime(9, 8, 7)); }
    ~FixedClock() { SetClockForTesting(std::nullopt); }
};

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
    QFile::remove(dir.file("dl.log"));  // a new log is made only where none is
    TLogFile log(dir.file("dl.log"));
    log.CreateNew();
    for (const TDS& ds : records) log.AppendRecord(ds);
    log.Repair();
    return testutil::ReadAllRecords(log);
}

TDS RepairOne(const testutil::TempAppDir& dir, const TDS& ds) {
    const auto all = Repaired(dir, {ds});
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? TDS() : all[0];
}

}  // namespace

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

TEST(Repair, Power) {
    testutil::TempAppDir dir;
    FixedClock clock;
    struct Case { const char* in; const char* out; const char* comments; };
    const Case cases[] = {
        {"100", "100W", ""}, {"100w", "100W", ""}, {"", "1W", ""}, {"0,5", "1W", " / 0,5"},
        {"abc", "1W", " / ABC"}, {"5mW", "0,005W", ""}, {"1kW", "1000W", ""}, {"1,5KW", "1500W", ""},
        {"2,5W", "2,5W", ""},
    };
    for (const Case& c : cases) {
        TDS ds = Good();
        ds[dsTxPwr] = c.in;
        const TDS r = RepairOne(dir, ds);
        EXPECT_EQ(r[dsTxPwr], c.out) << c.in;
        EXPECT_EQ(r[dsComments], c.comments) << c.in;
    }
}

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
    dir.write("long.log", QByteArray(kLogHeader) + "\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n");
    TLogFile bad(dir.file("long.log"));
    EXPECT_THROW(bad.Repair(), ERangeError);
    EXPECT_EQ(dir.read("long.log"), QByteArray(kLogHeader) + "\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n");
}

TEST(Repair, RemovesAKilledRunsCopyAndNoOtherFile) {
    testutil::TempAppDir dir;
    dir.write("dl.log.~kivo-k1LLed.tmp", "old rubbish\r\n");
    dir.write("dl.log.tmp", "the operator's\r\n");
    const auto out = Repaired(dir, {Good()});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(dir.copies().isEmpty());
    EXPECT_EQ(dir.read("dl.log.tmp"), "the operator's\r\n");
}
