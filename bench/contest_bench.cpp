// The contest evaluation over a generated log with three rules (a point per QSO, a multiplier per
// call sign, one per entity and band), with the shipped DXCC files and the real distances, beside
// the sequential read of the same log; at half the size, to show it grows linearly; and 100 rules
// with "NEU" keys of their own over 100,000 QSOs, with the peak memory beside the log's size;
// and the parse of long expressions (a chain of operators, nested brackets) beside the parse of
// half their length, to show that it grows linearly.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/contest.h"
#include "app/reference/ContestLookups.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// 100 rules: every set of one to three of eight keys (92 different "NEU" texts, sharing the
// eight key expressions), each also behind a band condition, and eight without keys.
std::vector<TRuleRow> HundredRules() {
    const char* keys[] = {"fCall", "fPrefix", "fBand", "fMode", "fDok", "copy(fLocator,1,4)", "fContinent", "copy(fCall,1,3)"};
    const char* bands[] = {"", "fBand eq \"20m\"", "fBand neq \"80m\"", "fMode eq \"CW\""};
    std::vector<TRuleRow> rules;
    auto add = [&](const QString& neu) {
        const int i = int(rules.size());
        rules.push_back({neu, i % 3 ? "1" : "2", i % 2 ? "MLT" : "PKT", bands[i % 4]});
    };
    for (int a = 0; a < 8; ++a) {
        add(keys[a]);
        for (int b = a + 1; b < 8; ++b) {
            add(QString("%1;%2").arg(keys[a], keys[b]));
            for (int c = b + 1; c < 8; ++c) add(QString("%1;%2;%3").arg(keys[a], keys[b], keys[c]));
        }
    }
    while (rules.size() < 100) add("");
    return rules;
}

// The rows of the table of operations: five rules (a point per QSO, two for CW, a multiplier per
// call, per entity and band, per DOK) and the hundred rules, at 100,000 and 1,000,000 QSOs,
// beside the plain read of the same log, with the peak beside the log's size.
void TableRows(const QString& folder, const TContestLookups& lookups) {
    const std::vector<TRuleRow> five = {{"", "1", "PKT", ""},
                                        {"", "1", "PKT", "fMode eq \"CW\""},
                                        {"fCall", "1", "MLT", ""},
                                        {"fPrefix;fBand", "1", "MLT", ""},
                                        {"fDok", "1", "MLT", "fDok neq \"\""}};
    const std::vector<TRuleRow> hundred = HundredRules();
    for (const int n : {100000, 1000000}) {
        const QString path = folder + QString("table%1.log").arg(n);
        bench::GenerateLog(path, n);
        const double logMb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); });
        const char* size = n == 100000 ? "100k" : "1M";
        struct Case { const char* what; const std::vector<TRuleRow>* rules; double goal; };
        for (const Case& c : {Case{"contest evaluation, 5 rules", &five, 1000}, Case{"contest evaluation, 100 rules", &hundred, 10000}}) {
            int points = 0;
            auto evaluate = [&] {
                TErgTable table;
                TLogFile log(path);
                points = SumErgColumn(table, EvaluateContest(log, *c.rules, "JO31AB", lookups, table), ecPkt);
            };
            const double peak = bench::PeakMb(evaluate);
            const double ms = bench::TimeMs(evaluate);
            std::printf("%s, %s: %d points\n", c.what, size, points);
            bench::ReportRow(QByteArray(c.what).append(", ").append(size).constData(), ms, peak, read, logMb, c.goal, bench::MemoryGoal(size));
        }
        QFile::remove(path);
    }
}

}  // namespace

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
        TErgTable table;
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

    // 100 rules: the time beside the three rules' and the peak beside the log's size.
    {
        const std::vector<TRuleRow> hundred = HundredRules();
        const Size& s = sizes[0];
        const double logMb = double(QFileInfo(s.path).size()) / (1024.0 * 1024.0);
        int points = 0, multis = 0;
        auto evaluate = [&] {
            TErgTable table;
            TLogFile log(s.path);
            const int rows = EvaluateContest(log, hundred, "JO31AB", lookups, table);
            points = SumErgColumn(table, rows, ecPkt);
            multis = SumErgColumn(table, rows, ecMlt);
        };
        const double peakMb = bench::PeakMb(evaluate);
        const double ms = bench::TimeMs(evaluate);
        std::printf("100 rules on %d QSOs: %d points, %d multipliers\n", s.n, points, multis);
        bench::Report("contest evaluation, 100,000 QSOs, 100 rules", ms, "3 rules", s.eval);
        bench::ReportMemory("peak memory, 100,000 QSOs, 100 rules", peakMb, "log file size", logMb);
        std::printf("target: peak under 300 MB  %s\n", peakMb < 300 ? "ok" : "MISSED");
    }

    TableRows(dir.path() + "/", lookups);

    // Long expressions: 400 kB against 200 kB.
    struct Shape { const char* what; QString (*make)(int); int (*value)(int); };
    const Shape shapes[] = {
        {"parse 1+1+...+1", [](int pairs) { return QString("1+").repeated(pairs) + "1"; },
         [](int pairs) { return pairs + 1; }},
        {"parse ((...(1)...))", [](int pairs) { return QString(pairs, '(') + "1" + QString(pairs, ')'); },
         [](int) { return 1; }},
        {"parse (((1+1)+1)...+1)", [](int pairs) { return QString(pairs / 2, '(') + "1" + QString("+1)").repeated(pairs / 2); },
         [](int pairs) { return pairs / 2 + 1; }},
    };
    const ErgRow row;
    for (const Shape& shape : shapes) {
        double ms[2];
        const int pairs[2] = {200000, 100000};
        for (int k = 0; k < 2; ++k) {
            const QString text = shape.make(pairs[k]);
            QString value;
            ms[k] = bench::TimeMs([&] { value = TContestExpr(text).Value(row); });
            if (value != QString::number(shape.value(pairs[k]))) {
                std::printf("%s: wrong value %s\n", shape.what, qPrintable(value.left(40)));
                return 1;
            }
        }
        bench::Report(QByteArray(shape.what).append(", 400 kB").constData(), ms[0], "200 kB", ms[1], 2.5);
    }
    return 0;
}
