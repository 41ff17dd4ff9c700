#pragma once
// DXCC lookup: "DXCC.ini" maps call-sign prefixes to a line of "DXCC.csv", one entity a line.
// Both files lie in the program folder. The lookups parse each file once and keep the result
// until the file changes on disk; the results are those of reading both files on every call.
#include <QString>
#include <QtGlobal>
#include <memory>

struct TDxccInfo {
    QString Call;        // the call sign as passed
    QString Prefix;      // the key that matched
    QString MainPrefix;  // field 17
    QString Entity;      // field 1
    QString Continent;   // field 2
    qint32 DxccNumber = 0;  // field 0, the line's own index
    qint32 Ranking = 0;     // field 3
    QString Zones;          // field 4
    double Longitude = 0;   // field 5, east positive
    double Latitude = 0;    // field 6, north positive
    QString StdZoneName1;       // field 7
    QString StdZoneName2;       // field 8
    QString DaylightZoneName1;  // field 9
    QString DaylightZoneName2;  // field 10
    double UtcOffset = 0;  // field 11, hours
    double DstOffset = 0;  // field 12, hours
    QString DstRuleA;  // field 15
    QString DstTimeA;  // field 13
    QString DstRuleB;  // field 16
    QString DstTimeB;  // field 14
};

// The entity name of a call sign; empty when none is found or the files cannot be read.
void DxccLookupName(const QString& call, QString& name);
QString DxccLookupName(const QString& call);
// Fills the whole record; empty fields and 0 when nothing is found. A matched line with
// fewer than 18 fields raises ERangeError, Call and Prefix then being set.
void DxccLookupInfo(const QString& call, TDxccInfo& info);

// Writes "DXCC.ini" from "DXCC.csv" of the program folder: every non-empty field from index 17
// on becomes a key with field 0 as its value, a later line winning. Does nothing when
// "DXCC.csv" cannot be read; a failure to write raises EInOutError and keeps the old file.
void CreateDxccIni();
void CreateDxccIniIn(const QString& folder);  // folder ends with "/"

// The entity's map picture in the folder "Maps": the main prefix in lower case, every "/" as
// "-", and ".gif" (VP2/E gives "vp2-e.gif").
QString DxccMapFileName(const QString& mainPrefix);

namespace dxcc {

// The same lookups, reading both files anew on every call: the reference behaviour the cache
// must match, and the baseline of the benchmark.
void LookupNameUncached(const QString& call, QString& name);
void LookupInfoUncached(const QString& call, TDxccInfo& info);

// Forgets the parsed files; the next lookup reads them again.
void ResetCache();

// Test-only: without the folder's change notices the lookups compare the files' time stamps on
// every call (the way they work where notices are not to be had).
void SetFileWatchForTesting(bool enabled);

// One line of "DXCC.csv" split at every ";" (the text after the last ";" is the last field).
QStringList SplitFields(const QString& line);

// The parsed files as they stand now, for many lookups on several threads at once without
// waiting for each other; its answers are DxccLookupInfo's while the files do not change.
class TSnapshot {
public:
    // Main prefix and continent of the call's entity, both empty when none matches; false,
    // nothing set, where DxccLookupInfo raises for the call.
    bool PrefixAndContinent(const QString& call, QString& mainPrefix, QString& continent) const;

    struct Data;
    std::shared_ptr<const Data> data;
};
TSnapshot Snapshot();

}  // namespace dxcc
