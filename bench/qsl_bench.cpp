// The card list with "erste QSO mit dem Call" per band and mode, and the QSO statistics, over
// a 100,000-QSO log beside the log's sequential read in the same run.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/qslcards.h"
#include "app/logic/statistics.h"
#include "logfile/LogFileAccess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int n = 100000;
    const QString path = dir.filePath("big.log");
    bench::GenerateLog(path, n);

    size_t cards = 0;
    auto cardList = [&] {
        kivo::QslCardRule rule({true, true, true, false, false});
        TLogFile log(path);
        log.OpenForRead();
        TDS ds;
        cards = 0;
        while (log.ReadNext(ds)) cards += rule.NeedsCard(ds);
        log.CloseFile();
    };
    int bands = 0;
    auto statistics = [&] {
        TLogFile log(path);
        bands = kivo::CountQsos(log).Bands();
    };
    const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 5);
    const double list = bench::TimeMs(cardList, 5);
    const double stats = bench::TimeMs(statistics, 5);
    std::printf("log of %d QSOs: %zu cards to write (first QSO per call, band and mode), %d bands\n", n, cards, bands);
    bench::Report("card list: first QSO per call, band, mode", list, "sequential read", read, 3.0);
    bench::Report("QSO statistics", stats, "sequential read", read, 3.0);
    return 0;
}
