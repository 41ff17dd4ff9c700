/*
 * Turns a country's daylight-saving rule texts into moments of a given year and decides from them
 * whether a UTC moment falls in daylight time. EvaluateRule reads a rule in one of three forms (a
 * fixed date, the n-th weekday after a date, or the n-th or last weekday in a month) and throws
 * EConvertError on text it cannot read. EntityLocalTime runs it for both rules of a TDxccInfo and
 * adds the offsets to give the local time and zone names.
 */
#include "DstRules.h"

#include "DxccAccess.h"
#include "platform/exceptions.h"

#include <cmath>

namespace dst {

namespace {

using platform::TDateTime;

// Month names as written in the rules; index m is replaced by the number m+1.
const char* const kMonths[] = {"Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli",
                               "August", "September", "Oktober", "November", "Dezember"};

[[noreturn]] void Unreadable(const QString& rule, const QString& what) {
    throw platform::EConvertError(QString::fromUtf8("Sommerzeitregel \"%1\": %2").arg(rule, what));
}

// Whole days only: the moments of the search are dates.
TDateTime DayOf(TDateTime dt) { return std::floor(dt); }

bool WeekdayMatches(TDateTime day, const QString& weekday) {
    return platform::ShortDayName(platform::DayOfWeek(day)).left(2) == weekday;
}

}  // namespace

RuleResult EvaluateRule(const QString& rule, const QString& timeOfDay, int year) {
    RuleResult r;
    // An empty rule or one ending in "Regelung" gives the default result, with no moment.
    if (rule.isEmpty() || rule.endsWith("Regelung")) return r;

    // The base date, by the first of the three forms found in the rule.
    enum Form { FixedDate, AfterDate, InMonth } form;
    QString base;
    const qsizetype colon = rule.indexOf(": ");
    // The forms are tried in this order, so a rule holding both " des Jahres" and "im " is read as
    // a fixed date.
    if (const qsizetype p = rule.indexOf(" des Jahres"); p >= 0) {
        form = FixedDate;
        if (colon < 0 || colon + 2 > p) Unreadable(rule, QString::fromUtf8("kein Datum vor \" des Jahres\""));
        base = rule.mid(colon + 2, p - colon - 2);
    } else if (const qsizetype p = rule.indexOf("nach dem "); p >= 0) {
        form = AfterDate;
        base = rule.mid(p + 9);
    } else if (const qsizetype p = rule.indexOf("im "); p >= 0) {
        form = InMonth;
        // A month form starts on its first day: "im Maerz" gives "1.Maerz", which becomes
        // "1.3.2024" below for year 2024.
        base = "1." + rule.mid(p + 3);
    } else {
        Unreadable(rule, QString::fromUtf8("keine der Formen \"des Jahres\", \"nach dem\" oder \"im\""));
    }
    base += '.' + QString::number(year);
    // Blanks go before the month names are replaced: "31. Maerz" plus ".2024" ends as "31.3.2024".
    base.remove(' ');
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(kMonths[m]);
        if (const qsizetype p = base.indexOf(name); p >= 0) base.replace(p, name.size(), QString::number(m + 1));
    }
    TDateTime baseDate;
    if (!platform::TryStrToDate(base, baseDate))
        Unreadable(rule, QString::fromUtf8("'%1' ist kein gültiges Datum").arg(base));
    TDateTime time;
    if (!platform::TryStrToTime(timeOfDay, time))
        Unreadable(rule, QString::fromUtf8("'%1' ist keine gültige Zeit").arg(timeOfDay));

    // The ordinal: the four characters after ": ".
    const QString ordinal = colon < 0 ? QString() : rule.mid(colon + 2, 4);
    int n = 0;
    bool last = false;
    // Only "Erst", "Zwei", "Drit" and "Letz" pick a weekday; any other text leaves the base date
    // itself as the day.
    if (ordinal == "Erst") n = 1;
    else if (ordinal == "Zwei") n = 2;
    else if (ordinal == "Drit") n = 3;
    else if (ordinal == "Letz") last = true;

    TDateTime day = baseDate;
    if (n > 0 || last) {
        // The weekday: what follows the first two words, its first two characters.
        QString rest = rule;
        // Drops the first two words: in "Beginn: Letzter Sonntag im Maerz" the rest is "Sonntag im
        // Maerz" and the weekday text is "So".
        for (int w = 0; w < 2; ++w) {
            const qsizetype blank = rest.indexOf(' ');
            rest = blank < 0 ? QString() : rest.mid(blank + 1);
        }
        const QString weekday = rest.left(2);
        bool found = false;
        if (last) {
            int y, m, d;
            platform::DecodeDate(baseDate, y, m, d);
            const TDateTime lastDay = platform::EncodeDate(y, m, platform::DaysInMonth(y, m));
            // Walks back from the month's last day, at most seven days.
            for (int i = 0; i < 7 && !found; ++i)
                if (WeekdayMatches(lastDay - i, weekday)) { day = lastDay - i; found = true; }
        } else {
            // An "after" date is not counted itself, so the search starts on the next day; a month
            // form counts from its first day. The n-th match within 7·n days is taken.
            TDateTime probe = form == InMonth ? baseDate : baseDate + 1;
            int count = 0;
            for (int i = 0; i < 7 * n && !found; ++i, probe += 1)
                if (WeekdayMatches(probe, weekday) && ++count == n) { day = probe; found = true; }
        }
        // A weekday text that never matches yields NoWeekday instead of an exception.
        if (!found) {
            r.kind = RuleResult::NoWeekday;
            r.begins = rule.startsWith("Beginn: ");
            return r;
        }
    }
    r.kind = RuleResult::Moment;
    r.begins = rule.startsWith("Beginn: ");
    r.moment = DayOf(day) + time;
    return r;
}

LocalTime EntityLocalTime(const TDxccInfo& info, TDateTime utc, int year) {
    TDateTime start = 0, end = 0;
    bool missing = false;
    RuleResult b;
    for (int i = 0; i < 2; ++i) {
        const RuleResult r = i == 0 ? EvaluateRule(info.DstRuleA, info.DstTimeA, year)
                                    : EvaluateRule(info.DstRuleB, info.DstTimeB, year);
        if (r.kind == RuleResult::NoWeekday) missing = true;
        // The rule starting with "Beginn: " sets start, the other sets end; a rule without a
        // moment leaves its bound at 0.
        if (r.kind == RuleResult::Moment) (r.begins ? start : end) = r.moment;
        // Rule B's result alone decides below whether daylight is computed; rule A counts only
        // through start, end and a missing weekday.
        if (i == 1) b = r;
    }
    LocalTime lt;
    lt.weekdayMissing = missing;
    // Daylight stays false when rule B gave no moment or either rule lacked its weekday.
    if (b.kind == RuleResult::Moment && !missing) {
        // Start before end is a span inside the year, with the bounds themselves counted as
        // standard time; otherwise daylight is everything outside the span from end to start.
        if (start < end) lt.daylight = start < utc && utc < end;
        else lt.daylight = !(end < utc && utc < start);
    }
    lt.time = utc + info.UtcOffset / 24 + (lt.daylight ? info.DstOffset / 24 : 0);
    lt.zoneName1 = lt.daylight ? info.DaylightZoneName2 : info.StdZoneName2;
    lt.zoneName2 = lt.daylight ? info.DaylightZoneName1 : info.StdZoneName1;
    return lt;
}

}  // namespace dst
