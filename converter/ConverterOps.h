#pragma once
// The converter's tasks on files: import, export, repair and append. The wizard hands them
// full paths; any failure is the platform's exception naming the file or value.
#include "formats/HtmlFormat.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace converter {

// The "#" of the log's last record read as a whole number plus 1; 1 when the log has no
// record or that "#" is empty. EConvertError when it, or the number after it, is no whole
// number (a 32-bit one, as everywhere in the log).
int NextRecordNumber(const QString& logPath);

struct ImportResult {
    int appended = 0;  // records added to the log
    int dropped = 0;   // ADIF records without date, time, band, mode or call
};

// Appends the QSOs of an ADIF file to a log (created when missing) and repairs the log.
// The log is replaced only once the whole source is read into its copy, so a failure leaves it
// as it was; when the source holds no QSO (appended is 0) the log is not touched at all: not
// created, not repaired.
ImportResult ImportAdif(const QString& sourcePath, const QString& targetLog);

// Appends the QSOs of a Cabrillo log to a log (created when missing) and repairs the log. The
// whole source is read first: a line it cannot read ends the import with EConvertError naming
// that line, and the log is not touched, as when the source holds no QSO (appended is 0).
ImportResult ImportCabrillo(const QString& sourcePath, const QString& targetLog);

// Appends grid rows startRow .. last (grid row 1 is table.rows[0]) to a log (created when
// missing), each by the column mapping, and repairs the log.
int ImportTable(const QString& targetLog, const HtmlTable& table, const std::vector<int>& mapping, int startRow);

// The exports write the records of the logs in order into one file. The file is replaced
// only when it is complete, so a failed export leaves an existing file as it was, and a target
// that is one of the logs is read before it is replaced.
void ExportAdif(const QString& target, const QStringList& logPaths, const QString& homePage);
// logNames: the entries as listed, joined into the title.
void ExportHtml(const QString& target, const QStringList& logNames, const QStringList& logPaths,
                const QString& footer, const QString& homePage);
void ExportTxtFest(const QString& target, const QStringList& logPaths, const QString& footer);

void RepairLogs(const QStringList& logPaths);

// Appends every record of the sources, in order and unchanged, to the target (created when
// missing), then repairs it. All sources are read before the target is written. A source that
// is the target's file (by any path or link) is refused with EInOutError naming it, before
// anything is read or written.
void AppendLogs(const QString& targetLog, const QStringList& sourcePaths);

}  // namespace converter
