#pragma once
// Daylight-saving rules of "DXCC.csv" and an entity's local time. A rule reads
//   "Beginn: 15. Maerz des Jahres"               fixed date
//   "Ende: Erster Sonntag nach dem 15. Oktober"  first to third weekday after a date
//   "Beginn: Letzter Sonntag im Maerz"           first to third or last weekday of a month
// or is a no-rule (empty, or ending in "Regelung"). Its time of day counts in UTC.
#include "platform/sysutils.h"

#include <QString>

struct TDxccInfo;

namespace dst {

struct RuleResult {
    enum Kind {
        None,       // a no-rule
        Moment,     // `moment` is the rule's date and time this year
        NoWeekday,  // no day of the rule's weekday within the days searched
    } kind = None;
    bool begins = false;  // the rule starts daylight-saving time ("Beginn: ...")
    platform::TDateTime moment = 0;
};

// The rule's moment in the given year. A rule in none of the forms, a date that does not read
// after the month names are replaced, or an unreadable time of day raise EConvertError.
RuleResult EvaluateRule(const QString& rule, const QString& timeOfDay, int year);

struct LocalTime {
    platform::TDateTime time = 0;  // the entity's local time
    bool daylight = false;         // daylight-saving time is in force
    bool weekdayMissing = false;   // a rule named a weekday that was not found: standard time shown
    QString zoneName1;             // shown right after the time
    QString zoneName2;             // shown on the line below
};

// Local time of the entity at the moment `utc`, its rules evaluated for `year`. Raises the
// rules' EConvertError. Where a rule's weekday is not found, standard time applies.
LocalTime EntityLocalTime(const TDxccInfo& info, platform::TDateTime utc, int year);

}  // namespace dst
