#pragma once
// A generator of realistic logs: varied calls, bands, modes, names, comments with line breaks.
#include "logfile/LogFileAccess.h"

#include <QString>
#include <vector>

namespace bench {

// The same records for the same seed.
std::vector<TDS> GenerateRecords(int count, unsigned seed = 1);
// The call that occurs most often in the records, and how often.
QString MostFrequentCall(const std::vector<TDS>& records, int* count);
// Writes a complete log (header and records) to path.
void GenerateLog(const QString& path, int count, unsigned seed = 1);
// The baseline every log benchmark stands beside: all records read in order; their count.
int ReadAllRecords(const QString& path);

}  // namespace bench
