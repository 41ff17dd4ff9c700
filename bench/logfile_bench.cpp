// The log file store on a 100,000-QSO log, each figure beside a plain baseline over the same
// file: splitting its lines at ";" and copying it.
#include "benchutil.h"
#include "loggen.h"

#include "logfile/LogFileAccess.h"
#include "platform/fileio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

// The plainest read: the whole file, each line split at ";" into 16 decoded strings.
size_t SplitBaseline(const QString& path) {
    const QByteArray data = platform::ReadWholeFile(path);
    size_t fields = 0;
    const char* p = data.constData();
    const char* end = p + data.size();
    QString field;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl) nl = end;
        const char* start = p;
        for (const char* q = p; q <= nl; ++q) {
            if (q == nl || *q == ';') {
                field = QString::fromLatin1(start, q - start);
                ++fields;
                start = q + 1;
            }
        }
        p = nl + 1;
    }
    return fields;
}

void CopyBaseline(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::copy(from, to);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int n = 100000;
    const QString path = dir.filePath("big.log");
    bench::GenerateLog(path, n);
    std::printf("log of %d QSOs, %lld bytes\n", n, (long long)QFileInfo(path).size());

    const double split = bench::TimeMs([&] { SplitBaseline(path); });
    const double copy = bench::TimeMs([&] { CopyBaseline(path, dir.filePath("copy.log")); });
    const double copySplit = copy + split;

    bench::Report("sequential read of all records", bench::TimeMs([&] { bench::ReadAllRecords(path); }),
                  "read and split at ;", split, 3.0);

    TLogFile log(path);
    TDS ds;
    bench::Report("ReadAt of the last record", bench::TimeMs([&] { log.ReadAt(ds, n); }), "read and split at ;", split);

    ds[dsCall] = "DL1REPL";
    bench::Report("ReplaceRecord of the middle record", bench::TimeMs([&] { log.ReplaceRecord(ds, n / 2); }),
                  "copy + split", copySplit);

    bench::Report("Repair", bench::TimeMs([&] { log.Repair(); }, 1), "copy + split", copySplit, 5.0);

    const QString small = dir.filePath("append.log");
    const std::vector<TDS> records = bench::GenerateRecords(1000, 7);
    const double append = bench::TimeMs([&] {
        // A new log is never made over an existing file: each run starts without the last one's.
        QFile::remove(small);
        TLogFile a(small);
        a.CreateNew();
        for (const TDS& r : records) a.AppendRecord(r);
    });
    bench::Report("1,000 appends", append, "copy of the 100,000 log", copy);
    std::printf("one save (AppendRecord, on the disk when it returns): %.2f ms, target < 20 ms: %s\n", append / 1000,
                append / 1000 < 20 ? "ok" : "MISSED");

    // Growth: the sequential read of a log ten times smaller should take about a tenth.
    const QString tenth = dir.filePath("tenth.log");
    bench::GenerateLog(tenth, n / 10);
    bench::Report("sequential read, 10,000 QSOs (x10)", 10 * bench::TimeMs([&] { bench::ReadAllRecords(tenth); }),
                  "sequential read, 100,000", bench::TimeMs([&] { bench::ReadAllRecords(path); }));
    return 0;
}
