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
    // Both lookups are safe on several threads (the DXCC cache guards itself); the distance
    // shows its message only for a locator that does not decode.
    lookups.DistanceQuiet = [](const QString& own, const QString& other) {
        double lon, lat;
        return geo::DecodeLocator(own, lon, lat) && geo::DecodeLocator(other, lon, lat);
    };
    return lookups;
}
