#include "ConverterOps.h"

#include "formats/AdifFormat.h"
#include "formats/CabrilloFormat.h"
#include "ConverterText.h"
#include "formats/TextFormat.h"
#include "logfile/LogAppend.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QFile>
#include <exception>

#include <sys/stat.h>

using namespace platform;

namespace converter {
namespace {

constexpr qsizetype kChunk = 1 << 20;

// An export target that replaces the old file only once it is complete, through the one
// durable replace (a read-only target is refused, its mode kept, a failed export leaves no copy).
class ExportFile {
public:
    explicit ExportFile(const QString& path) : file_(path) {}
    QByteArray& Buffer() { return buf_; }
    void FlushIfFull() { if (buf_.size() >= kChunk) Flush(); }
    void Commit() {
        Flush();
        file_.Commit();
    }

private:
    void Flush() {
        file_.Write(buf_);
        buf_.resize(0);  // the room stays for the next chunk: no page is faulted in anew
    }
    TFileReplacement file_;
    QByteArray buf_;
};

// Calls fn for every record of the log in file order. A file that is no log ends the task
// with ENoLogFile once it is read (also when its bytes first look like a line with too many
// fields), before anything is written from it.
template <class Fn>
void ForEachRecord(const QString& logPath, Fn fn) {
    TLogFile log(logPath);
    log.OpenForRead();
    TDS ds;
    try {
        while (log.ReadNext(ds)) fn(ds);
    } catch (const ERangeError&) {
        log.CheckIsLog();
        throw;
    }
    log.CheckIsLog();
    log.CloseFile();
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
    // The next number must be a whole number as well: past the range it is the same
    // conversion error as a "#" that is none.
    return StrToInt(QString::number(qint64(StrToInt(last)) + 1));
}

// The number after the target's last record; a log that does not exist yet starts at 1.
// Counted on in 64 bits: the repair renumbers every record from 1 in the end.
static qint64 NextNumberOf(const QString& logPath) { return FileExists(logPath) ? NextRecordNumber(logPath) : 1; }

// The new records and the repair reach the log in one step (the log's own complete copy), so
// a failure anywhere leaves the target as it was, or absent when it was. Each record goes from
// the reader straight into the copy: no line of it is held.
ImportResult ImportAdif(const QString& sourcePath, const QString& targetLog) {
    qint64 next = NextNumberOf(targetLog);
    AdifReader reader(sourcePath);
    ImportResult result;
    auto nextQso = [&](TDS& ds) {
        while (reader.Next(ds)) {
            if (!AdifReader::HasRequiredFields(ds)) { ++result.dropped; continue; }
            ds[dsNr] = QString::number(next++);
            ++result.appended;
            return true;
        }
        return false;
    };
    TDS first;
    if (!nextQso(first)) return result;  // the caller says so; the log is not touched
    bool haveFirst = true;
    TLogFile target(targetLog);
    AppendAndRepair(target, [&](TDS& ds) {
        if (!haveFirst) return nextQso(ds);
        haveFirst = false;
        std::swap(ds, first);
        return true;
    });
    return result;
}

ImportResult ImportCabrillo(const QString& sourcePath, const QString& targetLog) {
    const cabrillo::TLog log = cabrillo::ReadLog(ReadWholeFile(sourcePath));
    ImportResult result;
    if (log.qsos.empty()) return result;
    qint64 next = NextNumberOf(targetLog);
    QByteArray lines;
    for (TDS ds : log.qsos) {
        ds[dsNr] = QString::number(next++);
        AddLine(lines, ds);
        ++result.appended;
    }
    TLogFile target(targetLog);
    AppendAndRepair(target, lines);
    return result;
}

int ImportTable(const QString& targetLog, const HtmlTable& table, const std::vector<int>& mapping, int startRow) {
    qint64 next = NextNumberOf(targetLog);
    QByteArray lines;
    int appended = 0;
    for (int r = qMax(1, startRow); r <= int(table.rows.size()); ++r) {
        TDS ds = RecordFromRow(table.rows[size_t(r - 1)], mapping);
        ds[dsNr] = QString::number(next++);
        AddLine(lines, ds);
        ++appended;
    }
    TLogFile target(targetLog);
    AppendAndRepair(target, lines);
    return appended;
}

void ExportAdif(const QString& target, const QStringList& logPaths, const QString& homePage) {
    ExportFile out(target);
    out.Buffer() += AdifHeader(homePage);
    TDS scratch;
    for (const QString& p : logPaths) {
        // Each line as the log's reader would read it, most straight from its bytes.
        TLogFile::LineReader in(p);
        const char* d;
        qsizetype n;
        in.Next(d, n);  // the header, unread
        try {
            while (in.Next(d, n)) {
                if (!AppendAdifRecordOfLine(out.Buffer(), std::string_view(d, size_t(n)), scratch)) in.TooManyFields();
                out.FlushIfFull();
            }
        } catch (const ERangeError&) {
            in.CheckIsLog();
            throw;
        }
        in.CheckIsLog();
    }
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
    // Each log gets its repair and its answer: one that cannot be repaired stops only itself,
    // and the message at the end holds the answer of every such log.
    std::exception_ptr first;
    QStringList answers;
    for (const QString& p : logPaths) {
        try {
            TLogFile(p).Repair();
        } catch (const platform::Exception& e) {
            if (!first) first = std::current_exception();
            answers << e.Message();
        }
    }
    if (answers.size() == 1) std::rethrow_exception(first);
    if (!answers.isEmpty()) throw EInOutError(answers.join("\n\n"));
}

void AppendLogs(const QString& targetLog, const QStringList& sourcePaths) {
    // A log appended to itself would hold every QSO twice. The same file is found by what it
    // is, not by its name: a link or another spelling of the path leads to it as well.
    struct stat targetFile{};
    if (::stat(QFile::encodeName(targetLog).constData(), &targetFile) == 0)
        for (const QString& p : sourcePaths) {
            struct stat source{};
            if (::stat(QFile::encodeName(p).constData(), &source) == 0 && source.st_dev == targetFile.st_dev &&
                source.st_ino == targetFile.st_ino)
                throw EInOutError(SelfAppendText(targetLog, p));
        }
    QByteArray lines;
    for (const QString& p : sourcePaths) ForEachRecord(p, [&](const TDS& ds) { AddLine(lines, ds); });
    TLogFile target(targetLog);
    AppendAndRepair(target, lines);
}

}  // namespace converter
