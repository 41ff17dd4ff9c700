// The evaluations over 100,000 and 1,000,000-QSO logs beside the log's sequential read in the
// same run: the evaluation filter alone, the DOK, DXCC and locator evaluations (the DXCC one
// through the real cached lookup on the shipped DXCC.ini and DXCC.csv) and the QSO statistics.
// Ten times the log should take about ten times as long; the peak memory of each at 1,000,000
// QSOs stands beside the size of the log it reads.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/dokeval.h"
#include "app/logic/dxcceval.h"
#include "app/logic/evalfilter.h"
#include "app/logic/locatoreval.h"
#include "app/logic/statistics.h"
#include "app/reference/DxccAccess.h"
#include "logfile/vru.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Figures {
    double read, filter, dok, dxcc, locator, statistics;
};

// Every QSO counts: the start value of the stop number would end the count at QSO 10000.
EvalFilter All() {
    EvalFilter f;
    f.stopNumber = "2147483647";
    return f;
}

// A filter an operator sets: two bands, one mode, a year.
EvalFilter Typical() {
    EvalFilter f = All();
    f.bands = "20m,40m";
    f.modes = "CW";
    f.start = platform::EncodeDate(2015, 1, 1);
    f.stop = platform::EncodeDate(2016, 1, 1);
    return f;
}

struct Operations {
    explicit Operations(const QString& log) : path(log) {}
    const QString path;
    DokEvalResult dok;
    DxccEvaluation dxcc;
    TTabellenFelder list, table;
    kivo::QsoStatistics stats;
    int passed = 0;

    void Filter() {
        TLogFile log(path);
        const EvalFilterTest test(Typical(), EvalKind::Dxcc);
        log.OpenForRead();
        TDS ds;
        passed = 0;
        while (log.ReadNext(ds)) passed += test.Passes(ds);
        log.CloseFile();
    }
    void Dok() {
        TLogFile log(path);
        DokEvaluate(log, All(), dok);
    }
    void Dxcc() {
        const DxccNameLookup lookup = [](const QString& call) { return DxccLookupName(call); };
        TLogFile log(path);
        dxcc = DxccEvaluation();
        dxcc.ReadLog(log, All(), lookup, {});
        dxcc.AddEntities(ReadDxccEntityNames(GetAppPath() + "DXCC.csv"));
    }
    void Locator() {
        TLogFile log(path);
        LocatorCollect(log, All(), list);
        LocatorBuildTable(list, "JO62QM", table, {});
    }
    void Statistics() {
        TLogFile log(path);
        stats = kivo::CountQsos(log);
    }
};

Figures Measure(const QString& path, int runs, bool print) {
    Operations op(path);
    Figures f{};
    f.read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, runs);
    f.filter = bench::TimeMs([&] { op.Filter(); }, runs);
    f.dok = bench::TimeMs([&] { op.Dok(); }, runs);
    f.dxcc = bench::TimeMs([&] { op.Dxcc(); }, runs);
    f.locator = bench::TimeMs([&] { op.Locator(); }, runs);
    f.statistics = bench::TimeMs([&] { op.Statistics(); }, runs);
    if (print)
        std::printf("filter passes %d; DOKs %lld worked, %lld confirmed; DXCC entities %d worked, %d confirmed of "
                    "%zu; squares %zu in a table of %zu x %zu; statistics %d bands x %d modes\n",
                    op.passed, (long long)op.dok.worked.size(), (long long)op.dok.confirmed.size(),
                    op.dxcc.Count(dxWorked), op.dxcc.Count(dxConfirmed), op.dxcc.Entries().size(), op.list[0].size(),
                    op.table.size(), op.table[0].size(), op.stats.Bands(), op.stats.Modes());
    return f;
}

// The process's peak in each operation, on a fresh state, beside the size of the log file it reads.
void ReportPeaks(const QString& path) {
    const double logMb = QFileInfo(path).size() / (1024.0 * 1024.0);
    bench::ReportMemory("sequential read, 1000000 QSOs", bench::PeakMb([&] { bench::ReadAllRecords(path); }),
                        "log file", logMb);
    struct Row {
        const char* what;
        void (Operations::*run)();
    };
    for (const Row& r : {Row{"evaluation filter, 1000000 QSOs", &Operations::Filter},
                         Row{"DOK evaluation, 1000000 QSOs", &Operations::Dok},
                         Row{"DXCC evaluation, 1000000 QSOs", &Operations::Dxcc},
                         Row{"locator evaluation, 1000000 QSOs", &Operations::Locator},
                         Row{"statistics, 1000000 QSOs", &Operations::Statistics}}) {
        Operations op(path);
        bench::ReportMemory(r.what, bench::PeakMb([&] { (op.*r.run)(); }), "log file", logMb, 3.0);
    }
}

void ReportAll(const char* size, const Figures& f) {
    char what[96];
    const struct {
        const char* name;
        double ms, target;
    } rows[] = {{"evaluation filter", f.filter, 2.0}, {"DOK evaluation", f.dok, 3.0},
                {"DXCC evaluation (cached lookup)", f.dxcc, 3.0}, {"locator evaluation", f.locator, 3.0},
                {"statistics", f.statistics, 3.0}};
    for (const auto& r : rows) {
        std::snprintf(what, sizeof what, "%s, %s QSOs", r.name, size);
        bench::Report(what, r.ms, "sequential read", f.read, r.target);
    }
}

// Ten times the log, about ten times the time: a ratio near 10 is linear.
void ReportGrowth(const Figures& big, const Figures& f) {
    const struct {
        const char* name;
        double big, small;
    } rows[] = {{"evaluation filter, 1000000 QSOs", big.filter, f.filter},
                {"DOK evaluation, 1000000 QSOs", big.dok, f.dok},
                {"DXCC evaluation, 1000000 QSOs", big.dxcc, f.dxcc},
                {"locator evaluation, 1000000 QSOs", big.locator, f.locator},
                {"statistics, 1000000 QSOs", big.statistics, f.statistics}};
    for (const auto& r : rows) bench::Report(r.name, r.big, "the same, 100000 QSOs", r.small, 12.5);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);
    QTemporaryDir dir;
    const QString full = dir.filePath("100k.log"), big = dir.filePath("1m.log");
    bench::GenerateLog(full, 100000);
    bench::GenerateLog(big, 1000000);
    DxccLookupName("DL1ABC");  // the files parsed once before timing

    // The peaks first, while the process holds nothing of the timings.
    ReportPeaks(big);
    const Figures f = Measure(full, 5, true);
    const Figures b = Measure(big, 2, true);
    ReportAll("100000", f);
    ReportAll("1000000", b);
    ReportGrowth(b, f);
    SetAppPathForTesting(QString());
    return 0;
}
