// The contest evaluation over a generated log with three rules (a point per QSO, a multiplier per
// call sign, one per entity and band), with the shipped DXCC files and the real distances, beside
// the sequential read of the same log; and at half the size, to show it grows linearly.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/contest.h"
#include "app/reference/ContestLookups.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);
    int messages = 0;
    platform::SetDialogHook([&](const platform::DialogRequest&) { ++messages; return true; });

    const TContestLookups lookups = ReferenceContestLookups();
    const std::vector<TRuleRow> rules = {{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""}, {"fPrefix;fBand", "1", "MLT", ""}};

    QTemporaryDir dir;
    struct Size { int n; QString path; double read = 0, eval = 0; int points = 0, multis = 0; };
    Size sizes[] = {{100000, dir.filePath("big.log")}, {50000, dir.filePath("half.log")}};
    for (Size& s : sizes) {
        bench::GenerateLog(s.path, s.n);
        std::vector<ErgRow> table;
        TLogFile log(s.path);
        EvaluateContest(log, rules, "JO31AB", lookups, table);  // files parsed once before timing
        s.read = bench::TimeMs([&] { bench::ReadAllRecords(s.path); });
        s.eval = bench::TimeMs([&] {
            const int rows = EvaluateContest(log, rules, "JO31AB", lookups, table);
            s.points = SumErgColumn(table, rows, ecPkt);
            s.multis = SumErgColumn(table, rows, ecMlt);
        });
    }
    std::printf("log of %d QSOs: %d points, %d multipliers; %d locator messages\n", sizes[0].n, sizes[0].points,
                sizes[0].multis, messages);
    bench::Report("contest evaluation, 100,000 QSOs, 3 rules", sizes[0].eval, "sequential read", sizes[0].read);
    bench::Report("contest evaluation, 50,000 QSOs, 3 rules", sizes[1].eval, "sequential read", sizes[1].read);
    bench::Report("growth from 50,000 to 100,000 QSOs", sizes[0].eval, "50,000 QSOs", sizes[1].eval, 2.5);
    std::printf("target: 100,000 QSOs under 2000 ms  %s\n", sizes[0].eval < 2000 ? "ok" : "MISSED");
    return 0;
}
