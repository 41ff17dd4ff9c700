#pragma once
// What the contest's files share among themselves and nobody else: the numbering of texts, the
// quiet fill of a row for a worker, and the pass that finds the new rows of a set of keys.
#include "contest.h"
#include "valueids.h"

#include <vector>

namespace contestdetail {

using kivo::TValueIds;

// FillErgRow for a worker thread: false, with nothing shown, when the distance has a message,
// which the row's turn then shows.
bool FillErgRowQuiet(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups);

// The rows (of n) that are new for a set of keys, given each key's numbers (0: empty) and how
// many numbers it has: row 0 always; a later row whose keys are all empty never; any other when
// no earlier row has its values for the keys that are not empty in it. An earlier row with one
// of those keys empty differs from it, so for each choice of keys, the rows that have all of
// them are enough.
void FindNewRows(const std::vector<const std::vector<quint32>*>& ids, const std::vector<quint32>& counts, int n,
                 std::vector<quint64>& fresh);

}  // namespace contestdetail
