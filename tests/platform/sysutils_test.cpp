/*
 * Tests the date, time, number and text helpers of platform/sysutils, which use German names, the
 * day.month.year order and a decimal comma. Dates are encoded as a count of days from 30.12.1899
 * with the time of day added, and they are decoded back. Each parser comes in two forms: the Try
 * form returns false on bad input, and the plain form throws EConvertError. A FixedClock sets the
 * current moment, so the two-digit-year window and the default year give the same result on each
 * run.
 */
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Builds a moment by adding EncodeTime's time of day to EncodeDate's day count, so At(2006, 3, 5,
// 14, 7, 9, 45) is 5.3.2006 at 14:07:09.045.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

// Fixes "now" for the two-digit-year window and the default year.
struct FixedClock {
    // The library reads the given moment as now while the object lives; the destructor passes
    // nullopt to return to the real clock, even when a test fails halfway.
    explicit FixedClock(TDateTime now) { SetClockForTesting(now); }
    ~FixedClock() { SetClockForTesting(std::nullopt); }
};

}  // namespace

TEST(DateTime, EncodeDecodeRoundTrip) {
    // Day 0 is 30.12.1899, so 1.1.1900 is day 2.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2006, 1, 1), 38718.0);
    // The pairs cover a leap day, the year's last day, and the first and last supported dates.
    for (auto [y, m, d] : {std::tuple{2000, 2, 29}, {1999, 12, 31}, {2026, 12, 15}, {1, 1, 1}, {9999, 12, 31}}) {
        int yy, mm, dd;
        DecodeDate(EncodeDate(y, m, d), yy, mm, dd);
        EXPECT_EQ(std::tuple(yy, mm, dd), std::tuple(y, m, d));
    }
    // A date or time that does not exist throws instead of rolling over into the next month or
    // day.
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
    // Sunday counts as 1, so Tuesday is 3.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
}

TEST(DateTime, FormatDateTimeNotation) {
    const TDateTime dt = At(2006, 3, 5, 14, 7, 9, 45);  // a Sunday
    struct Case { const char* format; const char* expected; };
    const Case cases[] = {
        {"d.m.yy", "5.3.06"},
        {"dd.mm.yyyy", "05.03.2006"},
        {"ddd dddd", "So Sonntag"},
        {"ddddd", "05.03.2006"},
        {"dddddd", "Sonntag, 5. M\u00e4rz 2006"},
        {"mmm mmmm", "Mrz M\u00e4rz"},
        {"hh:nn:ss", "14:07:09"},
        {"h:n:s", "14:7:9"},
        {"hh:mm", "14:07"},           // m after h is minutes
        {"hh mm", "14 07"},
        {"mm", "03"},
        {"z zzz", "45 045"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"h a/p", "2 p"},
        {"'Uhr:' hh \"dd\"", "Uhr: 14 dd"},
        {"yyyy/mm/dd", "2006.03.05"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05.03.2006 14:07:09"},
    };
    // The format goes into each failure message because the loop alone does not show which case
    // failed.
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt), QString::fromUtf8(c.expected)) << c.format;
    // With no time of day, c prints the date alone.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2006, 3, 5)), "05.03.2006");
    // Midnight is 12 on the 12-hour clock, with am.
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", At(2006, 1, 1, 0, 5)), "12:05 am");
}

TEST(DateTime, FormatDateTimeShortMonthNamesAreGerman) {
    // The short names are German, such as Mrz and Okt, and not the English abbreviations.
    EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2006, 3, 1)), "Mrz");
    EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2006, 10, 1)), "Okt");
}

// A moment before 01.01.0001 once indexed the month names at -1; now it is a conversion error,
// as are moments after 31.12.9999 and no number at all.
TEST(DateTime, FormatDateTimeOutsideTheYearsOneToTenThousandIsAConversionError) {
    const TDateTime first = EncodeDate(1, 1, 1);
    EXPECT_EQ(FormatDateTime("dd. mmm yyyy", first), "01. Jan 0001");
    // Half a day into 31.12.9999 is still that Friday, so it still formats.
    EXPECT_EQ(FormatDateTime("mmmm dddd", EncodeDate(9999, 12, 31) + 0.5), "Dezember Freitag");
    // Anything before the first day, even by half a day, anything after the last day, huge values
    // either way and NaN all throw.
    for (TDateTime dt : {first - 1, first - 0.5, EncodeDate(9999, 12, 31) + 1, 1e300, -1e300, std::nan("")})
        EXPECT_THROW(FormatDateTime("mmm", dt), EConvertError) << dt;
    // DateToStr does not throw on the same moment; it prints a zeroed date.
    EXPECT_EQ(DateToStr(first - 1), "00.00.0000");
}

TEST(DateTime, StrToDateReadsTheGermanFormat) {
    // Now is noon on 15.12.2026, which sets the window for two-digit years and supplies the year
    // when a date has none.
    FixedClock clock(At(2026, 12, 15, 12));
    struct Case { const char* text; int y, m, d; };
    // With now in 2026, 76 goes back to 1976 and 75 goes forward to 2075. Spaces around each part
    // and a trailing dot are accepted.
    const Case good[] = {
        {"01.01.2006", 2006, 1, 1}, {"1.1.2006", 2006, 1, 1}, {"01.01.06", 2006, 1, 1},
        {"1.1.76", 1976, 1, 1},     // 50 years back
        {"1.1.75", 2075, 1, 1},     // 49 years ahead
        {"1.1.2075", 2075, 1, 1},   {"24.12", 2026, 12, 24}, {" 5 . 6 . 2007 ", 2007, 6, 5},
        {"29.2.2024", 2024, 2, 29}, {"1.1.2006.", 2006, 1, 1},
    };
    for (const Case& c : good) {
        TDateTime dt;
        ASSERT_TRUE(TryStrToDate(c.text, dt)) << c.text;
        int y, m, d;
        DecodeDate(dt, y, m, d);
        EXPECT_EQ(std::tuple(y, m, d), std::tuple(c.y, c.m, c.d)) << c.text;
    }
    // These fail: other separators, the impossible 31.2., month 13, an empty year after the dot, a
    // bare number, letters and trailing characters.
    for (const char* bad : {"", "2006-01-01", "31.02.2006", "1.13.2006", "1.1.", "12", "a.b.c", "1/1/2006", "1.1.2006x"}) {
        TDateTime dt;
        EXPECT_FALSE(TryStrToDate(bad, dt)) << bad;
    }
    // The thrown message must quote the text that could not be read.
    try {
        StrToDate("2006-01-01");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains("2006-01-01"));
    }
}

TEST(DateTime, StrToTime) {
    struct Case { const char* text; int h, n, s; };
    // Minutes and seconds may be left out, and 12:00 am reads as midnight.
    const Case good[] = {{"12:34:56", 12, 34, 56}, {"12:34", 12, 34, 0}, {"7", 7, 0, 0}, {"0:0:0", 0, 0, 0},
                         {"23:59:59", 23, 59, 59}, {"2:05 PM", 14, 5, 0}, {"12:00 am", 0, 0, 0}};
    for (const Case& c : good) {
        TDateTime t;
        ASSERT_TRUE(TryStrToTime(c.text, t)) << c.text;
        // The check goes through hh:nn:ss, so it compares hours, minutes and seconds and not the
        // stored value.
        EXPECT_EQ(FormatDateTime("hh:nn:ss", t), QString("%1:%2:%3").arg(c.h, 2, 10, QChar('0')).arg(c.n, 2, 10, QChar('0')).arg(c.s, 2, 10, QChar('0')));
    }
    // These fail: a dot as separator, hour 24, minute 60, a colon with nothing after it, and 13
    // with pm.
    for (const char* bad : {"", "12.34", "24:00", "12:60", "12:", "ab", "13:00 pm"}) {
        TDateTime t;
        EXPECT_FALSE(TryStrToTime(bad, t)) << bad;
    }
    EXPECT_THROW(StrToTime("12.34"), EConvertError);
}

TEST(Numbers, IntegersAndFloatsWithTheDecimalComma) {
    int i;
    EXPECT_TRUE(TryStrToInt("42", i)); EXPECT_EQ(i, 42);
    EXPECT_TRUE(TryStrToInt(" -7", i)); EXPECT_EQ(i, -7);
    // The whole 32-bit range is read. The minimum is written as -2147483647 - 1 because 2147483648
    // is not an int literal.
    EXPECT_TRUE(TryStrToInt("+2147483647", i)); EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(TryStrToInt("-2147483648", i)); EXPECT_EQ(i, -2147483647 - 1);
    // A leading space passes but a trailing one fails, as do a comma and one past the maximum.
    for (const char* bad : {"", "-", "0,5", "2147483648", "12a", "1 "}) EXPECT_FALSE(TryStrToInt(bad, i)) << bad;
    EXPECT_EQ(StrToIntDef("x", 9), 9);

    double v;
    struct Case { const char* text; double value; };
    // Only a comma separates decimals. Either side of it may be empty, and an E exponent is read.
    for (const Case& c : {Case{"5,5", 5.5}, {"-1", -1}, {" 0,005 ", 0.005}, {"1E3", 1000}, {",5", 0.5}, {"5,", 5}})
        EXPECT_TRUE(TryStrToFloat(c.text, v) && v == c.value) << c.text;
    // A dot is not a decimal point here, and a space does not group thousands.
    for (const char* bad : {"", "-", "5.5", "1,2,3", "abc", "1E", "1 000"}) EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    EXPECT_THROW(StrToFloat("5.5"), EConvertError);
}

TEST(Numbers, FloatToStrIsShortestWithComma) {
    struct Case { double value; const char* text; };
    // The output has no trailing zeros and at most 15 significant digits, as 1/3 shows, and
    // switches to E notation for 1e-7 and 1e20.
    for (const Case& c : {Case{0.005, "0,005"}, {1500, "1500"}, {-5.5, "-5,5"}, {-2, "-2"}, {0, "0"},
                          {90.8333, "90,8333"}, {1e-7, "1E-7"}, {1.0 / 3, "0,333333333333333"}, {1e20, "1E20"}})
        EXPECT_EQ(FloatToStr(c.value), c.text);
}

TEST(Text, CaseMappingKeepsSharpS) {
    // Upper-casing leaves ß as it is and turns ä into Ä.
    EXPECT_EQ(AnsiUpper(QString::fromUtf8("dl1abc/p stra\u00dfe \u00e4")), QString::fromUtf8("DL1ABC/P STRA\u00dfE \u00c4"));
    EXPECT_EQ(AnsiLower("20M"), "20m");
    // UpperAscii changes only ASCII letters, so ä stays lower case.
    EXPECT_EQ(UpperAscii(QString::fromUtf8("\u00e4b")), QString::fromUtf8("\u00e4B"));
}

TEST(SysUtils, StrToInt64TakesTheWholeRange) {
    struct Case { const char* text; bool ok; qint64 value; };
    // Both 64-bit extremes are read, and $ marks hex ($FF is 255). One past either end, a trailing
    // space, a comma and a lone sign all fail.
    const Case cases[] = {
        {"10368000000", true, 10368000000LL}, {" -7", true, -7}, {"+9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, -9223372036854775807LL - 1}, {"$FF", true, 255},
        {"9223372036854775808", false, 0}, {"-9223372036854775809", false, 0}, {"", false, 0}, {"-", false, 0},
        {"12a", false, 0}, {"14 ", false, 0}, {"14,2", false, 0},
    };
    for (const Case& c : cases) {
        // v starts at -1, and its value is compared only where parsing succeeded.
        qint64 v = -1;
        EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt64("abc"), EConvertError);
}
