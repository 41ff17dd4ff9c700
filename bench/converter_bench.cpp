// The converter on a 100,000-QSO log: ADIF import (with its repair) beside a plain line read
// of the ADIF file, and the three exports beside a sequential read of the log.
#include "formats/AdifFormat.h"
#include "converter/ConverterOps.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

qint64 PlainLineRead(const QString& path) {
    TLogFile::LineReader r(path);
    const char* d;
    qsizetype n;
    qint64 bytes = 0;
    while (r.Next(d, n)) bytes += n;
    return bytes;
}

// The rows of the table of operations: ADIF import and export of 100,000 and 1,000,000 QSOs,
// each within five plain reads of the log, with the peak beside the log's size.
void TableRows(const QTemporaryDir& dir) {
    for (const int n : {100000, 1000000}) {
        const char* size = n == 100000 ? "100k" : "1M";
        const QString log = dir.filePath(QString("t%1.log").arg(n)), adi = dir.filePath(QString("t%1.adi").arg(n));
        bench::GenerateLog(log, n);
        const double logMb = double(QFileInfo(log).size()) / (1024.0 * 1024.0);
        const double read = bench::TimeMs([&] { bench::ReadAllRecords(log); }, 1);
        auto exportAll = [&] { converter::ExportAdif(adi, {log}, "https://kivo.example.org"); };
        auto importAll = [&] {
            QFile::remove(dir.filePath("tin.log"));
            converter::ImportAdif(adi, dir.filePath("tin.log"));
        };
        const double exportPeak = bench::PeakMb(exportAll);
        const double exportMs = bench::TimeMs(exportAll);
        const double importPeak = bench::PeakMb(importAll);
        const double importMs = bench::TimeMs(importAll);
        bench::ReportRow((QByteArray("ADIF export, ") + size).constData(), exportMs, exportPeak, read, logMb, 5 * read, bench::MemoryGoal(size));
        bench::ReportRow((QByteArray("ADIF import, ") + size).constData(), importMs, importPeak, read, logMb, 5 * read, bench::MemoryGoal(size));
        QFile::remove(log);
        QFile::remove(adi);
        QFile::remove(dir.filePath("tin.log"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("big.log"), adi = dir.filePath("big.adi");
    constexpr int kCount = 100000;
    bench::GenerateLog(log, kCount);
    converter::ExportAdif(adi, {log}, "https://kivo.example.org");

    volatile qint64 sink = 0;
    constexpr int kRuns = 5;  // the import and its parts are compared: best of more runs
    const double plainAdi = bench::TimeMs([&] { sink = sink + PlainLineRead(adi); });
    const double import = bench::TimeMs([&] {
        QFile::remove(dir.filePath("in.log"));
        const auto r = converter::ImportAdif(adi, dir.filePath("in.log"));
        if (r.appended != kCount) std::printf("import gave %d records\n", r.appended);
    }, kRuns);
    const double seq = bench::TimeMs([&] { sink = sink + bench::ReadAllRecords(log); });
    // The import's two parts: reading the ADIF text into records, and the log's own repair of
    // the result (renumbering and normalising every record, through a complete copy).
    const QByteArray adiBytes = platform::ReadWholeFile(adi);
    const double parse = bench::TimeMs([&] {
        converter::AdifReader r(adiBytes);
        TDS ds;
        int n = 0;
        while (r.Next(ds)) ++n;
        sink = sink + n;
    }, kRuns);
    const double repair = bench::TimeMs([&] { TLogFile(dir.filePath("in.log")).Repair(); }, kRuns);

    // A plain line read of the ADIF file is the baseline of the reading, which stays within 10
    // of it. It is no baseline for the whole import: the import ends with the repair of the
    // target, which alone takes about 12 plain line reads of the ADIF file of the same QSOs.
    // So the import stands beside its two parts, reading plus repair; as it builds the line of
    // a record in repaired form once, without the repair's round trip, it stays below them.
    bench::Report("ADIF reading of 100,000 records", parse, "plain line read of the file", plainAdi, 10);
    bench::Report("TLogFile::Repair of the imported log", repair, "sequential read of the log", seq);
    bench::Report("ADIF import of 100,000 QSOs (with repair)", import, "ADIF reading + repair", parse + repair, 1.5);
    bench::Report("ADIF import of 100,000 QSOs (with repair)", import, "sequential read of the log", seq, 10);
    bench::Report("ADIF import of 100,000 QSOs (with repair)", import, "plain line read of the file", plainAdi);
    std::printf("%-44s %10.2f ms   target < 1000 ms  %s\n", "ADIF import, absolute", import, import < 1000 ? "ok" : "MISSED");

    const double adif = bench::TimeMs([&] { converter::ExportAdif(dir.filePath("o.adi"), {log}, "https://kivo.example.org"); });
    bench::Report("ADIF export of 100,000 QSOs", adif, "sequential read of the log", seq, 5);
    const double html = bench::TimeMs([&] {
        converter::ExportHtml(dir.filePath("o.htm"), {"big.log"}, {log}, "Erstellt mit Kivo LogConverter", "https://kivo.example.org");
    });
    bench::Report("HTML export of 100,000 QSOs", html, "sequential read of the log", seq, 5);
    const double txt = bench::TimeMs([&] { converter::ExportTxtFest(dir.filePath("o.txt"), {log}, "Erstellt mit Kivo LogConverter"); });
    bench::Report("Text export of 100,000 QSOs (two passes)", txt, "sequential read of the log", seq, 5);
    TableRows(dir);
    return 0;
}
