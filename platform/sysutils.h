#pragma once
// Regional formats and moments, fixed to the German setting whatever the machine's locale:
// short date "dd.mm.yyyy", long time "hh:nn:ss", decimal comma, German day and month names,
// two-digit years read from 50 years back to 49 years ahead.
#include <QString>
#include <optional>

namespace platform {

// Days since 30.12.1899, the fraction being the time of day.
using TDateTime = double;

struct FormatSettings {
    QChar DateSeparator = '.';
    QChar TimeSeparator = ':';
    QChar DecimalSeparator = ',';
    QString ShortDateFormat = "dd.mm.yyyy";
    QString LongDateFormat = "dddd, d. mmmm yyyy";
    QString ShortTimeFormat = "hh:nn";
    QString LongTimeFormat = "hh:nn:ss";
    QString TimeAMString;  // empty in the German setting
    QString TimePMString;
    int TwoDigitYearCenturyWindow = 50;
};
const FormatSettings& Regional();

const QString& ShortDayName(int dayOfWeek);   // 1 = Sunday
const QString& LongDayName(int dayOfWeek);
const QString& ShortMonthName(int month);     // 1 = January
const QString& LongMonthName(int month);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);               // EConvertError when invalid
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0);   // EConvertError when invalid
void DecodeDate(TDateTime dt, int& year, int& month, int& day);  // 0, 0, 0 outside the years 1 .. 9999
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday; 0 outside 01.01.0001 .. 31.12.9999

TDateTime Now();      // local time
TDateTime Date();     // local date
TDateTime Time();     // local time of day
TDateTime NowUtc();
int CurrentYear();

// Test-only: fixes the clock that Now, Date, Time, NowUtc and the year window read.
void SetClockForTesting(std::optional<TDateTime> localNow, double utcMinusLocalDays = 0);

// EConvertError for a moment outside 01.01.0001 .. 31.12.9999.
QString FormatDateTime(const QString& format, TDateTime dt);
QString DateToStr(TDateTime dt);   // short date format
QString TimeToStr(TDateTime dt);   // long time format

bool TryStrToDate(const QString& s, TDateTime& out);
bool TryStrToTime(const QString& s, TDateTime& out);
TDateTime StrToDate(const QString& s);  // EConvertError naming the text
TDateTime StrToTime(const QString& s);

bool TryStrToInt(const QString& s, int& out);
int StrToInt(const QString& s);                 // EConvertError naming the text
int StrToIntDef(const QString& s, int def);
// The same for 64-bit whole numbers (frequencies in Hz reach past 32 bits).
bool TryStrToInt64(const QString& s, qint64& out);
qint64 StrToInt64(const QString& s);            // EConvertError naming the text
QString IntToStr(long long v);

bool TryStrToFloat(const QString& s, double& out);
double StrToFloat(const QString& s);            // EConvertError naming the text
// Shortest text with 15 significant digits and the decimal comma: 0,005 1500 -5,5 1E-7.
QString FloatToStr(double v);

// ASCII-only case mapping, as the program's upper-case fields want it.
QString AnsiUpper(const QString& s);
QString AnsiLower(const QString& s);
QString UpperAscii(const QString& s);
QString LowerAscii(const QString& s);

}  // namespace platform
