// The duplicate check on leaving the call field and one save, on the log list's own rows at
// 10,000, 100,000 and 1,000,000 QSOs, each beside a baseline of the same run: the check as a
// scan of every row (what it was before the call index), and a flushed append of the same
// bytes with a bare file.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/dupcheck.h"
#include "app/logic/entrymask.h"
#include "app/main/LogListModel.h"
#include "logfile/LogFileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile int sink = 0;

// The rows as the main window fills them from the file.
void Fill(TLogListModel& m, const QString& path) {
    m.Refill(QFileInfo(path).size(), [&] {
        TLogFile::LineReader reader(path);
        const char* d;
        qsizetype n;
        reader.Next(d, n);
        while (reader.Next(d, n)) m.AddLine(d, n);
    });
}

QString MostFrequentCall(const TLogListModel& m, int* count) {
    QHash<QString, int> counts;
    for (int n = 1; n <= m.RecordCount(); ++n) ++counts[m.Field(n, dsCall).toUpper()];
    QString best;
    *count = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > *count) {
            *count = it.value();
            best = it.key();
        }
    return best;
}

// Appends bytes and waits until they are on the disk, as a save must.
void FlushedAppend(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0) std::abort();
    ::close(fd);
}

kivo::MaskValues Mask(int number) {
    kivo::MaskValues mask;
    mask.number = QString::number(number);
    mask.date = "15.12.2026";
    mask.utc = "08:30:00";
    mask.band = "20m";
    mask.mode = "SSB";
    mask.call = "DL1ABC";
    mask.rstTx = "59 001";
    mask.rstRx = "59";
    mask.txPwr = "100W";
    mask.comments = "first\nsecond";
    return mask;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 20;
    double indexWorst1M = 0, index10k = 0, index1M = 0;
    for (int n : {10000, 100000, 1000000}) {
        const QString path = dir.filePath(QString("log%1.log").arg(n));
        bench::GenerateLog(path, n);
        TLogListModel rows;
        const double fillPeak = bench::PeakMb([&] { Fill(rows, path); });
        const double fillMs = bench::TimeMs([&] { Fill(rows, path); });
        std::printf("\nlog list of %d QSOs (%.1f MB file): filled in %.1f ms, peak %.1f MB, rows %.1f MB\n", n,
                    QFileInfo(path).size() / 1e6, fillMs, fillPeak, rows.MemoryBytes() / 1e6);
        const qint64 indexBytes = rows.CallIndex().MemoryBytes();
        std::printf("%-44s %10.2f MB   %-30s %10.2f MB   ratio %6.2f   %.1f bytes a QSO\n", "call index", indexBytes / 1e6,
                    "log file size", QFileInfo(path).size() / 1e6, double(indexBytes) / QFileInfo(path).size(),
                    double(indexBytes) / n);

        int most = 0;
        const QString frequent = MostFrequentCall(rows, &most);
        const TLogDupRows scan(&rows, false), indexed(&rows, true);
        const kivo::DupQuery queries[] = {
            {"zz9zzz", "20m", "SSB", "01.01.2000", 0},
            {"zz9zzz", "20m", "SSB", "01.01.2000", kivo::dcBand | kivo::dcMode | kivo::dcDate},
            {frequent.toLower(), "20m", "SSB", "01.01.2000", kivo::dcBand | kivo::dcMode | kivo::dcDate},
        };
        char labels[3][96];
        std::snprintf(labels[0], sizeof labels[0], "  dup check, call not in the log");
        std::snprintf(labels[1], sizeof labels[1], "  the same, band+mode+date on");
        std::snprintf(labels[2], sizeof labels[2], "  %d rows of the call, no match", most);
        for (int i = 0; i < 3; ++i) {
            const int expected = kivo::FindDuplicate(scan, queries[i]);
            if (kivo::FindDuplicate(indexed, queries[i]) != expected) {
                std::printf("the index finds another row than the scan\n");
                return 1;
            }
            const double tScan = bench::TimeMs([&] { sink = kivo::FindDuplicate(scan, queries[i]); }, n >= 1000000 ? 3 : runs);
            const double tIndex = bench::TimeMs([&] { sink = kivo::FindDuplicate(indexed, queries[i]); }, runs);
            bench::Report(labels[i], tIndex, "scan of every row", tScan);
            if (n == 1000000) indexWorst1M = std::max(indexWorst1M, tIndex);
            if (i == 1 && n == 10000) index10k = tIndex;
            if (i == 1 && n == 1000000) index1M = tIndex;
        }

        if (n < 100000) continue;
        // One save: the record built from the mask, appended to the log and added to the rows.
        // The save waits until the record is on the disk (a saved QSO survives a crash), so its
        // baseline is an append that waits too; a bare append only reaches the system's cache.
        int number = n + 1;
        const double save = bench::TimeMs([&] {
            const kivo::SavePlan plan = kivo::PlanSave(Mask(number++));
            TLogFile(path).AppendRecord(plan.record);
            rows.AppendRecord(plan.record);
        }, runs);
        const QByteArray line = TLogFile::BuildLine(kivo::BuildMaskRecord(Mask(n + 1))) + "\r\n";
        const QString raw = dir.filePath("raw.log");
        QFile::copy(path, raw);
        const double flushed = bench::TimeMs([&] { FlushedAppend(raw, line); }, runs);
        const double bare = bench::TimeMs([&] {
            QFile f(raw);
            f.open(QIODevice::WriteOnly | QIODevice::Append);
            f.write(line);
            f.close();
        }, runs);
        bench::Report("  save: record, append, list row", save, "flushed append of the line", flushed, 5.0);
        bench::Report("  (for comparison)", save, "bare append, not on the disk", bare, 0);
        QFile::remove(raw);
    }
    std::printf("\ndup check through the index at 1,000,000 QSOs, worst case %.3f ms, target < 5 ms: %s\n", indexWorst1M,
                indexWorst1M < 5 ? "ok" : "MISSED");
    bench::Report("dup check (index), 1,000,000 QSOs", index1M, "10,000 QSOs", index10k, 3.0);
    return 0;
}
