#include "ReferenceSeams.h"

void FillReferenceLookups(TReferenceLookups& lookups) {
    // The DXCC lookup, the locator arithmetic and the call-book library are bound here.
    lookups.DxccLookupName = nullptr;
    lookups.LocatorBearingDistance = nullptr;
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
