#pragma once
// The contest evaluation's lookups as the program makes them: the shipped DXCC data and the
// Maidenhead distance.
#include "DxccAccess.h"
#include "Maidenhead.h"
#include "app/logic/contest.h"

// The lookups of the shipped DXCC data and of the distance, one call at a time.
struct TReferenceDxcc {
    void operator()(const QString& call, QString& prefix, QString& continent) const {
        TDxccInfo info;
        DxccLookupInfo(call, info);
        prefix = info.MainPrefix;
        continent = info.Continent;
    }
};
struct TReferenceDistance {
    QString operator()(const QString& own, const QString& other) const {
        QString bearing, distance;
        LocatorBearingDistance(own, other, bearing, distance);
        return distance;
    }
};
// The distance shows its message only for a locator that does not decode.
struct TReferenceDistanceQuiet {
    bool operator()(const QString& own, const QString& other) const {
        double lon, lat;
        return geo::DecodeLocator(own, lon, lat) && geo::DecodeLocator(other, lon, lat);
    }
};

// The lookups are safe on several threads (the DXCC cache guards itself).
inline TContestLookups ReferenceContestLookups() {
    TContestLookups lookups;
    lookups.Dxcc = TReferenceDxcc{};
    lookups.Distance = TReferenceDistance{};
    lookups.DistanceQuiet = TReferenceDistanceQuiet{};
    // For an evaluation: the DXCC files as they stand when it starts, without the lock (a call
    // whose line is too short goes to the lookup, which raises for it), and each distance
    // decoded once. Lookups put in place of these are used as they are.
    lookups.PrepareRun = [](TContestLookups& run, const QString& own) {
        if (run.Dxcc.target<TReferenceDxcc>()) {
            run.Dxcc = [snapshot = dxcc::Snapshot()](const QString& call, QString& prefix, QString& continent) {
                if (!snapshot.PrefixAndContinent(call, prefix, continent)) TReferenceDxcc{}(call, prefix, continent);
            };
        }
        if (run.Distance.target<TReferenceDistance>() && run.DistanceQuiet.target<TReferenceDistanceQuiet>()) {
            double ownLon = 0, ownLat = 0;
            const bool ownValid = geo::DecodeLocator(own, ownLon, ownLat);
            run.QuietDistance = [own, ownValid, ownLon, ownLat](const QString& from, const QString& other, QString& distance) {
                double lon1 = ownLon, lat1 = ownLat, lon2, lat2, bearing, km;
                if (from == own ? !ownValid : !geo::DecodeLocator(from, lon1, lat1)) return false;
                if (!geo::DecodeLocator(other, lon2, lat2)) return false;
                geo::BearingDistance(lon1, lat1, lon2, lat2, bearing, km);
                distance = geo::DistanceText(km);
                return true;
            };
        }
    };
    return lookups;
}
