/*
 * Keeps dates and times as a double counting days from 30.12.1899, with the fraction of a day as
 * the time of day, in the Gregorian calendar from 01.01.0001 to 31.12.9999. Encoding sums the days
 * before the year and the month; decoding walks the 400/100/4/1-year cycles. FormatDateTime runs a
 * small letter-code interpreter that takes separators and nested formats from the shared Regional
 * settings, with two fixed formats done directly. The Try* parsers read the same settings. A test
 * clock replaces the system clock in Now and NowUtc, and number conversion and case mapping round
 * it off.
 */
#include "sysutils.h"

#include "exceptions.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace platform {

const FormatSettings& Regional() {
    // Default-constructed once on first use and shared read-only by the formatting and parsing
    // code.
    static const FormatSettings settings;
    return settings;
}

namespace {

// Index 0 is Sunday or January; NameOf takes the 1-based numbers of DayOfWeek and DecodeDate.
const QStringList kShortDays = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const QStringList kLongDays = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const QStringList kShortMonths = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const QStringList kLongMonths = {"Januar", "Februar", "M\u00e4rz", "April", "Mai", "Juni",
                                 "Juli", "August", "September", "Oktober", "November", "Dezember"};

constexpr double kMsPerDay = 86400000.0;
// With this delta, TryEncodeDate maps 30.12.1899 to 0.
constexpr long long kDateDelta = 693594;  // days from 01.01.0001 to 30.12.1899

// When set, Now returns it as it stands and NowUtc adds g_fixedUtcMinusLocal.
std::optional<TDateTime> g_fixedNow;
double g_fixedUtcMinusLocal = 0;

TDateTime FromQDateTime(const QDateTime& q) {
    const QDate d = q.date();
    const QTime t = q.time();
    TDateTime date = 0, time = 0;
    // The encode results are not checked: a date outside 0001..9999 leaves its part at 0.
    TryEncodeDate(d.year(), d.month(), d.day(), date);
    TryEncodeTime(t.hour(), t.minute(), t.second(), t.msec(), time);
    return date + time;
}

// -693593 is what TryEncodeDate gives for 01.01.0001 (1 - 693594).
constexpr double kMinDay = -693593;   // 01.01.0001
constexpr double kMaxDay = 2958465;   // 31.12.9999

// The day of a moment, or false outside 01.01.0001 .. 31.12.9999 (and for no number at all),
// so that no moment reaches an integer conversion it does not fit.
bool DayOf(TDateTime dt, long long& day) {
    // The tiny addend keeps a value a rounding error below a whole day on that day. NaN fails the
    // test below, because every comparison with it is false.
    const double f = std::floor(dt + 1e-9);
    if (!(f >= kMinDay && f <= kMaxDay)) return false;
    day = (long long)f;
    return true;
}

// Whole milliseconds of the time of day, rounded as the platform does.
long long TimeMs(TDateTime dt) {
    if (!std::isfinite(dt)) return 0;
    // The fraction is taken by its size, so both 1.25 and -1.25 give 06:00.
    double f = std::fabs(dt - std::trunc(dt));
    long long ms = std::llround(f * kMsPerDay);
    // A fraction that rounds to a whole day stays at 23:59:59.999 instead of becoming 24:00.
    if (ms >= 86400000LL) ms = 86399999LL;
    return ms;
}

// Pads but never cuts: Pad(5, 2) is "05", while Pad(123, 2) is "123".
QString Pad(long long v, int width) { return QString::number(v).rightJustified(width, '0'); }

}  // namespace

// A number outside the week or the year has no name.
static const QString& NameOf(const QStringList& names, int i) {
    static const QString none;
    // 0 or any number beyond the list gives a reference to the shared empty string.
    return i >= 1 && i <= names.size() ? names[i - 1] : none;
}
const QString& ShortDayName(int d) { return NameOf(kShortDays, d); }
const QString& LongDayName(int d) { return NameOf(kLongDays, d); }
const QString& ShortMonthName(int m) { return NameOf(kShortMonths, m); }
const QString& LongMonthName(int m) { return NameOf(kLongMonths, m); }

// 1900 is no leap year; 2000 is.
bool IsLeapYear(int y) { return (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12, since nothing checks it here.
    return (m == 2 && IsLeapYear(y)) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
    // The month is checked before DaysInMonth runs, because of the order of the ||.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    long long days = d;
    for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
    const long long py = y - 1;
    // Adds the days of all earlier years with their leap days. For 01.03.2000: 1 + 31 + 29 = 61,
    // plus 1999*365 + 499 - 19 + 4 = 730119, gives 730180; minus 693594 that is 36586.
    days += py * 365 + py / 4 - py / 100 + py / 400;
    out = double(days - kDateDelta);
    return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& out) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
    // A 64-bit count of milliseconds divided by a day: 12:00:00.000 gives 43200000 / 86400000 =
    // 0.5.
    out = (((h * 60LL + n) * 60 + s) * 1000 + ms) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int y, int m, int d) {
    TDateTime r;
    if (!TryEncodeDate(y, m, d, r))
        throw EConvertError(QString("Ung\u00fcltiges Argument zum Codieren des Datums: %1-%2-%3").arg(y).arg(m).arg(d));
    return r;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
    TDateTime r;
    // The message names hour, minute and second only.
    if (!TryEncodeTime(h, n, s, ms, r))
        throw EConvertError(QString("Ung\u00fcltiges Argument zum Codieren der Uhrzeit: %1:%2:%3").arg(h).arg(n).arg(s));
    return r;
}

void DecodeDate(TDateTime dt, int& y, int& m, int& d) {
    // Days since 01.01.0001, then the 400/100/4/1-year cycles.
    long long t;
    // Outside 0001..9999 all three parts are 0.
    if (!DayOf(dt, t)) { y = m = d = 0; return; }
    t += kDateDelta;  // day number, 1 = 01.01.0001
    // Made zero-based, so 0 is 01.01.0001.
    --t;
    long long yy = 1;
    // 146097 days per 400 years.
    yy += (t / 146097) * 400; t %= 146097;
    // A century has 36524 days. c reaches 4 only on the last day of a 400-year cycle, whose extra
    // leap day belongs to the fourth century.
    long long c = t / 36524; if (c == 4) c = 3; yy += c * 100; t -= c * 36524;
    yy += (t / 1461) * 4; t %= 1461;
    // Likewise, i reaches 4 only on 31.12 of a leap year. Tracing 36586: t = 730179. Four cycles
    // leave 145791 (year 1601), three centuries leave 36219 (1901), 24 four-year spans leave 1155
    // (1997), and three years leave 60: day 60 of the leap year 2000.
    long long i = t / 365; if (i == 4) i = 3; yy += i; t -= i * 365;
    y = int(yy);
    // Days before each month, in a common and in a leap year.
    static constexpr int kBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                           {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    const int* before = kBefore[IsLeapYear(y) ? 1 : 0];
    m = 1;
    while (t >= before[m]) ++m;
    d = int(t - before[m - 1]) + 1;
}

void DecodeTime(TDateTime dt, int& h, int& n, int& s, int& ms) {
    // 0.75 gives 64800000 ms, which is 18:00:00.000.
    long long v = TimeMs(dt);
    ms = int(v % 1000); v /= 1000;
    s = int(v % 60); v /= 60;
    n = int(v % 60);
    h = int(v / 60);
}

int DayOfWeek(TDateTime dt) {
    long long t;
    // 1 is Sunday, matching the day-name lists. Day 1 gives ((1 + 13) % 7) + 1 = 1. The +7 lifts
    // negative remainders, so day -1 gives 6, Friday.
    if (!DayOf(dt, t)) return 0;
    // 30.12.1899 was a Saturday (7).
    return int(((t % 7) + 7 + 6) % 7) + 1;
}

TDateTime Now() {
    if (g_fixedNow) return *g_fixedNow;
    return FromQDateTime(QDateTime::currentDateTime());
}
TDateTime Date() { return std::floor(Now()); }
TDateTime Time() { TDateTime n = Now(); return n - std::floor(n); }
TDateTime NowUtc() {
    // When local time is one hour ahead of UTC, the offset is -1/24.
    if (g_fixedNow) return *g_fixedNow + g_fixedUtcMinusLocal;
    return FromQDateTime(QDateTime::currentDateTimeUtc());
}
int CurrentYear() { int y, m, d; DecodeDate(Now(), y, m, d); return y; }

// Passing no moment returns Now and NowUtc to the system clock.
void SetClockForTesting(std::optional<TDateTime> localNow, double utcMinusLocalDays) {
    g_fixedNow = localNow;
    g_fixedUtcMinusLocal = utcMinusLocalDays;
}

// ---- FormatDateTime -------------------------------------------------------------------

namespace {

bool StartsWithCI(const QString& s, qsizetype pos, const char* what) {
    const QString w = QString::fromLatin1(what);
    // mid stops at the end of the string, so a shorter rest of the format never matches.
    return s.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

// Whether an am/pm marker follows later in the format (outside quotes): the hours then use 12.
bool UsesAmPm(const QString& f, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < f.size(); ++i) {
        const QChar c = f[i];
        // Quoted text is skipped, so a quoted "am/pm" does not switch the hours to 12.
        if (!quote.isNull()) { if (c == quote) quote = QChar(); continue; }
        if (c == '\'' || c == '"') { quote = c; continue; }
        if (StartsWithCI(f, i, "am/pm") || StartsWithCI(f, i, "a/p") || StartsWithCI(f, i, "ampm")) return true;
    }
    return false;
}

void AppendFormat(QString& out, const QString& f, TDateTime dt, int depth) {
    int year, month, day, hour, min, sec, msec;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
    QChar lastToken;
    bool use12 = false, use12Known = false;
    qsizetype i = 0;
    // Counts only repeats of exactly the starting character, case included.
    auto count = [&](QChar c) { qsizetype n = 0; while (i + n < f.size() && f[i + n] == c) ++n; return n; };
    while (i < f.size()) {
        const QChar starter = f[i];
        QChar token = starter.toUpper();
        // Only ASCII letters update lastToken and separators between them do not, so "hh:mm" gives
        // minutes while "dd.mm" gives the month.
        if (token >= 'A' && token <= 'Z' && token.unicode() < 128) {
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        switch (token.unicode()) {
        case 'Y': {
            const qsizetype n = count(starter); i += n;
            // "yy" turns 2024 into 2024 % 100 = 24; "yyy" or longer gives four digits.
            out += n <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            break;
        }
        case 'M': {
            // "mmmm" and longer give the long month name.
            const qsizetype n = count(starter); i += n;
            if (n == 1) out += QString::number(month);
            else if (n == 2) out += Pad(month, 2);
            else if (n == 3) out += ShortMonthName(month);
            else out += LongMonthName(month);
            break;
        }
        case 'D': {
            const qsizetype n = count(starter); i += n;
            if (n == 1) out += QString::number(day);
            else if (n == 2) out += Pad(day, 2);
            else if (n == 3) out += ShortDayName(DayOfWeek(dt));
            else if (n == 4) out += LongDayName(DayOfWeek(dt));
            else if (depth < 2) AppendFormat(out, n == 5 ? Regional().ShortDateFormat : Regional().LongDateFormat, dt, depth + 1);
            break;
        }
        case 'H': {
            const qsizetype n = count(starter);
            // Decided at the first hour code and kept for the rest of this call; only markers
            // after it count.
            if (!use12Known) { use12 = UsesAmPm(f, i + n); use12Known = true; }
            i += n;
            int h = hour;
            // In 12-hour form, 0 shows as 12 and 13 as 1.
            if (use12) { h %= 12; if (h == 0) h = 12; }
            out += n == 1 ? QString::number(h) : Pad(h, 2);
            break;
        }
        case 'N': {
            const qsizetype n = count(starter); i += n;
            out += n == 1 ? QString::number(min) : Pad(min, 2);
            break;
        }
        case 'S': {
            const qsizetype n = count(starter); i += n;
            out += n == 1 ? QString::number(sec) : Pad(sec, 2);
            break;
        }
        case 'Z': {
            const qsizetype n = count(starter); i += n;
            // "zz" or longer gives three digits, so 5 ms is "005".
            out += n == 1 ? QString::number(msec) : Pad(msec, 3);
            break;
        }
        case 'T': {
            const qsizetype n = count(starter); i += n;
            // "t" gives the short time format; "tt" and longer give the long one.
            if (depth < 2) AppendFormat(out, n == 1 ? Regional().ShortTimeFormat : Regional().LongTimeFormat, dt, depth + 1);
            break;
        }
        case 'C': {
            ++i;
            if (depth < 2) {
                AppendFormat(out, Regional().ShortDateFormat, dt, depth + 1);
                // "c" gives the short date, with the long time added only when the time of day is
                // not 00:00:00.000.
                if (TimeMs(dt) != 0) { out += ' '; AppendFormat(out, Regional().LongTimeFormat, dt, depth + 1); }
            }
            break;
        }
        case 'A': {
            const bool pm = hour >= 12;
            if (StartsWithCI(f, i, "am/pm")) {
                // The letters come from the format itself, so "AM/PM" gives "PM" and "am/pm" gives
                // "pm".
                const QString w = f.mid(i + (pm ? 3 : 0), 2);
                out += w; i += 5;
            } else if (StartsWithCI(f, i, "a/p")) {
                // "a/p" gives the format's own 'a' or 'p'.
                out += f[i + (pm ? 2 : 0)]; i += 3;
            } else if (StartsWithCI(f, i, "ampm")) {
                out += pm ? Regional().TimePMString : Regional().TimeAMString; i += 4;
            } else {
                // An 'a' that starts none of the markers is copied as it stands.
                out += f[i]; ++i;
            }
            break;
        }
        case '/': out += Regional().DateSeparator; ++i; break;
        case ':': out += Regional().TimeSeparator; ++i; break;
        case '\'':
        case '"': {
            const qsizetype end = f.indexOf(starter, i + 1);
            // An unclosed quote takes the rest of the format as text.
            if (end < 0) { out += f.mid(i + 1); i = f.size(); }
            else { out += f.mid(i + 1, end - i - 1); i = end + 1; }
            break;
        }
        default: out += f[i]; ++i; break;
        }
    }
}

}  // namespace

namespace {

// The two formats that every log line carries, written without the general interpreter.
QString FastDate(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // Fixed positions with leading zeros: 5.3.2024 gives "05.03.2024".
    const char16_t s[10] = {char16_t('0' + d / 10), char16_t('0' + d % 10), '.', char16_t('0' + m / 10),
                            char16_t('0' + m % 10), '.', char16_t('0' + y / 1000 % 10), char16_t('0' + y / 100 % 10),
                            char16_t('0' + y / 10 % 10), char16_t('0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(s), 10);
}

QString FastTime(TDateTime dt) {
    int h, n, sec, ms;
    DecodeTime(dt, h, n, sec, ms);
    // Hours never exceed 23, so two digits suffice.
    const char16_t s[8] = {char16_t('0' + h / 10), char16_t('0' + h % 10), ':', char16_t('0' + n / 10),
                           char16_t('0' + n % 10), ':', char16_t('0' + sec / 10), char16_t('0' + sec % 10)};
    return QString(reinterpret_cast<const QChar*>(s), 8);
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime dt) {
    long long day;
    // Checked first, so neither the fast paths nor the interpreter see a moment that decodes to
    // zeros.
    if (!DayOf(dt, day))
        throw EConvertError(QString("Ung\u00fcltiger Zeitpunkt: %1 liegt nicht zwischen 01.01.0001 und 31.12.9999").arg(dt));
    // The comparison is exact and case-sensitive, so "DD.MM.YYYY" goes through the interpreter.
    if (format == QLatin1String("dd.mm.yyyy")) return FastDate(dt);
    if (format == QLatin1String("hh:nn:ss")) return FastTime(dt);
    QString out;
    // An empty format means "c".
    AppendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, dt, 0);
    return out;
}

// Runs without the range check of FormatDateTime, so a moment outside it prints as "00.00.0000".
QString DateToStr(TDateTime dt) { return FastDate(dt); }
QString TimeToStr(TDateTime dt) { return FastTime(dt); }

// ---- Reading dates and times ----------------------------------------------------------

namespace {

struct Scanner {
    const QString& s;
    qsizetype pos = 0;
    void Blanks() { while (pos < s.size() && s[pos] == ' ') ++pos; }
    bool Number(int& n, int& digits) {
        Blanks();
        qsizetype i = pos;
        int v = 0;
        // Stops once the value reaches 1000, so int cannot overflow: "12345" reads 1234 and leaves
        // "5". Leading zeros count as digits.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000) { v = v * 10 + (s[i].unicode() - '0'); ++i; }
        if (i == pos) return false;
        digits = int(i - pos); pos = i; n = v;
        return true;
    }
    bool Char(QChar c) {
        Blanks();
        if (pos < s.size() && s[pos] == c) { ++pos; return true; }
        return false;
    }
    // No blank is skipped here, and an empty word never matches.
    bool Word(QStringView w) {
        if (w.isEmpty()) return false;
        if (QStringView(s).mid(pos, w.size()).compare(w, Qt::CaseInsensitive) == 0) { pos += w.size(); return true; }
        return false;
    }
    bool AtEnd() { Blanks(); return pos >= s.size(); }
};

}  // namespace

bool TryStrToDate(const QString& s, TDateTime& out) {
    const FormatSettings& r = Regional();
    Scanner sc{s};
    int n1, n2, n3, l1, l2, l3;
    // Day first, then month: "24.12.2024".
    if (!(sc.Number(n1, l1) && sc.Char(r.DateSeparator) && sc.Number(n2, l2))) return false;
    int y;
    const int d = n1, m = n2;
    if (sc.Char(r.DateSeparator)) {
        if (!sc.Number(n3, l3)) return false;
        y = n3;
        // Handles years of one or two digits. With 2025 as the current year and a window of 50,
        // base is 1975, so "30" gives 1930, which is below base and becomes 2030, while "80" stays
        // 1980. A window of 0 puts every such year in the base year's century. "0030" has four
        // digits and stays year 30.
        if (l3 <= 2) {
            const int base = CurrentYear() - r.TwoDigitYearCenturyWindow;
            y += base / 100 * 100;
            if (r.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
        }
    } else {
        // Without a year, the current year is taken.
        y = CurrentYear();
    }
    // A closing separator is allowed, so "24.12." is read.
    sc.Char(r.DateSeparator);
    if (!sc.AtEnd()) return false;
    // Impossible days such as "31.02.2024" fail here.
    return TryEncodeDate(y, m, d, out);
}

bool TryStrToTime(const QString& s, TDateTime& out) {
    const FormatSettings& r = Regional();
    Scanner sc{s};
    sc.Blanks();
    int baseHour = -1;
    // The marker may stand before or after the time, as the regional word or "AM"/"PM", in any
    // case.
    if (sc.Word(r.TimeAMString) || sc.Word(u"AM")) baseHour = 0;
    else if (sc.Word(r.TimePMString) || sc.Word(u"PM")) baseHour = 12;
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!sc.Number(hour, digits)) return false;
    if (sc.Char(r.TimeSeparator)) {
        if (!sc.Number(min, digits)) return false;
        if (sc.Char(r.TimeSeparator)) {
            if (!sc.Number(sec, digits)) return false;
            // A separator must be followed by digits.
            if (sc.Char(r.DecimalSeparator) && !sc.Number(msec, digits)) return false;
        }
    }
    if (baseHour < 0) {
        sc.Blanks();
        if (sc.Word(r.TimeAMString) || sc.Word(u"AM")) baseHour = 0;
        else if (sc.Word(r.TimePMString) || sc.Word(u"PM")) baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker only 1..12 are hours: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    if (!sc.AtEnd()) return false;
    return TryEncodeTime(hour, min, sec, msec, out);
}

TDateTime StrToDate(const QString& s) {
    TDateTime r;
    if (!TryStrToDate(s, r)) throw EConvertError(QString("'%1' ist kein g\u00fcltiges Datum").arg(s));
    return r;
}

TDateTime StrToTime(const QString& s) {
    TDateTime r;
    if (!TryStrToTime(s, r)) throw EConvertError(QString("'%1' ist keine g\u00fcltige Zeit").arg(s));
    return r;
}

// ---- Numbers ---------------------------------------------------------------------------

bool TryStrToInt(const QString& s, int& out) {
    qint64 v;
    // Parsed at 64 bits, then bounded to int, so "2147483648" fails.
    if (!TryStrToInt64(s, v) || v > 0x7FFFFFFFLL || v < -0x80000000LL) return false;
    out = int(v);
    return true;
}

int StrToInt(const QString& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError(QString("'%1' ist kein g\u00fcltiger Integerwert").arg(s));
    return v;
}

int StrToIntDef(const QString& s, int def) {
    int v;
    // Any failure gives def.
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const QString& s, qint64& out) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // Only leading blanks are skipped; a trailing blank fails as a non-digit.
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
    int base = 10;
    // "$FF" and "0xff" both give 255.
    if (i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
    // A sign or prefix with no digit after it fails.
    if (i >= s.size()) return false;
    // Accumulated as a magnitude, so the lowest value fits as well.
    quint64 v = 0;
    // The magnitude may reach 2^63 only for a negative number, so "-9223372036854775808" is read
    // while the same digits without the minus fail.
    const quint64 limit = neg ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < s.size(); ++i) {
        const ushort c = s[i].unicode();
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // v * base + digit stays within limit exactly when v <= (limit - digit) / base.
        if (v > (limit - quint64(digit)) / quint64(base)) return false;
        v = v * quint64(base) + quint64(digit);
    }
    // For v = 2^63 the unsigned negation wraps to the lowest qint64.
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

qint64 StrToInt64(const QString& s) {
    qint64 v;
    if (!TryStrToInt64(s, v)) throw EConvertError(QString("'%1' ist kein g\u00fcltiger Integerwert").arg(s));
    return v;
}

QString IntToStr(long long v) { return QString::number(v); }

bool TryStrToFloat(const QString& s, double& out) {
    // Only the regional separator starts a fraction; it is written as '.' for strtod.
    const QChar dec = Regional().DecimalSeparator;
    QByteArray c;
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // Blanks are trimmed at both ends.
    qsizetype end = s.size();
    while (end > i && s[end - 1] == ' ') --end;
    if (i < end && (s[i] == '-' || s[i] == '+')) c += char(s[i++].unicode());
    int digits = 0;
    while (i < end && s[i].isDigit() && s[i].unicode() < 128) { c += char(s[i++].unicode()); ++digits; }
    if (i < end && s[i] == dec) {
        c += '.'; ++i;
        while (i < end && s[i].unicode() >= '0' && s[i].unicode() <= '9') { c += char(s[i++].unicode()); ++digits; }
    }
    // One digit before or after the separator is enough; a lone sign or separator fails.
    if (digits == 0) return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e'; ++i;
        if (i < end && (s[i] == '-' || s[i] == '+')) c += char(s[i++].unicode());
        int expDigits = 0;
        while (i < end && s[i].unicode() >= '0' && s[i].unicode() <= '9') { c += char(s[i++].unicode()); ++expDigits; }
        // An exponent needs digits, so "1e" fails.
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    double v = std::strtod(c.constData(), nullptr);
    // An overflow such as "1e400" gives infinity and fails.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const QString& s) {
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError(QString("'%1' ist kein g\u00fcltiger Gleitkommawert").arg(s));
    return v;
}

QString FloatToStr(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    // -0 compares equal to 0 and also gives "0".
    if (v == 0) return "0";
    char buf[64];
    // Prints 15 significant digits, so 0.1 prints as "0.1" before the separator is swapped.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf('e');
    QString mant = e < 0 ? s : s.left(e);
    QString exp;
    if (e >= 0) {
        int ev = s.mid(e + 1).toInt();
        // The exponent loses its zero padding and plus sign: "e-07" becomes "E-7" and "e+20"
        // becomes "E20".
        exp = "E" + QString::number(ev);
    }
    // Only the mantissa gets the regional decimal separator.
    mant.replace('.', Regional().DecimalSeparator);
    return mant + exp;
}

// Whether any character is outside ASCII or in the given ASCII range: the fields that a
// repair maps are nearly always in their form already, and then keep their storage.
static bool AnyToMap(const QString& s, char16_t from, char16_t to) {
    for (QChar c : s)
        if (c.unicode() >= 0x80 || (c.unicode() >= from && c.unicode() <= to)) return true;
    return false;
}

QString AnsiUpper(const QString& s) {
    // A string with nothing to map is returned as it is, sharing its storage.
    if (!AnyToMap(s, 'a', 'z')) return s;
    QString r = s;
    for (QChar& c : r) {
        const QChar u = c.toUpper();
        // Only results within Latin-1 or one of four further code points are taken; other letters
        // keep their form, so a Greek lowercase letter stays lowercase.
        if (u.unicode() <= 0xFF || u.unicode() == 0x0178 || u.unicode() == 0x0160 || u.unicode() == 0x0152 || u.unicode() == 0x017D)
            c = u;
    }
    return r;
}

QString AnsiLower(const QString& s) {
    if (!AnyToMap(s, 'A', 'Z')) return s;
    QString r = s;
    for (QChar& c : r) {
        const QChar l = c.toLower();
        // Likewise for lowercase, with three code points beyond Latin-1.
        if (l.unicode() <= 0xFF || l.unicode() == 0x0161 || l.unicode() == 0x0153 || l.unicode() == 0x017E)
            c = l;
    }
    return r;
}

QString UpperAscii(const QString& s) {
    QString r = s;
    // Only a..z move, by 32; every other character stays.
    for (QChar& c : r) if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

QString LowerAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r) if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

}  // namespace platform
