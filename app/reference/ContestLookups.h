#pragma once
// The contest evaluation's lookups as the program makes them: the shipped DXCC data and the
// Maidenhead distance.
#include "DxccAccess.h"
#include "Maidenhead.h"
#include "app/logic/contest.h"

inline TContestLookups ReferenceContestLookups() {
    TContestLookups lookups;
    lookups.Dxcc = [](const QString& call, QString& prefix, QString& continent) {
        TDxccInfo info;
        DxccLookupInfo(call, info);
        prefix = info.MainPrefix;
        continent = info.Continent;
    };
    lookups.Distance = [](const QString& own, const QString& other) {
        QString bearing, distance;
        LocatorBearingDistance(own, other, bearing, distance);
        return distance;
    };
    // Both lookups are safe on several threads: the DXCC cache guards itself.
    lookups.QuietDistance = [](const QString& own, const QString& other) -> std::optional<QString> {
        double lon1, lat1, lon2, lat2;
        if (!geo::DecodeLocator(own, lon1, lat1) || !geo::DecodeLocator(other, lon2, lat2)) return std::nullopt;
        double bearing, km;
        geo::BearingDistance(lon1, lat1, lon2, lat2, bearing, km);
        return geo::DistanceText(km);
    };
    return lookups;
}
