// The converter on a 100,000-QSO log: ADIF import (with its repair) beside a plain line read
// of the ADIF file, and the three exports beside a sequential read of the log.
#include "converter/AdifFormat.h"
#include "converter/ConverterOps.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QCoreApplication>
#include <QFile>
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("big.log"), adi = dir.filePath("big.adi");
    constexpr int kCount = 100000;
    bench::GenerateLog(log, kCount);
    converter::ExportAdif(adi, {log}, "https://kivo.example.org");

    volatile qint64 sink = 0;
    const double plainAdi = bench::TimeMs([&] { sink = sink + PlainLineRead(adi); });
    const double import = bench::TimeMs([&] {
        QFile::remove(dir.filePath("in.log"));
        const auto r = converter::ImportAdif(adi, dir.filePath("in.log"));
        if (r.appended != kCount) std::printf("import gave %d records\n", r.appended);
    });
    bench::Report("ADIF import of 100,000 QSOs (with repair)", import, "plain line read of the file", plainAdi, 10);
    const double seq = bench::TimeMs([&] { sink = sink + bench::ReadAllRecords(log); });
    bench::Report("ADIF import of 100,000 QSOs (with repair)", import, "sequential read of the log", seq, 10);
    std::printf("%-44s %10.2f ms   target < 1000 ms  %s\n", "ADIF import, absolute", import, import < 1000 ? "ok" : "MISSED");
    // Where the import's time goes: reading the ADIF text, and the log's own repair.
    const QByteArray adiBytes = platform::ReadWholeFile(adi);
    const double parse = bench::TimeMs([&] {
        converter::AdifReader r(adiBytes);
        TDS ds;
        int n = 0;
        while (r.Next(ds)) ++n;
        sink = sink + n;
    });
    bench::Report("  of it: ADIF reading of the records", parse, "plain line read of the file", plainAdi);
    const double repair = bench::TimeMs([&] { TLogFile(dir.filePath("in.log")).Repair(); });
    bench::Report("  of it: TLogFile::Repair of the new log", repair, "sequential read of the log", seq);

    const double adif = bench::TimeMs([&] { converter::ExportAdif(dir.filePath("o.adi"), {log}, "https://kivo.example.org"); });
    bench::Report("ADIF export of 100,000 QSOs", adif, "sequential read of the log", seq, 5);
    const double html = bench::TimeMs([&] {
        converter::ExportHtml(dir.filePath("o.htm"), {"big.log"}, {log}, "Erstellt mit Kivo LogConverter", "https://kivo.example.org");
    });
    bench::Report("HTML export of 100,000 QSOs", html, "sequential read of the log", seq, 5);
    const double txt = bench::TimeMs([&] { converter::ExportTxtFest(dir.filePath("o.txt"), {log}, "Erstellt mit Kivo LogConverter"); });
    bench::Report("Text export of 100,000 QSOs (two passes)", txt, "sequential read of the log", seq, 5);
    return 0;
}
