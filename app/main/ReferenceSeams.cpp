/*
 * Fills a TReferenceLookups with the program's own reference-data and call-book functions, and
 * keeps one shared set, built on first use, that every caller reaches through ReferenceLookups.
 */
#include "ReferenceSeams.h"

#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "callbook/CallBookAccess.h"

void FillReferenceLookups(TReferenceLookups& lookups) {
    lookups.DxccLookupName = [](const QString& call) { return DxccLookupName(call); };
    lookups.LocatorBearingDistance = [](const QString& own, const QString& locator) {
        TBearingDistance r;
        LocatorBearingDistance(own, locator, r.bearing, r.distance);
        return r;
    };
    // This version lookup always yields a number; an empty optional can only come from a lookup
    // set in its place.
    lookups.CallBookVersion = [] { return std::optional<int>(TCallBook::GetVersionNr()); };
}

TReferenceLookups& ReferenceLookups() {
    static TReferenceLookups lookups = [] {
        TReferenceLookups l;
        FillReferenceLookups(l);
        return l;
    }();
    return lookups;
}
