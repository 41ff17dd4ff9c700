// The duplicate check on leaving the call field and one save, in a log of 100,000 QSOs, each
// beside a plain baseline of the same run: a linear scan comparing the call exactly, and an
// append of the same bytes with a bare file.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/dupcheck.h"
#include "app/logic/entrymask.h"
#include "logfile/LogFileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The plainest scan: the call compared exactly, nothing else.
int PlainScan(const std::vector<TDS>& records, const QString& call) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i][dsCall] == call) return int(i) + 1;
    return 0;
}

// The check as literally written: both calls upper-cased into new strings for every row.
int LiteralScan(const std::vector<TDS>& records, const kivo::DupQuery& q) {
    const QString call = q.call.toUpper();
    for (size_t i = 0; i < records.size(); ++i) {
        const TDS& r = records[i];
        if (platform::UpperAscii(r[dsCall]) != call) continue;
        if ((q.mask & kivo::dcBand) && r[dsBand] != q.band) continue;
        if ((q.mask & kivo::dcMode) && platform::UpperAscii(r[dsMode]) != platform::UpperAscii(q.mode)) continue;
        if ((q.mask & kivo::dcDate) && r[dsDate] != q.date) continue;
        return int(i) + 1;
    }
    return 0;
}

volatile int sink = 0;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = 100000;
    const std::vector<TDS> records = bench::GenerateRecords(n);
    const kivo::TRecordRows rows(records);
    std::printf("log of %d QSOs\n", n);

    // The most frequent call of the log: every one of its rows also compares band, mode and date.
    int most = 0;
    const QString frequent = bench::MostFrequentCall(records, &most);

    const int runs = 20;
    const kivo::DupQuery absent{"zz9zzz", "20m", "SSB", "01.01.2000", 0};
    const kivo::DupQuery absentAll{"zz9zzz", "20m", "SSB", "01.01.2000", kivo::dcBand | kivo::dcMode | kivo::dcDate};
    const kivo::DupQuery common{frequent.toLower(), "20m", "SSB", "01.01.2000",
                                kivo::dcBand | kivo::dcMode | kivo::dcDate};
    const double plain = bench::TimeMs([&] { sink = PlainScan(records, "ZZ9ZZZ"); }, runs);

    const double tAbsent = bench::TimeMs([&] { sink = kivo::FindDuplicate(rows, absent); }, runs);
    bench::Report("dup check, call not in the log", tAbsent, "plain scan, exact call", plain, 3.0);
    const double tAll = bench::TimeMs([&] { sink = kivo::FindDuplicate(rows, absentAll); }, runs);
    bench::Report("dup check, band+mode+date on", tAll, "plain scan, exact call", plain, 3.0);
    char what[96];
    std::snprintf(what, sizeof what, "dup check, %d rows of the call, no match", most);
    const double tCommon = bench::TimeMs([&] { sink = kivo::FindDuplicate(rows, common); }, runs);
    bench::Report(what, tCommon, "plain scan, exact call", plain, 3.0);
    bench::Report("literal check (upper-cased copies per row)",
                  bench::TimeMs([&] { sink = LiteralScan(records, absentAll); }, runs), "plain scan, exact call",
                  plain);
    const double worst = std::max({tAbsent, tAll, tCommon});
    std::printf("dup check worst case %.2f ms, target < 20 ms: %s\n", worst, worst < 20 ? "ok" : "MISSED");

    // Growth: a tenth of the rows should take about a tenth of the time.
    const std::vector<TDS> tenthRecords(records.begin(), records.begin() + n / 10);
    const kivo::TRecordRows tenth(tenthRecords);
    bench::Report("dup check, 10,000 rows (x10)", 10 * bench::TimeMs([&] { sink = kivo::FindDuplicate(tenth, absentAll); }, runs),
                  "dup check, 100,000 rows", tAll, 2.0);

    // One save: the record built from the mask, appended to the 100,000-QSO log, added to a list.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.log");
    bench::GenerateLog(path, n);
    TLogFile log(path);
    std::vector<TDS> list = records;
    list.reserve(size_t(n) + 1000);
    kivo::MaskValues mask;
    mask.number = QString::number(n + 1);
    mask.date = "15.12.2026";
    mask.utc = "08:30:00";
    mask.band = "20m";
    mask.mode = "SSB";
    mask.call = "DL1ABC";
    mask.rstTx = "59 001";
    mask.rstRx = "59";
    mask.txPwr = "100W";
    mask.comments = "first\nsecond";
    const double save = bench::TimeMs([&] {
        const kivo::SavePlan plan = kivo::PlanSave(mask);
        log.AppendRecord(plan.record);
        list.push_back(plan.record);
    }, runs);
    const QByteArray line = TLogFile::BuildLine(kivo::BuildMaskRecord(mask)) + "\r\n";
    const double rawAppend = bench::TimeMs([&] {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        f.write(line);
        f.close();
    }, runs);
    bench::Report("save: record, append, list row", save, "bare file append of the line", rawAppend, 5.0);
    std::printf("save %.3f ms, target < 20 ms: %s\n", save, save < 20 ? "ok" : "MISSED");
    return 0;
}
