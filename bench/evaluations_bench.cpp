// The three evaluations over a 100,000-QSO log beside the log's sequential read in the same
// run; the DXCC one through the real cached lookup on the shipped DXCC.ini and DXCC.csv. Each
// also runs on half the log, to show that it grows with the log and no faster.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/dokeval.h"
#include "app/logic/dxcceval.h"
#include "app/logic/locatoreval.h"
#include "app/reference/DxccAccess.h"
#include "logfile/vru.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Figures {
    double read, dok, dxcc, locator;
};

// Every QSO counts: the start value of the stop number would end the count at QSO 10000.
EvalFilter All() {
    EvalFilter f;
    f.stopNumber = "2147483647";
    return f;
}

Figures Measure(const QString& path, bool print) {
    const DxccNameLookup lookup = [](const QString& call) { return DxccLookupName(call); };
    const QString own = "JO62QM";
    Figures f{};
    DokEvalResult dok;
    DxccEvaluation dxcc;
    TTabellenFelder list, table;
    f.read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 5);
    f.dok = bench::TimeMs([&] {
        TLogFile log(path);
        DokEvaluate(log, All(), dok);
    }, 5);
    f.dxcc = bench::TimeMs([&] {
        TLogFile log(path);
        dxcc.ReadLog(log, All(), lookup, {});
        dxcc.AddEntities(ReadDxccEntityNames(GetAppPath() + "DXCC.csv"));
    }, 5);
    f.locator = bench::TimeMs([&] {
        TLogFile log(path);
        LocatorCollect(log, All(), list);
        LocatorBuildTable(list, own, table, {});
    }, 5);
    if (print)
        std::printf("DOKs %lld worked, %lld confirmed; DXCC entities %d worked, %d confirmed of %zu; "
                    "squares %zu in a table of %zu x %zu\n",
                    (long long)dok.worked.size(), (long long)dok.confirmed.size(), dxcc.Count(dxWorked),
                    dxcc.Count(dxConfirmed), dxcc.Entries().size(), list[0].size(), table.size(), table[0].size());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);
    QTemporaryDir dir;
    const QString full = dir.filePath("big.log"), half = dir.filePath("half.log");
    bench::GenerateLog(full, 100000);
    bench::GenerateLog(half, 50000);
    DxccLookupName("DL1ABC");  // the files parsed once before timing

    const Figures h = Measure(half, false);
    const Figures f = Measure(full, true);
    bench::Report("DOK evaluation, 100000 QSOs", f.dok, "sequential read", f.read, 3.0);
    bench::Report("DXCC evaluation, 100000 QSOs (cached lookup)", f.dxcc, "sequential read", f.read, 3.0);
    bench::Report("locator evaluation, 100000 QSOs", f.locator, "sequential read", f.read, 3.0);
    // Twice the log, about twice the time: a ratio near 2 is linear.
    bench::Report("DOK evaluation, 100000 QSOs", f.dok, "DOK evaluation, 50000 QSOs", h.dok, 2.5);
    bench::Report("DXCC evaluation, 100000 QSOs", f.dxcc, "DXCC evaluation, 50000 QSOs", h.dxcc, 2.5);
    bench::Report("locator evaluation, 100000 QSOs", f.locator, "locator evaluation, 50000 QSOs", h.locator, 2.5);
    SetAppPathForTesting(QString());
    return 0;
}
