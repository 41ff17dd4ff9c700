#pragma once
// Batch appends: new records and the repair of the whole log in one step.
#include "LogFileAccess.h"

#include <QByteArray>
#include <functional>

// Adds lines (each as TLogFile::BuildLine makes it, ended by CR LF) at the end of the log and
// repairs the whole of it, through one complete copy ("name.tmp") that replaces the log in one
// step and is on the disk when it returns; a missing log is made from the header and the lines.
// The log holds its old content or the whole new one, never a part: an import or append that
// fails leaves it as it was. A file that is no log is refused with ENoLogFile, unchanged and
// with no copy left beside it.
void AppendAndRepair(TLogFile& log, const QByteArray& lines);

// The same with the new records handed over one at a time, so that no copy of them is held:
// next(ds) sets ds to the next new record, false at the end. Each is taken as if its line had
// been built and appended, and read back before it is repaired.
void AppendAndRepair(TLogFile& log, const std::function<bool(TDS&)>& next);

// The same with a change to the log's own records first: edit(n, record) for every record n
// (from 1) as read, each then taken as if written and read back before it is repaired.
void EditAndRepair(TLogFile& log, const QByteArray& lines, const std::function<void(int record, TDS&)>& edit);
