#pragma once
// Lookups that the pages take from the reference data and the call-book library. They are
// plain function objects so that the pages do not depend on where those live; an empty one
// means "not available": no entity, no bearing, the version placeholder left as written.
#include <QString>
#include <functional>
#include <optional>

struct TBearingDistance {
    QString bearing;
    QString distance;
};

struct TReferenceLookups {
    // The DXCC entity name of a call sign; empty when no prefix matches.
    std::function<QString(const QString& call)> DxccLookupName;
    // Bearing and distance from the own locator to another one, both of 6 characters.
    std::function<TBearingDistance(const QString& ownLocator, const QString& locator)> LocatorBearingDistance;
    // The call-book library's version number.
    std::function<std::optional<int>()> CallBookVersion;
};

// The lookups in use. FillReferenceLookups (ReferenceSeams.cpp) sets the program's own;
// tests set stand-ins.
TReferenceLookups& ReferenceLookups();
void FillReferenceLookups(TReferenceLookups& lookups);
