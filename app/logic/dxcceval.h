#pragma once
// The DXCC evaluation: each entity of the log's call signs that passes the filter, worked or
// confirmed, and beside them every entity of "DXCC.csv" not worked yet.
#include "evaluations.h"
#include "search.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum DxccState { dxNotWorked = 0, dxWorked = 1, dxConfirmed = 2 };

struct DxccStateEntry {
    QString name;
    DxccState state = dxNotWorked;
    bool operator==(const DxccStateEntry&) const = default;
};

// The state list; entities are found without regard to case, at most one entry each.
class DxccEvaluation {
public:
    // A QSO whose call sign is too short to look up: the evaluation tells of it and goes on.
    using ShortCallNotice = std::function<void(const TDS& ds)>;

    // One pass over the log from an empty list, then sorted. A conversion or file error ends
    // it with its exception and leaves the list as the pass had it.
    void ReadLog(TLogFile& log, const EvalFilter& filter, const DxccNameLookup& lookup,
                 const ShortCallNotice& onShortCall);
    // Adds each name not in the list yet as not worked, then sorts again.
    void AddEntities(const QStringList& names);

    // In order: alphabetical without regard to case by name followed by the state digit.
    const std::vector<DxccStateEntry>& Entries() const { return entries_; }
    int Count(DxccState state) const;

private:
    void Sort();
    std::vector<DxccStateEntry> entries_;
    QHash<QString, size_t> index_;  // case-folded name -> entry
};

// The entity names of "DXCC.csv": from every line after the first the text between its first
// and second ";", where there is one. EInOutError when the file cannot be read.
QStringList ReadDxccEntityNames(const QString& path);
QStringList DxccEntityNamesOf(const QByteArray& csv);
