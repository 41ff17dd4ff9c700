// The search over a 100,000-QSO log, beside the log's sequential read in the same run.
// The DXCC condition runs with the real cached lookup (DxccLookupName) over the shipped
// DXCC.ini and DXCC.csv of the program folder.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/search.h"
#include "app/reference/DxccAccess.h"
#include "logfile/LogFileAccess.h"
#include "logfile/vru.h"
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds a new TLogFile on each call and only counts what SearchLog hands to the callback, so a
// timed call measures the search itself and keeps none of its hits.
size_t Search(const QString& path, const SearchQuery& q, const DxccNameLookup& dxcc) {
    TLogFile log(path);
    size_t hits = 0;
    SearchLog(log, q, dxcc, [&](const SearchHit&) { ++hits; });
    return hits;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int n = 100000;
    const QString path = dir.filePath("big.log");
    bench::GenerateLog(path, n);

    // The DXCC lookup reads its files from the program folder set here, so this must come before
    // the first lookup.
    SetAppPathForTesting(KIVO_BIN_DIR);
    const DxccNameLookup dxcc = [](const QString& call) { return DxccLookupName(call); };
    // The DXCC query compares with this entity, a value the lookup itself yields for a real call,
    // so that search can match records.
    const QString oeEntity = DxccLookupName("OE1ABC");  // parsed once before timing
    std::printf("log of %d QSOs, %lld bytes; cached DXCC lookup, entity of OE: \"%s\"\n", n,
                (long long)QFileInfo(path).size(), oeEntity.toUtf8().constData());

    const SearchQuery callQuery = SearchQuery::Of({Cond(sfCall, soContains, "dl")});
    const SearchQuery dxccQuery = SearchQuery::Of({Cond(sfDxcc, soEquals, oeEntity)});
    const SearchQuery powerQuery = SearchQuery::Of({Cond(sfTxPwr, soLess, "10W")});
    // The counts show each timed query finds something; the three Search calls are independent, so
    // their order of evaluation does not matter.
    std::printf("hits: Call enth\u00e4lt %zu, DXCC ist %zu, TX Pwr ist kleiner als %zu\n",
                Search(path, callQuery, dxcc), Search(path, dxccQuery, dxcc), Search(path, powerQuery, dxcc));

    // Each figure is the median of at least kMinRuns runs, with the read timed in the same run, so
    // the ratios compare like with like.
    const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 5);
    const double call = bench::TimeMs([&] { Search(path, callQuery, dxcc); }, 5);
    const double entity = bench::TimeMs([&] { Search(path, dxccQuery, dxcc); }, 5);
    const double power = bench::TimeMs([&] { Search(path, powerQuery, dxcc); }, 5);

    bench::Report("search: Call enth\u00e4lt \"dl\"", call, "sequential read", read, 3.0);
    bench::Report("search: DXCC ist (cached lookup)", entity, "sequential read", read, 3.0);
    // Weighs the lookup's cost against a plain text condition: with a call search of 40 ms and a
    // DXCC search of 70 ms, the ratio is 1.75, under the target of 2.0.
    bench::Report("search: DXCC ist (cached lookup)", entity, "search: Call enth\u00e4lt", call, 2.0);
    bench::Report("search: TX Pwr ist kleiner als 10W", power, "sequential read", read);
    SetAppPathForTesting(QString());
    return 0;
}
