#include "ReferenceSeams.h"

#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"

void FillReferenceLookups(TReferenceLookups& lookups) {
    lookups.DxccLookupName = [](const QString& call) { return DxccLookupName(call); };
    lookups.LocatorBearingDistance = [](const QString& own, const QString& locator) {
        TBearingDistance r;
        LocatorBearingDistance(own, locator, r.bearing, r.distance);
        return r;
    };
    // The call-book library is bound here once it exists.
    lookups.CallBookVersion = nullptr;
}

TReferenceLookups& ReferenceLookups() {
    static TReferenceLookups lookups = [] {
        TReferenceLookups l;
        FillReferenceLookups(l);
        return l;
    }();
    return lookups;
}
