#include "ConverterOps.h"

#include "AdifFormat.h"
#include "TextFormat.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QSaveFile>

using namespace platform;

namespace converter {
namespace {

constexpr qsizetype kChunk = 1 << 20;

// An export target that replaces the old file only once it is complete.
class ExportFile {
public:
    explicit ExportFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly))
            throw EInOutError(QString("Datei \"%1\" kann nicht erstellt werden: %2").arg(path, file_.errorString()));
    }
    QByteArray& Buffer() { return buf_; }
    void FlushIfFull() { if (buf_.size() >= kChunk) Flush(); }
    void Commit() {
        Flush();
        if (!file_.commit())
            throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(file_.fileName(), file_.errorString()));
    }

private:
    void Flush() {
        if (buf_.isEmpty()) return;
        if (file_.write(buf_) != buf_.size())
            throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(file_.fileName(), file_.errorString()));
        buf_.clear();
    }
    QSaveFile file_;
    QByteArray buf_;
};

// Calls fn for every record of the log in file order.
template <class Fn>
void ForEachRecord(const QString& logPath, Fn fn) {
    TLogFile log(logPath);
    log.OpenForRead();
    TDS ds;
    while (log.ReadNext(ds)) fn(ds);
    log.CloseFile();
}

void EnsureLog(const QString& logPath) {
    if (!FileExists(logPath)) TLogFile(logPath).CreateNew();
}

// Adds ready record lines to the end of an existing log in one write.
void AppendLines(const QString& logPath, const QByteArray& lines) {
    if (lines.isEmpty()) return;
    if (!FileExists(logPath))
        throw EInOutError(QString("Log-Datei \"%1\" nicht gefunden: Datei existiert nicht").arg(logPath));
    QFile f(logPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QString("Datei \"%1\" kann nicht zum Schreiben ge\u00f6ffnet werden: %2").arg(logPath, f.errorString()));
    if (f.write(lines) != lines.size() || !f.flush())
        throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(logPath, f.errorString()));
    f.close();
}

void AddLine(QByteArray& lines, const TDS& ds) {
    lines += TLogFile::BuildLine(ds);
    lines += "\r\n";
}

}  // namespace

int NextRecordNumber(const QString& logPath) {
    QString last;
    bool any = false;
    ForEachRecord(logPath, [&](const TDS& ds) { last = ds[dsNr]; any = true; });
    if (!any || last.isEmpty()) return 1;
    return StrToInt(last) + 1;
}

ImportResult ImportAdif(const QString& sourcePath, const QString& targetLog) {
    EnsureLog(targetLog);
    int next = NextRecordNumber(targetLog);
    AdifReader reader(ReadWholeFile(sourcePath));
    ImportResult result;
    QByteArray lines;
    TDS ds;
    while (reader.Next(ds)) {
        if (!AdifReader::HasRequiredFields(ds)) { ++result.dropped; continue; }
        ds[dsNr] = QString::number(next++);
        AddLine(lines, ds);
        ++result.appended;
    }
    AppendLines(targetLog, lines);
    TLogFile(targetLog).Repair();
    return result;
}

int ImportTable(const QString& targetLog, const HtmlTable& table, const std::vector<int>& mapping, int startRow) {
    EnsureLog(targetLog);
    int next = NextRecordNumber(targetLog);
    QByteArray lines;
    int appended = 0;
    for (int r = qMax(1, startRow); r <= int(table.rows.size()); ++r) {
        TDS ds = RecordFromRow(table.rows[size_t(r - 1)], mapping);
        ds[dsNr] = QString::number(next++);
        AddLine(lines, ds);
        ++appended;
    }
    AppendLines(targetLog, lines);
    TLogFile(targetLog).Repair();
    return appended;
}

void ExportAdif(const QString& target, const QStringList& logPaths, const QString& homePage) {
    ExportFile out(target);
    out.Buffer() += AdifHeader(homePage);
    for (const QString& p : logPaths)
        ForEachRecord(p, [&](const TDS& ds) {
            AppendAdifRecord(out.Buffer(), ds);
            out.FlushIfFull();
        });
    out.Commit();
}

void ExportHtml(const QString& target, const QStringList& logNames, const QStringList& logPaths,
                const QString& footer, const QString& homePage) {
    ExportFile out(target);
    HtmlTableWriter w(out.Buffer());
    w.Begin(logNames.join(" / "));
    for (const QString& p : logPaths)
        ForEachRecord(p, [&](const TDS& ds) {
            w.Row(ds);
            out.FlushIfFull();
        });
    w.End(footer, homePage);
    out.Commit();
}

void ExportTxtFest(const QString& target, const QStringList& logPaths, const QString& footer) {
    ExportFile out(target);
    TxtFestWriter w;
    for (const QString& p : logPaths) ForEachRecord(p, [&](const TDS& ds) { w.Measure(ds); });
    w.AppendHeading(out.Buffer());
    for (const QString& p : logPaths)
        ForEachRecord(p, [&](const TDS& ds) {
            w.AppendRecord(out.Buffer(), ds);
            out.FlushIfFull();
        });
    w.AppendFooter(out.Buffer(), footer);
    out.Commit();
}

void RepairLogs(const QStringList& logPaths) {
    for (const QString& p : logPaths) TLogFile(p).Repair();
}

void AppendLogs(const QString& targetLog, const QStringList& sourcePaths) {
    EnsureLog(targetLog);
    QByteArray lines;
    for (const QString& p : sourcePaths) ForEachRecord(p, [&](const TDS& ds) { AddLine(lines, ds); });
    AppendLines(targetLog, lines);
    TLogFile(targetLog).Repair();
}

}  // namespace converter
