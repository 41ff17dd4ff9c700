// Locators, bearing and distance, sunrise and sunset, and the logic of the locator field and the
// sun-zenith option.
#include "app/reference/Maidenhead.h"

#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"
#include "support/testutil.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <cmath>

using testutil::DialogRecorder;

namespace {

// Worked example for JO31AA. Longitude: J is field 9, giving -180 + 9·20 = 0; the digit 3 adds 3·2
// = 6; the sub-square A adds 0; half a sub-square adds 1/24; total 6.041667. Latitude: O is field
// 14, giving -90 + 14·10 = 50; the digit 1 adds 1; A adds 0; half a sub-square adds 1/48; total
// 51.020833.
TEST(Locator, DecodesTheSubSquareCentre) {
    EXPECT_NEAR(LocatToLang("II00AA"), -19.958333, 1e-6);
    EXPECT_NEAR(LocatToBreit("II00AA"), -9.979167, 1e-6);
    EXPECT_NEAR(LocatToLang("JO31AA"), 6.041667, 1e-6);
    EXPECT_NEAR(LocatToBreit("JO31AA"), 51.020833, 1e-6);
    EXPECT_NEAR(LocatToLang("RR99XX"), 179.958333, 1e-6);
    EXPECT_NEAR(LocatToBreit("RR99XX"), 89.979167, 1e-6);
    // Each reads its own positions only and tests no length.
    EXPECT_NEAR(LocatToLang("JO31A"), 6.041667, 1e-6);
    EXPECT_NEAR(LocatToBreit("xOx1xAxx"), 51.020833, 1e-6);
}

TEST(Locator, ConversionsRejectBadLocators) {
    struct Case { const char* loc; bool lonOk; bool latOk; };
    const Case cases[] = {
        {"SA00AA", false, true},   // field letter S is beyond R
        {"AS00AA", true, false},
        {"AA00XX", true, true},    // sub-square X is the last one
        {"AA00YA", false, true},
        {"AA00AY", true, false},
        {"AAA0AA", false, true},   // a letter where a digit belongs
        {"jo31aa", false, false},  // no change of case here
        {"JO31A", true, false},    // too short for the sixth position
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loc);
        if (c.lonOk) EXPECT_NO_THROW(LocatToLang(c.loc));
        else EXPECT_THROW(LocatToLang(c.loc), platform::EConvertError);
        if (c.latOk) EXPECT_NO_THROW(LocatToBreit(c.loc));
        else EXPECT_THROW(LocatToBreit(c.loc), platform::EConvertError);
    }
    // Checks that the error message names the locator.
    try {
        LocatToBreit("jo31aa");
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_EQ(e.Message(), "Locator nicht möglich (jo31aa)");
    }
}

struct BD { QString bearing, distance; };
// Runs LocatorBearingDistance and returns the bearing and distance texts it wrote.
BD Between(const QString& a, const QString& b) {
    BD r;
    LocatorBearingDistance(a, b, r.bearing, r.distance);
    return r;
}

TEST(BearingDistance, BetweenLocators) {
    DialogRecorder dialogs;
    struct Case { const char* from; const char* to; const char* bearing; const char* distance; };
    // One degree of latitude gives 111 km, and ten degrees along the equator give 1111 km. Unlike
    // LocatToLang, lowercase input is accepted here.
    const Case cases[] = {
        {"JO31AA", "JO31AA", "0 °", "0 km"},      // the same place
        {"JO31AA", "JO32AA", "0 °", "111 km"},    // due north: one degree of latitude
        {"JO32AA", "JO31AA", "180 °", "111 km"},  // due south
        {"JJ00AA", "JJ50AA", "90 °", "1111 km"},  // along the equator to the east
        {"JJ50AA", "JJ00AA", "270 °", "1111 km"},
        {"jo31aa", "Jo32Aa", "0 °", "111 km"},    // case does not matter here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const BD r = Between(c.from, c.to);
        EXPECT_EQ(r.bearing, c.bearing);
        EXPECT_EQ(r.distance, c.distance);
    }
    // A valid pair must not open any dialog.
    EXPECT_TRUE(dialogs.seen.empty());
}

// Along a great circle between two points at latitude 51°, the start bearing leans toward the
// pole: north of east going east, and north of west coming back.
TEST(BearingDistance, GreatCircleEastwardsStartsNorthOfEast) {
    double b, km;
    geo::BearingDistance(6, 51, 66, 51, b, km);
    EXPECT_GT(b, 45);
    EXPECT_LT(b, 90);
    geo::BearingDistance(66, 51, 6, 51, b, km);
    EXPECT_GT(b, 270);
    EXPECT_LT(b, 315);
}

// Invalid input leaves both outputs as they were and shows one error dialog per call. The dialog
// names both locators, or the single one for LocatToBearingDistance.
TEST(BearingDistance, InvalidLocatorShowsTheMessageAndSetsNothing) {
    DialogRecorder dialogs;
    BD r{"alt", "alt"};
    LocatorBearingDistance("JO31AA", "jo31a", r.bearing, r.distance);
    LocatorBearingDistance("SA00AA", "JO31AA", r.bearing, r.distance);
    EXPECT_EQ(r.bearing, "alt");
    EXPECT_EQ(r.distance, "alt");
    LocatToBearingDistance("JO31AY", 10, 50, r.bearing, r.distance);
    EXPECT_EQ(r.bearing, "alt");
    ASSERT_EQ(dialogs.seen.size(), 3u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Ungültiger Locator (JO31AA / jo31a)", "Ungültiger Locator (SA00AA / JO31AA)",
                                            "Ungültiger Locator (JO31AY)"}));
    // The replacement text comes first and the locator in brackets follows it. Passing {}
    // afterwards restores the default for later tests.
    SetInvalidLocatorText([] { return QString("Locator is not valid"); });
    LocatToBearingDistance("", 10, 50, r.bearing, r.distance);
    SetInvalidLocatorText({});
    EXPECT_EQ(dialogs.texts().last(), "Locator is not valid ()");
}

// Rounding to tens: 1234.9 gives 1230; 1235 gives 1240; 1245 gives 1240, because the half goes to
// the even 124. A bearing of 359.6 shows as 360, not 0.
TEST(BearingDistance, ToAPositionInStepsOfTenKilometres) {
    EXPECT_EQ(geo::DistanceText10(1234.9), "1230 km");
    EXPECT_EQ(geo::DistanceText10(1235), "1240 km");
    EXPECT_EQ(geo::DistanceText10(1245), "1240 km");  // a half goes to the even number of tens
    EXPECT_EQ(geo::DistanceText(110.5), "110 km");
    EXPECT_EQ(geo::DistanceText(111.5), "112 km");
    EXPECT_EQ(geo::BearingText(359.6), "360 °");
    QString b, d;
    // One degree north of the JO31AA centre is about 111 km, which the ten-kilometre steps show as
    // 110 km.
    LocatToBearingDistance("JO31AA", LocatToLang("JO31AA"), LocatToBreit("JO31AA") + 1, b, d);
    EXPECT_EQ(b, "0 °");
    EXPECT_EQ(d, "110 km");
}

TEST(BearingDistance, ArcTakesItsLimitsWhereTheCosineReachesThem) {
    // The value ArcOfCosine returns at -1, used as the expected half circle.
    const double half = 3.1415915302692343;
    EXPECT_EQ(geo::ArcOfCosine(1), 0);
    EXPECT_EQ(geo::ArcOfCosine(1 + 1e-15), 0);  // rounding beyond 1: no square root of a negative
    EXPECT_DOUBLE_EQ(geo::ArcOfCosine(0), half / 2);
    EXPECT_DOUBLE_EQ(geo::ArcOfCosine(-1), half);
    EXPECT_DOUBLE_EQ(geo::ArcOfCosine(-1 - 1e-15), half);
    EXPECT_NEAR(geo::ArcOfCosine(1e-12), half / 2, 1e-6);
    EXPECT_NEAR(geo::ArcOfCosine(-1e-12), half / 2, 1e-6);
    // The antipode is half a circle away, not 0 km.
    double b, km;
    geo::BearingDistance(0, 0, 180 * 57.2958 / 57.29577951308232, 0, b, km);
    EXPECT_NEAR(km, 6365.11 * half, 1);
}

// ---- sun ----

TEST(Sun, RiseAndSetInBerlinAtMidsummer) {
    // Fixes the clock at noon of the given day, since EncodeDate plus 0.5 is half a day later.
    platform::SetClockForTesting(platform::EncodeDate(2025, 6, 21) + 0.5);
    // Sun returns the time of day in UTC as a fraction of a day, and 1440 converts it to minutes.
    const double rise = Sun(false, 52.52, 13.40, 90.8333) * 1440;
    const double set = Sun(true, 52.52, 13.40, 90.8333) * 1440;
    // Gives the real clock back to later tests.
    platform::SetClockForTesting(std::nullopt);
    EXPECT_NEAR(rise, 2 * 60 + 43, 3);  // 02:43 UTC
    EXPECT_NEAR(set, 19 * 60 + 33, 3);  // 19:33 UTC
}

TEST(Sun, PolarDayAndNight) {
    platform::SetClockForTesting(platform::EncodeDate(2025, 6, 21) + 0.5);
    // -2 means the sun never sets that day, -1 that it never rises. At -78° in December the
    // southern polar day gives -2.
    EXPECT_EQ(Sun(false, 78, 15, 90.8333), -2);  // does not set
    EXPECT_EQ(Sun(true, 78, 15, 90.8333), -2);
    platform::SetClockForTesting(platform::EncodeDate(2025, 12, 21) + 0.5);
    EXPECT_EQ(Sun(false, 78, 15, 90.8333), -1);  // does not rise
    EXPECT_EQ(Sun(false, -78, 15, 90.8333), -2);
    platform::SetClockForTesting(std::nullopt);
}

TEST(Sun, ResultsStayWithinTheDay) {
    for (int day = 1; day <= 366; day += 5)
        for (double lon = -180; lon <= 180; lon += 30)
            for (double lat = -60; lat <= 60; lat += 30) {
                // day % 2 alternates between sunrise and sunset, using zenith 96 for every case.
                const double r = SunOn(day, day % 2, lat, lon, 96);
                EXPECT_TRUE((r >= 0 && r < 1) || r == -1 || r == -2) << day << " " << lat << " " << lon;
            }
}

// ---- settings, entry page and options page ----

TEST(Settings, Defaults) {
    platform::TMemIniFile ini{QString()};
    // Without entries, the defaults are II00AA and 90.8333.
    EXPECT_EQ(OwnLocator(ini), "II00AA");
    EXPECT_DOUBLE_EQ(SunZenith(ini), 90.8333);
    ini.WriteString("Allgemein", "SunZenith", "96");
    ini.WriteString("Allgemein", "EigenerLocator", "JO31AA");
    EXPECT_DOUBLE_EQ(SunZenith(ini), 96);
    EXPECT_EQ(OwnLocator(ini), "JO31AA");
}

TEST(LocatorEdit, LabelsOnlyForSixCharacters) {
    DialogRecorder dialogs;
    // Five characters give no labels and no dialog.
    EXPECT_EQ(LocatorEditLabels("JO31AA", "JO32A").bearing, "");
    const LocatorLabels ok = LocatorEditLabels("JO31AA", "jo32aa");
    EXPECT_EQ(ok.bearing, "0 °");
    EXPECT_EQ(ok.distance, "111 km");
    EXPECT_TRUE(dialogs.seen.empty());
    // Six characters that are invalid give empty labels and one dialog.
    const LocatorLabels bad = LocatorEditLabels("JO31AA", "JO32AZ");
    EXPECT_TRUE(bad.bearing.isEmpty() && bad.distance.isEmpty());
    EXPECT_EQ(dialogs.seen.size(), 1u);
    const LocatorLabels badOwn = LocatorEditLabels("", "JO32AA");
    EXPECT_TRUE(badOwn.bearing.isEmpty());
    EXPECT_EQ(dialogs.texts().last(), "Ungültiger Locator ( / JO32AA)");
}

TEST(SunEdit, ButtonsKeysAndChanges) {
    EXPECT_EQ(SunEditStartText(), "90,8333°");
    // The value 90 is shown as 90,8333°, while other values are shown as they are.
    EXPECT_EQ(SunButtonText(90), "90,8333°");
    EXPECT_EQ(SunButtonText(96), "96°");
    EXPECT_EQ(SunButtonText(108), "108°");
    for (QChar k : QString("0123456789\b")) EXPECT_TRUE(SunEditKeyAllowed(k)) << int(k.unicode());
    // Only digits and backspace can be typed, so a comma cannot be typed, even though the start
    // text contains one.
    for (QChar k : QString(",.-a °\r")) EXPECT_FALSE(SunEditKeyAllowed(k)) << int(k.unicode());

    struct Case { const char* text; const char* after; bool store; double zenith; };
    const Case cases[] = {
        {"5", "5°", true, 5},           // typed into an emptied field
        {"90", "90°", true, 90},        // the "°" deleted: put back
        {"90,8333°", "90,8333°", true, 90.8333},
        {"", "", false, 0},             // empty: nothing stored
        {"°", "°", false, 0},           // no number before the "°"
        {"9x°", "9x°", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SunEditChange r = SunEditChanged(QString::fromUtf8(c.text));
        EXPECT_EQ(r.text, QString::fromUtf8(c.after));
        // textChanged is set exactly when the returned text differs from what was typed.
        EXPECT_EQ(r.textChanged, r.text != QString::fromUtf8(c.text));
        EXPECT_EQ(r.store, c.store);
        // The zenith is checked only when a value is to be stored.
        if (c.store) {
            EXPECT_DOUBLE_EQ(r.zenith, c.zenith);
        }
    }
}

TEST(OwnCall, TypedCharactersBecomeUpperCase) {
    // Letters are turned to upper case, while digits, the slash and backspace pass through
    // unchanged.
    EXPECT_EQ(OwnCallKey('a'), QChar('A'));
    EXPECT_EQ(OwnCallKey('Z'), QChar('Z'));
    EXPECT_EQ(OwnCallKey('0'), QChar('0'));
    EXPECT_EQ(OwnCallKey('/'), QChar('/'));
    EXPECT_EQ(OwnCallKey('\b'), QChar('\b'));
}

}  // namespace
