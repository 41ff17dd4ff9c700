#pragma once
// Daylight-saving time of the entities that keep it: zone names, offsets and the two rules, in
// the rule grammar of the DXCC information window. Times of day are UTC.
#include <QString>
#include <optional>

namespace refdata {

struct ZoneInfo {
    QString stdName1, stdName2, dstName1, dstName2;
    double utcOffset = 0;   // standard time minus UTC, hours
    double dstOffset = 0;   // hours added in summer; 0: no daylight-saving time
    QString timeA, timeB;   // UTC times of the rules
    QString ruleA, ruleB;   // "Beginn: ..." and "Ende: ..."
};

// The zone of an entity (by the country file's main prefix) that keeps daylight-saving time.
std::optional<ZoneInfo> DaylightZone(const QString& mainPrefix);

// An entity without daylight-saving time: names from its UTC offset.
ZoneInfo StandardZone(double utcOffset);

}  // namespace refdata
