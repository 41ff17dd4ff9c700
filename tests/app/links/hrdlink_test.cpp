// The radio link's band table, band edges and the macros a choice in the mask sends.
#include "app/links/HrdLink.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace hrd;

// Each range is checked at both of its edges, which are inclusive, and just outside them. The kHz
// bounds become Hz, so 20m covers 14000000 to 14350000 Hz. Hz below a whole kHz are dropped:
// 14350999 reads as 14350 kHz and is still 20m. 13999999 reads as 13999 kHz and 14351000 as 14351
// kHz, and both give no band.
TEST(HrdBands, EveryRangeEdgeAndTheGapsBetween) {
    struct Range { qint64 fromKHz, toKHz; const char* band; };
    const Range ranges[] = {
        {1810, 2000, "160m"}, {3500, 3800, "80m"}, {7000, 7200, "40m"}, {10100, 10150, "30m"},
        {14000, 14350, "20m"}, {18068, 18168, "17m"}, {21000, 21450, "15m"}, {24890, 24990, "12m"},
        {28000, 29700, "10m"}, {50000, 52000, "6m"}, {144000, 146000, "2m"}, {430000, 440000, "70cm"},
        {1240000, 1300000, "23cm"}, {2320000, 2450000, "13cm"}, {3400000, 3475000, "9cm"},
        {5650000, 5850000, "6cm"}, {10000000, 10500000, "3cm"}, {24000000, 24250000, "1,2cm"},
    };
    for (const Range& r : ranges) {
        const qint64 from = r.fromKHz * 1000, to = r.toKHz * 1000;
        EXPECT_EQ(BandOfHertz(from), r.band) << from;
        EXPECT_EQ(BandOfHertz(to), r.band) << to;
        EXPECT_EQ(BandOfHertz(to + 999), r.band) << "the Hz below a whole kHz are dropped: " << to + 999;
        EXPECT_EQ(BandOfHertz(from - 1), "") << from - 1;
        EXPECT_EQ(BandOfHertz(to + 1000), "") << to + 1000;
    }
    // 10368000000 Hz does not fit in 32 bits. It is 10368000 kHz, inside 10000000 to 10500000, so
    // BandOfHertz must take the full 64-bit value to answer 3cm.
    EXPECT_EQ(BandOfHertz(10368000000LL), "3cm") << "above 32 bits";
    // Zero and negative frequencies fall below every range and give the empty band.
    EXPECT_EQ(BandOfHertz(0), "");
    EXPECT_EQ(BandOfHertz(-14200000), "");
}

// A known band sends "freq" with its lower edge in Hz. SSB adds the sideband: LSB below 10 MHz
// (80m), USB from 30m upward. Other modes add nothing. An unknown band sends no freq but still a
// sideband, chosen for edge 0, so LSB. The band lookup is case-sensitive, so "20M" sends nothing.
TEST(HrdBands, ChoosingABandSendsItsEdgeAndTheSideband) {
    struct Case { const char* band; const char* mode; QStringList macros; };
    const Case cases[] = {
        {"80m", "SSB", {"freq 3500000", "mode LSB"}},
        {"20m", "SSB", {"freq 14000000", "mode USB"}},
        {"30m", "SSB", {"freq 10100000", "mode USB"}},
        {"160m", "CW", {"freq 1810000"}},
        {"13cm", "FM", {"freq 2320000000"}},
        {"1,2cm", "SSB", {"freq 24000000000", "mode USB"}},
        {"11m", "SSB", {"mode LSB"}},   // not in the table: edge 0, still the sideband
        {"20M", "CW", {}},              // case counts
        {"", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BandMacros(c.band, c.mode), c.macros) << c.band << " " << c.mode;
}

// Only SSB reads the hertz text. 9999999 gives LSB and 10000000 gives USB, so 10 MHz is the first
// USB frequency. CW and the reversed modes pass through whatever the text is, even "abc". Modes
// the radio has no macro for, including lowercase "cw", send nothing.
TEST(HrdModes, ChoosingAModeSendsOnlyWhatTheRadioKnows) {
    struct Case { const char* mode; const char* hertz; QStringList macros; };
    const Case cases[] = {
        {"SSB", "7074000", {"mode LSB"}},
        {"SSB", "9999999", {"mode LSB"}},
        {"SSB", "10000000", {"mode USB"}},
        {"SSB", "10368000000", {"mode USB"}},
        {"CW", "abc", {"mode CW"}},
        {"CW-R", "", {"mode CW-R"}},
        {"RTTY-R", "", {"mode RTTY-R"}},
        {"FSK-R", "", {"mode FSK-R"}},
        {"PSK", "14070000", {}},
        {"SSTV", "14230000", {}},
        {"cw", "", {}},
        {"Pactor", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ModeMacros(c.mode, c.hertz), c.macros) << c.mode << " " << c.hertz;
    // For SSB the hertz must parse as a whole number. "14,2 MHz" and the empty string both throw
    // EConvertError instead of guessing a sideband.
    EXPECT_THROW(ModeMacros("SSB", "14,2 MHz"), platform::EConvertError);
    EXPECT_THROW(ModeMacros("SSB", ""), platform::EConvertError);

    // MaskMode folds both sidebands back to the mask's SSB and leaves every other mode as given.
    // The match is case-sensitive, so "usb" stays unchanged.
    EXPECT_EQ(MaskMode("USB"), "SSB");
    EXPECT_EQ(MaskMode("LSB"), "SSB");
    EXPECT_EQ(MaskMode("CW-R"), "CW-R");
    EXPECT_EQ(MaskMode("usb"), "usb");
}
