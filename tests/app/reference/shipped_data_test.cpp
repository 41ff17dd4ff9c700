// The reference data that the build puts into the program folder, checked against the country
// file it comes from and the contest call list.
#include "app/reference/DxccAccess.h"
#include "app/reference/DstRules.h"
#include "ctyfile.h"

#include "logfile/vru.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"
#include "support/testutil.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cstring>

namespace {

// The build's program folder with a trailing slash; file names are appended to it directly, so the
// slash must stay.
const QString kBin = QStringLiteral(KIVO_BIN_DIR "/");

// The country file is parsed once per suite into a heap vector that all tests share. Before each
// test the application path points at the build folder and the lookup cache is cleared, so every
// lookup reads the shipped files afresh and no test sees data cached by another.
class ShippedData : public ::testing::Test {
protected:
    // The shared vector comes from the country file named by KIVO_CTY_FILE, read by the test
    // helper rather than by the code under test.
    static void SetUpTestSuite() { entities = new std::vector<cty::Entity>(cty::ReadCtyCsv(KIVO_CTY_FILE)); }
    static void TearDownTestSuite() {
        delete entities;
        entities = nullptr;
    }
    // The path is set before the cache is cleared, so the next lookup reads from the build folder
    // and not from files cached earlier.
    void SetUp() override {
        SetAppPathForTesting(kBin);
        dxcc::ResetCache();
    }
    // The path is emptied and the cache cleared again, so suites run later do not find the shipped
    // data still cached.
    void TearDown() override {
        SetAppPathForTesting(QString());
        dxcc::ResetCache();
    }
    // Deleted and set to null in TearDownTestSuite, so it is only valid while this suite runs.
    static std::vector<cty::Entity>* entities;
};
std::vector<cty::Entity>* ShippedData::entities = nullptr;

// Each call is checked three ways: the entity from the full lookup, the name from the short
// lookup, and the ranking against the ARRL number that the country file gives. Lower case and
// prefixes or suffixes around a foreign call are included.
TEST_F(ShippedData, RealCallsNameTheCountryFilesEntity) {
    // An independent reference: the resolver built from the parsed country file, not from the
    // shipped CSV and INI.
    const cty::Resolver truth(*entities);
    struct Case { const char* call; const char* entity; };
    const Case cases[] = {
        {"DL1ABC", "Fed. Rep. of Germany"},
        {"dl1abc", "Fed. Rep. of Germany"},
        {"DL1ABC/P", "Fed. Rep. of Germany"},  // a portable suffix
        {"W1AW", "United States"},
        {"K1ABC/MM", "United States"},
        {"N0AX", "United States"},           // one-letter prefixes reach the file as two characters
        {"G4ABC", "England"},
        {"F/DL1ABC", "France"},
        {"JA1XYZ", "Japan"},
        {"KC4USV", "Antarctica"},
        {"DP0GVN", "Antarctica"},            // an exact call of the country file
        {"VP8DXU", "Falkland Islands"},
        {"EA8/DL1ABC", "Canary Islands"},
        {"KH6HI", "Hawaii"},
        {"UA9ABC", "Asiatic Russia"},
        {"R1FJL", "Franz Josef Land"},
        {"IT9ABC", "Italy"},                 // Sicily counts for Italy
        {"GM/DL1ABC", "Scotland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TDxccInfo info;
        DxccLookupInfo(c.call, info);
        EXPECT_EQ(info.Entity, c.entity);
        EXPECT_EQ(DxccLookupName(c.call), c.entity);
        EXPECT_EQ(info.Ranking, truth.Arrl(c.call));  // the ARRL entity number
    }
    // A call that matches no prefix gives an empty name rather than a guess.
    EXPECT_EQ(DxccLookupName("QQ0ZZZ/P"), "");
}

// Only a share of agreement is required, because a few calls of the list may resolve differently
// from the country file.
TEST_F(ShippedData, CallListAgreesWithTheCountryFile) {
    const QStringList calls = cty::ReadCallList(KIVO_CALL_LIST);
    // Stops the test before the share is computed, so an empty or truncated list cannot pass or
    // divide by zero.
    ASSERT_GT(calls.size(), 50000);
    const cty::Resolver truth(*entities);
    qsizetype same = 0;
    for (const QString& call : calls) {
        TDxccInfo info;
        DxccLookupInfo(call, info);
        // An empty entity is mapped to -1, so a call with no entity counts as agreeing only when
        // the resolver's number is -1 too.
        if ((info.Entity.isEmpty() ? -1 : info.Ranking) == truth.Arrl(call)) ++same;
    }
    // Percent of calls that agree: for example, 49,800 of 50,000 gives 99.6, which passes the 99.5
    // limit.
    const double share = 100.0 * double(same) / double(calls.size());
    // Printed whether or not the test passes. The casts to long long match %lld whatever width
    // qsizetype has.
    std::printf("DXCC entity as the country file gives it: %lld of %lld calls, %.3f %%\n", (long long)same,
                (long long)calls.size(), share);
    EXPECT_GE(share, 99.5);
}

TEST_F(ShippedData, CsvHasTheLayoutTheLookupsRead) {
    const QByteArray bytes = testutil::ReadFile(kBin + "DXCC.csv");
    // The file must end with CR LF, and the counts being equal means every LF belongs to a CR LF,
    // so no line ends with a bare LF.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // Splitting at the final CR LF leaves an empty last element, which removeLast drops. FromAnsi
    // decodes the file's 8-bit bytes.
    QStringList lines = platform::FromAnsi(bytes).split("\r\n");
    lines.removeLast();
    ASSERT_EQ(lines.size(), 341);  // the header and the 340 DXCC entities
    // A rule field is either empty or "Beginn:" or "Ende:" followed by an ordinal, a weekday, and
    // either a month or a day count before a month.
    const QRegularExpression rule("^(|(Beginn|Ende): ((Erster|Zweiter|Dritter|Letzter) (Sonntag|Samstag|Freitag|Donnerstag) "
                                  "(im [A-Za-z]+|nach dem \\d+\\. [A-Za-z]+)))$");
    // A time field is either empty or HH:MM.
    const QRegularExpression time("^(|\\d\\d:\\d\\d)$");
    int withDst = 0;
    // Starts at 1 to skip the header. The check on field 0 requires the entities to be numbered 1,
    // 2, 3 and so on without gaps.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = dxcc::SplitFields(lines[i]);
        SCOPED_TRACE(lines[i].left(60).toStdString());
        // An assertion, so the field indexes up to 17 used below are always in range.
        ASSERT_GE(f.size(), 18);
        EXPECT_EQ(f[0], QString::number(i));
        int n;
        double v;
        EXPECT_TRUE(platform::TryStrToInt(f[3], n));
        // The streamed k names the failing field's index in the message.
        for (int k : {5, 6, 11, 12}) EXPECT_TRUE(platform::TryStrToFloat(f[k], v)) << k;
        EXPECT_TRUE(rule.match(f[15]).hasMatch());
        EXPECT_TRUE(rule.match(f[16]).hasMatch());
        // When a start rule is present it is always the "Beginn" rule, and by the next checks a
        // start time is present exactly when the start rule is.
        EXPECT_TRUE(f[15].isEmpty() || f[15].startsWith("Beginn: "));
        EXPECT_TRUE(time.match(f[13]).hasMatch() && time.match(f[14]).hasMatch());
        EXPECT_EQ(f[15].isEmpty(), f[13].isEmpty());
        EXPECT_FALSE(f[17].isEmpty());
        if (!f[15].isEmpty()) ++withDst;
    }
    EXPECT_GT(withDst, 60);

    // The spot checks below show how CSV fields land in TDxccInfo: position, offsets, rules with
    // their UTC times, and zone names.
    TDxccInfo dl;
    DxccLookupInfo("DL1ABC", dl);
    EXPECT_EQ(dl.MainPrefix, "DL");
    EXPECT_EQ(dl.Continent, "EU");
    EXPECT_EQ(dl.Zones, "CQ 14, ITU 28");
    EXPECT_DOUBLE_EQ(dl.Longitude, 10);  // east positive
    EXPECT_DOUBLE_EQ(dl.Latitude, 51);
    EXPECT_DOUBLE_EQ(dl.UtcOffset, 1);   // local minus UTC
    EXPECT_DOUBLE_EQ(dl.DstOffset, 1);
    EXPECT_EQ(dl.DstRuleA, "Beginn: Letzter Sonntag im Maerz");
    EXPECT_EQ(dl.DstRuleB, "Ende: Letzter Sonntag im Oktober");
    EXPECT_EQ(dl.DstTimeA, "01:00");
    EXPECT_EQ(dl.StdZoneName2, "MEZ");
    EXPECT_EQ(dl.DaylightZoneName1, "Mitteleuropäische Sommerzeit");

    TDxccInfo w;
    DxccLookupInfo("W1AW", w);
    EXPECT_DOUBLE_EQ(w.Longitude, -91.87);
    EXPECT_DOUBLE_EQ(w.UtcOffset, -5);
    EXPECT_EQ(w.DstRuleA, "Beginn: Zweiter Sonntag im Maerz");
    EXPECT_EQ(w.DstTimeA, "07:00");  // 02:00 local standard time
    EXPECT_EQ(w.DstTimeB, "06:00");  // 02:00 local summer time

    TDxccInfo ja;
    DxccLookupInfo("JA1XYZ", ja);
    // Japan has no daylight saving, so both rules are empty and only the standard zone name is
    // filled.
    EXPECT_TRUE(ja.DstRuleA.isEmpty() && ja.DstRuleB.isEmpty());
    EXPECT_EQ(ja.StdZoneName2, "UTC+9");
    EXPECT_DOUBLE_EQ(ja.UtcOffset, 9);
}

// The moment (UTC) a daylight-saving rule of the shipped data names in a year, read by the
// DXCC information window's reader.
platform::TDateTime RuleMoment(const QString& rule, const QString& time, int year) {
    // Uses EXPECT rather than ASSERT, so a rule that yields no moment still returns r.moment and
    // the caller's date check fails as well.
    const dst::RuleResult r = dst::EvaluateRule(rule, time, year);
    EXPECT_EQ(r.kind, dst::RuleResult::Moment) << rule.toStdString();
    return r.moment;
}

// Each case pins the UTC start and end of 2026. Southern entities end their summer in April and
// start it again later in the same year.
TEST_F(ShippedData, DaylightSavingRulesNameTheRightDays) {
    struct Case { const char* call; const char* start; const char* end; };
    const Case cases[] = {  // 2026, UTC
        {"DL1ABC", "29.03.2026 01:00", "25.10.2026 01:00"},
        {"W1AW", "08.03.2026 07:00", "01.11.2026 06:00"},
        {"VK2ABC", "03.10.2026 16:00", "04.04.2026 16:00"},  // 02:00 and 03:00 local on Sundays
        {"ZL1ABC", "26.09.2026 14:00", "04.04.2026 14:00"},
        {"CE3ABC", "06.09.2026 04:00", "05.04.2026 03:00"},
        {"4X1ABC", "27.03.2026 00:00", "24.10.2026 23:00"},
        {"SU1ABC", "23.04.2026 22:00", "29.10.2026 21:00"},
        {"ZP5ABC", "04.10.2026 04:00", "22.03.2026 03:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TDxccInfo i;
        DxccLookupInfo(c.call, i);
        // In the format, "mm" is the month and "nn" the minutes.
        EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", RuleMoment(i.DstRuleA, i.DstTimeA, 2026)), c.start);
        EXPECT_EQ(platform::FormatDateTime("dd.mm.yyyy hh:nn", RuleMoment(i.DstRuleB, i.DstTimeB, 2026)), c.end);
    }
    // Every rule of the file gives a day in the years to come, and summer lasts 5 to 8 months.
    QStringList lines = platform::FromAnsi(testutil::ReadFile(kBin + "DXCC.csv")).split("\r\n");
    // Skips the header and the empty piece after the final CR LF.
    for (int n = 1; n < lines.size() - 1; ++n) {
        const QStringList f = dxcc::SplitFields(lines[n]);
        // Entities without a start rule have no daylight saving and are skipped.
        if (f[15].isEmpty()) continue;
        SCOPED_TRACE(lines[n].left(40).toStdString());
        for (int year = 2024; year <= 2032; ++year) {
            const double a = RuleMoment(f[15], f[13], year), b = RuleMoment(f[16], f[14], year);
            // Moments count in days. When the end comes first, as in the south, the summer wraps
            // the year end: for VK2 in 2026, a - b is 182 days, which gives 365 - 182 = 183.
            const double summer = a < b ? b - a : 365 - (a - b);
            EXPECT_GT(summer, 150);
            EXPECT_LT(summer, 245);
        }
    }
}

// The INI is rebuilt from the shipped CSV in a temporary folder and compared byte for byte, so
// order and line ends must match the shipped file too.
TEST_F(ShippedData, IniIsWhatTheBuilderMakesOfTheCsv) {
    testutil::TempAppDir app;
    app.write("DXCC.csv", testutil::ReadFile(kBin + "DXCC.csv"));
    CreateDxccIni();
    EXPECT_TRUE(app.read("DXCC.ini") == testutil::ReadFile(kBin + "DXCC.ini"));
}

// The cached lookup and the reader that parses the files on every call must agree on these fields
// for a call with a suffix and for the two other calls.
TEST_F(ShippedData, CacheAndReadingEveryTimeAgree) {
    // Reading the real files on every call is slow: a handful of calls.
    for (const char* call : {"W1AW/4", "3D2CR", "ZZ9ZZZ"}) {
        SCOPED_TRACE(call);
        TDxccInfo a, b;
        DxccLookupInfo(call, a);
        dxcc::LookupInfoUncached(call, b);
        EXPECT_EQ(a.Entity, b.Entity);
        EXPECT_EQ(a.Prefix, b.Prefix);
        EXPECT_EQ(a.DxccNumber, b.DxccNumber);
        EXPECT_EQ(a.Longitude, b.Longitude);
        EXPECT_EQ(a.DstRuleB, b.DstRuleB);
    }
}

// A plain test with no fixture: DOK.ini is read by its full path, and the application path is not
// set.
TEST(ShippedDok, ChaptersDistrictsAndWebsites) {
    const QByteArray bytes = testutil::ReadFile(kBin + "DOK.ini");
    EXPECT_TRUE(bytes.contains("P=W\xfcrttemberg\r\n"));  // Windows-1252, CR LF
    const platform::TMemIniFile ini(kBin + "DOK.ini");
    EXPECT_EQ(ini.ReadString("OV", "A01", ""), "Konstanz");
    // The lower-case key "a04" finds the entry, so key lookup here ignores case.
    EXPECT_EQ(ini.ReadString("OV", "a04", ""), "Bühl");
    EXPECT_EQ(ini.ReadString("OV", "Z73", "-"), "-");  // dissolved chapters stay out
    EXPECT_EQ(ini.ReadString("OV", "A38", "-"), "-");
    EXPECT_EQ(ini.ReadString("OV", "D22", ""), "Soziale Medien");
    EXPECT_GT(ini.ReadSection("OV").size(), 1000);
    EXPECT_EQ(ini.ReadSection("Distrikt").size(), 25);
    EXPECT_EQ(ini.ReadString("Distrikt", "A", ""), "Baden");
    EXPECT_EQ(ini.ReadString("Distrikt", "Z", ""), "VFDB");
    EXPECT_EQ(ini.ReadString("Website", "F", ""), "https://www.darc.de/der-club/distrikte/f/");
    // District Z has a name but no website entry.
    EXPECT_FALSE(ini.ValueExists("Website", "Z"));
    EXPECT_TRUE(QFile::exists(kBin + "COUNTRY-FILE-LICENSE.txt"));
}

}  // namespace
