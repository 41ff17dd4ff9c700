// Daylight-saving rules and the local time of an entity.
#include "app/reference/DstRules.h"
#include "app/reference/DxccAccess.h"

#include "platform/exceptions.h"
#include "platform/sysutils.h"
#include "testutil.h"

#include <gtest/gtest.h>

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;

namespace {

// Formats a Moment result as day.month.year hour:minute in the platform's format letters (nn is
// minutes) and any other kind as "-", so a wrong kind shows up in the failure message.
QString Moment(const dst::RuleResult& r) {
    return r.kind == dst::RuleResult::Moment ? platform::FormatDateTime("dd.mm.yyyy hh:nn", r.moment) : QString("-");
}

TEST(DstRule, FindsTheDayOfEachForm) {
    // begins is expected true only for rules starting with "Beginn"; the "Sommerzeit:" case shows
    // that any other prefix gives false.
    struct Case { const char* rule; const char* time; int year; const char* want; bool begins; };
    const Case cases[] = {
        {"Beginn: Letzter Sonntag im Maerz", "01:00", 2026, "29.03.2026 01:00", true},
        {"Ende: Letzter Sonntag im Oktober", "01:00", 2026, "25.10.2026 01:00", false},
        // 1 April 2018 is a Sunday: the count of the month form begins with the first itself.
        {"Beginn: Erster Sonntag im April", "02:00", 2018, "01.04.2018 02:00", true},
        // 15 October 2023 is a Sunday: the form after a date begins with the day after it.
        {"Ende: Erster Sonntag nach dem 15. Oktober", "03:00", 2023, "22.10.2023 03:00", false},
        {"Beginn: Zweiter Sonntag im Maerz", "07:00", 2026, "08.03.2026 07:00", true},
        {"Beginn: Dritter Sonntag im Maerz", "07:00", 2026, "15.03.2026 07:00", true},
        {"Ende: Erster Samstag nach dem 30. Maerz", "16:00", 2026, "04.04.2026 16:00", false},
        // The last day of the month is looked at first.
        {"Ende: Letzter Samstag im Oktober", "00:00", 2026, "31.10.2026 00:00", false},
        {"Beginn: 15. Maerz des Jahres", "12:30", 2026, "15.03.2026 12:30", true},
        {"Ende: 1. 10 des Jahres", "12:30", 2026, "01.10.2026 12:30", false},
        {"Beginn: Letzter Sonntag im 3", "01:00", 2026, "29.03.2026 01:00", true},
        {"Beginn: 29. Februar des Jahres", "00:00", 2024, "29.02.2024 00:00", true},
        {"Sommerzeit: Letzter Sonntag im Maerz", "01:00", 2026, "29.03.2026 01:00", false},
    };
    // Each case goes through EvaluateRule with the rule, its time of day and the year, and both
    // the moment and the begins flag are compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const dst::RuleResult r = dst::EvaluateRule(QString::fromUtf8(c.rule), c.time, c.year);
        EXPECT_EQ(Moment(r), c.want);
        EXPECT_EQ(r.begins, c.begins);
    }
}

TEST(DstRule, NoRulesAndUnreadableRules) {
    // "kaputt" would be an unreadable time, so getting None shows that a no-rule never parses its
    // time of day.
    for (const char* rule : {"", "Keine Regelung", "Ende: keine Regelung"}) {
        SCOPED_TRACE(rule);
        // A no-rule reads no time of day.
        EXPECT_EQ(dst::EvaluateRule(rule, "kaputt", 2026).kind, dst::RuleResult::None);
    }
    // names is the part the error message must quote along with the rule, e.g. "30.2.2026" for the
    // day with the year put in, and "Zeit" for an empty time of day.
    struct Bad { const char* rule; const char* time; const char* names; };
    const Bad bad[] = {
        {"Beginn: irgendwann", "01:00", "irgendwann"},                    // none of the forms
        {"Beginn: 30. Februar des Jahres", "01:00", "30.2.2026"},          // no such day
        {"Beginn: Erster Sonntag nach dem 15. Brumaire", "01:00", "15.Brumaire.2026"},
        {"Beginn des Jahres", "01:00", "des Jahres"},                      // no ": " before the date
        {"Beginn: Letzter Sonntag im Maerz", "1 Uhr", "1 Uhr"},             // time of day
        {"Beginn: Letzter Sonntag im Maerz", "", "Zeit"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.rule);
        try {
            dst::EvaluateRule(b.rule, b.time, 2026);
            // Reached only when nothing was thrown; an exception of another type is not caught and
            // fails the test on its own.
            ADD_FAILURE() << "no error";
        } catch (const platform::EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(b.rule)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(b.names)) << e.Message().toStdString();
        }
    }
}

// An unknown weekday word gives the NoWeekday kind instead of an error, unlike the unknown month
// in the previous test, which throws.
TEST(DstRule, AWeekdayNotFoundIsSaid) {
    const dst::RuleResult r = dst::EvaluateRule("Beginn: Letzter Sunday im Maerz", "01:00", 2026);
    EXPECT_EQ(r.kind, dst::RuleResult::NoWeekday);
    EXPECT_EQ(dst::EvaluateRule("Ende: Zweiter Xx nach dem 1. Mai", "01:00", 2026).kind, dst::RuleResult::NoWeekday);
}

// The zone is UTC+1 with one hour more in summer, and both rules share one time of day.
TDxccInfo Zone(const char* ruleA, const char* ruleB, const char* time = "01:00") {
    TDxccInfo i;
    i.StdZoneName1 = "Normalzeit lang";
    i.StdZoneName2 = "NZ";
    i.DaylightZoneName1 = "Sommerzeit lang";
    i.DaylightZoneName2 = "SZ";
    i.UtcOffset = 1;
    i.DstOffset = 1;
    i.DstRuleA = QString::fromUtf8(ruleA);
    i.DstRuleB = QString::fromUtf8(ruleB);
    i.DstTimeA = i.DstTimeB = time;
    return i;
}

// TDateTime counts in days, so an hour adds 1/24.
TDateTime At(int y, int m, int d, int h, int n) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0); }

TEST(LocalTime, NorthernAndSouthernPatterns) {
    const TDxccInfo eu = Zone("Beginn: Letzter Sonntag im Maerz", "Ende: Letzter Sonntag im Oktober");
    // Rules given the other way round mean the same.
    const TDxccInfo euSwapped = Zone("Ende: Letzter Sonntag im Oktober", "Beginn: Letzter Sonntag im Maerz");
    // In 2026 the first Saturday after 29 September is 3 October and the first after 30 March is 4
    // April, so daylight time runs across the new year.
    const TDxccInfo south = Zone("Beginn: Erster Samstag nach dem 29. September", "Ende: Erster Samstag nach dem 30. Maerz", "16:00");
    struct Case { const TDxccInfo* zone; TDateTime utc; bool daylight; };
    const Case cases[] = {
        {&eu, At(2026, 1, 15, 12, 0), false},
        {&eu, At(2026, 3, 29, 1, 0), false},   // the start itself is not yet inside
        {&eu, At(2026, 3, 29, 1, 1), true},
        {&eu, At(2026, 7, 1, 0, 0), true},
        {&eu, At(2026, 10, 25, 0, 59), true},
        {&eu, At(2026, 10, 25, 1, 0), false},
        {&euSwapped, At(2026, 7, 1, 0, 0), true},
        {&euSwapped, At(2026, 12, 1, 0, 0), false},
        // Start (3 October) after End (4 April): summer over the new year.
        {&south, At(2026, 1, 10, 0, 0), true},
        {&south, At(2026, 4, 4, 15, 59), true},
        {&south, At(2026, 4, 4, 16, 1), false},
        {&south, At(2026, 7, 1, 0, 0), false},
        {&south, At(2026, 10, 3, 16, 0), true},
        {&south, At(2026, 12, 31, 23, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::FormatDateTime("dd.mm.yyyy hh:nn", c.utc).toStdString() + " " + c.zone->DstRuleA.toStdString());
        const dst::LocalTime lt = dst::EntityLocalTime(*c.zone, c.utc, 2026);
        EXPECT_EQ(lt.daylight, c.daylight);
        // The expected local time is UTC plus 2 hours in summer and 1 hour otherwise, as fractions
        // of a day.
        EXPECT_NEAR(lt.time, c.utc + (c.daylight ? 2.0 : 1.0) / 24, 1e-9);
        // zoneName1 receives the short name (NZ or SZ) and zoneName2 the long one.
        EXPECT_EQ(lt.zoneName1, c.daylight ? "SZ" : "NZ");
        EXPECT_EQ(lt.zoneName2, c.daylight ? "Sommerzeit lang" : "Normalzeit lang");
    }
}

TEST(LocalTime, WithoutASecondRuleStandardTimeApplies) {
    for (const char* ruleB : {"", "Keine Regelung"}) {
        SCOPED_TRACE(ruleB);
        TDxccInfo i = Zone("Beginn: Letzter Sonntag im Maerz", ruleB);
        // A half-hour offset: 12:00 UTC becomes 08:30 local.
        i.UtcOffset = -3.5;
        const dst::LocalTime lt = dst::EntityLocalTime(i, At(2026, 7, 1, 12, 0), 2026);
        EXPECT_FALSE(lt.daylight);
        EXPECT_NEAR(lt.time, At(2026, 7, 1, 8, 30), 1e-9);
        EXPECT_EQ(lt.zoneName1, "NZ");
        EXPECT_EQ(lt.zoneName2, "Normalzeit lang");
    }
    // An entity without any data: UTC, empty names.
    const dst::LocalTime none = dst::EntityLocalTime(TDxccInfo(), At(2026, 7, 1, 12, 0), 2026);
    EXPECT_FALSE(none.daylight);
    EXPECT_NEAR(none.time, At(2026, 7, 1, 12, 0), 1e-9);
    EXPECT_EQ(none.zoneName1, "");
}

TEST(LocalTime, AMissingWeekdayGivesStandardTimeAndAnUnreadableRuleTheError) {
    const TDxccInfo i = Zone("Beginn: Letzter Sunday im Maerz", "Ende: Letzter Sonntag im Oktober");
    const dst::LocalTime lt = dst::EntityLocalTime(i, At(2026, 7, 1, 12, 0), 2026);
    // The rule with the weekday not found sets weekdayMissing and standard time applies instead of
    // daylight time.
    EXPECT_TRUE(lt.weekdayMissing);
    EXPECT_FALSE(lt.daylight);
    EXPECT_EQ(lt.zoneName1, "NZ");
    // Either rule unreadable: the error.
    EXPECT_THROW(dst::EntityLocalTime(Zone("Beginn: bald", "Ende: Letzter Sonntag im Oktober"), 0, 2026), platform::EConvertError);
    EXPECT_THROW(dst::EntityLocalTime(Zone("Beginn: Letzter Sonntag im Maerz", "Ende: bald"), 0, 2026), platform::EConvertError);
}

TEST(DxccMap, FileNameOfTheMainPrefix) {
    // The prefix is lowercased, "/" becomes "-" and ".gif" is appended.
    EXPECT_EQ(DxccMapFileName("VP2/E"), "vp2-e.gif");
    EXPECT_EQ(DxccMapFileName("DL"), "dl.gif");
    EXPECT_EQ(DxccMapFileName("SV/a"), "sv-a.gif");
    EXPECT_EQ(DxccMapFileName("3D2/r"), "3d2-r.gif");
}

}  // namespace
