// Marking DX-cluster spots against a log of 1,000,000 QSOs with the shipped DXCC files: the
// index (built once, then kept in step) against marking each spot by a scan of the log's
// records. The index must mark a spot in under 1 ms; its build and its memory are linear.
#include "app/logic/dxcluster.h"
#include "app/reference/DxccAccess.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include "logfile/vru.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);
    constexpr int kRecords = 1000000;
    constexpr int kSpots = 20000;
    const std::vector<TDS> records = bench::GenerateRecords(kRecords, 7);
    const DxccNameLookup lookup = [](const QString& call) { return DxccLookupName(call); };
    lookup("DL1ABC");  // the files parsed before timing

    // Spots of calls of the log and of calls it does not hold, on its bands and others.
    const QStringList bands = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm", "23cm"};
    std::vector<std::pair<QString, QString>> spots;
    for (int i = 0; i < kSpots; ++i) {
        const TDS& r = records[size_t((i * 7919) % kRecords)];
        spots.emplace_back(i % 3 == 0 ? r[dsCall] : r[dsCall] + "/P", bands[i % bands.size()]);
    }

    cluster::TSpotMarker marker(lookup);
    auto build = [&] {
        marker.Clear();
        marker.Reserve(kRecords);
        for (int n = 0; n < kRecords; ++n) {
            const TDS& r = records[size_t(n)];
            marker.SetRecord(n + 1, r[dsCall], r[dsBand], r[dsQslIn]);
        }
    };
    const double buildBaseMb = bench::PeakMb([] {});
    const double buildPeakMb = bench::PeakMb(build) - buildBaseMb;
    const double buildMs = bench::TimeMs(build);
    int needed = 0;
    const double markMs = bench::TimeMs([&] {
        needed = 0;
        for (const auto& [call, band] : spots) needed += cluster::IsNeeded(marker.Mark(call, band));
    });

    // The baseline: each spot marked by a pass over the records, their entities looked up
    // before (a scan that did the lookups as it went would take far longer still).
    std::vector<QString> entities;
    const double lookupsMs = bench::TimeMs([&] {
        entities.clear();
        entities.reserve(kRecords);
        for (const TDS& r : records) entities.push_back(lookup(r[dsCall].trimmed().toUpper()));
    }, 1);
    constexpr int kScanned = 20;
    int scanNeeded = 0;
    const double scanMs = bench::TimeMs([&] {
        scanNeeded = 0;
        for (int i = 0; i < kScanned; ++i) {
            const QString entity = lookup(spots[size_t(i)].first);
            const QString& band = spots[size_t(i)].second;
            // The mark needs both answers: a QSO on the band, and a confirmed QSO of the entity.
            bool onBand = false, confirmed = false;
            for (int n = 0; n < kRecords && !(onBand && confirmed); ++n) {
                if (entities[size_t(n)] != entity || entity.isEmpty()) continue;
                onBand = onBand || records[size_t(n)][dsBand].compare(band, Qt::CaseInsensitive) == 0;
                confirmed = confirmed || !records[size_t(n)][dsQslIn].isEmpty();
            }
            scanNeeded += !entity.isEmpty() && !onBand;
        }
    }, 1);

    const double perSpot = markMs / kSpots;
    const double perScan = scanMs / kScanned;
    std::printf("bench_cluster: %d QSOs, %d spots (%d needed)\n", kRecords, kSpots, needed);
    bench::Report("mark one spot (index)", perSpot, "one spot by a scan of the log", perScan);
    bench::Report("build the index of 1,000,000 QSOs", buildMs, "a DXCC lookup of every QSO's call", lookupsMs);
    bench::ReportMemory("index build, peak growth", buildPeakMb, "index's own bytes",
                        double(marker.MemoryBytes()) / (1024.0 * 1024.0));
    std::printf("%-44s %s (%.4f ms a spot, limit 1 ms)\n", "mark one spot under 1 ms", perSpot < 1.0 ? "ok" : "MISSED",
                perSpot);
    return perSpot < 1.0 ? 0 : 1;
}
