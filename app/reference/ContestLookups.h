#pragma once
// The contest evaluation's lookups as the program makes them: the shipped DXCC data and the
// Maidenhead distance.
#include "DxccAccess.h"
#include "Maidenhead.h"
#include "app/logic/contest.h"

// The lookup of the shipped DXCC data, one call at a time.
struct TReferenceDxcc {
    void operator()(const QString& call, QString& prefix, QString& continent) const {
        TDxccInfo info;
        DxccLookupInfo(call, info);
        prefix = info.MainPrefix;
        continent = info.Continent;
    }
};

inline TContestLookups ReferenceContestLookups() {
    TContestLookups lookups;
    lookups.Dxcc = TReferenceDxcc{};
    // For an evaluation, the files as they stand when it starts; a call whose line is too short
    // goes to the lookup above, which raises for it. Any other Dxcc is used as it is.
    lookups.DxccForOneRun = [](const TContestLookups::DxccLookup& dxcc) -> TContestLookups::DxccLookup {
        if (!dxcc.target<TReferenceDxcc>()) return {};
        return [snapshot = dxcc::Snapshot()](const QString& call, QString& prefix, QString& continent) {
            if (!snapshot.PrefixAndContinent(call, prefix, continent)) TReferenceDxcc{}(call, prefix, continent);
        };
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
