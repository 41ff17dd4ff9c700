// The search over a 100,000-QSO log, beside the log's sequential read in the same run.
// The DXCC condition runs with a stand-in lookup of the cached lookup's cost: a longest-prefix
// search (from the whole call down to two characters, one hash probe each) over a few hundred
// prefixes held in memory.
#include "benchutil.h"
#include "loggen.h"

#include "app/logic/search.h"
#include "logfile/LogFileAccess.h"
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Prefix table of the stand-in: every generator prefix with each digit, plus the bare
// two-character prefixes, each its own entity.
struct StandInDxcc {
    QHash<QString, int> keys;
    QStringList names;

    StandInDxcc() {
        const char* bases[] = {"DL", "DK", "DJ", "DO", "DF", "G", "M", "F", "ON", "PA", "OE", "HB9", "OK", "SP",
                               "I", "EA", "CT", "LA", "SM", "OH", "OZ", "K", "W", "N", "VE", "JA", "VK", "ZL",
                               "PY", "LU", "ZS", "UA", "R", "YB", "VU", "4X", "SV", "YO", "HA", "S5", "9A"};
        names << "";
        for (const char* b : bases) {
            const QString base = QString::fromLatin1(b);
            if (base.size() >= 2) Add(base, "Entity " + base);
            for (int d = 0; d <= 9; ++d) Add(base + QString::number(d), "Entity " + base + QString::number(d % 3));
        }
    }
    void Add(const QString& key, const QString& name) {
        names << name;
        keys.insert(key, int(names.size() - 1));
    }
    QString Lookup(const QString& call) const {
        const QString key = platform::UpperAscii(call);
        for (qsizetype n = key.size(); n >= 2; --n) {
            auto it = keys.constFind(key.left(n));
            if (it != keys.constEnd()) return names[*it];
        }
        return QString();
    }
};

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

    const StandInDxcc standIn;
    const DxccNameLookup dxcc = [&standIn](const QString& call) { return standIn.Lookup(call); };
    std::printf("log of %d QSOs, %lld bytes; stand-in DXCC lookup over %lld prefixes\n", n,
                (long long)QFileInfo(path).size(), (long long)standIn.keys.size());

    const SearchQuery callQuery = SearchQuery::Of({Cond(sfCall, soContains, "dl")});
    const SearchQuery dxccQuery = SearchQuery::Of({Cond(sfDxcc, soEquals, "entity oe1")});
    const SearchQuery powerQuery = SearchQuery::Of({Cond(sfTxPwr, soLess, "10W")});
    std::printf("hits: Call enth\u00e4lt %zu, DXCC ist %zu, TX Pwr ist kleiner als %zu\n",
                Search(path, callQuery, dxcc), Search(path, dxccQuery, dxcc), Search(path, powerQuery, dxcc));

    const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 5);
    const double call = bench::TimeMs([&] { Search(path, callQuery, dxcc); }, 5);
    const double entity = bench::TimeMs([&] { Search(path, dxccQuery, dxcc); }, 5);
    const double power = bench::TimeMs([&] { Search(path, powerQuery, dxcc); }, 5);

    bench::Report("search: Call enth\u00e4lt \"dl\"", call, "sequential read", read, 3.0);
    bench::Report("search: DXCC ist (stand-in lookup)", entity, "sequential read", read, 3.0);
    bench::Report("search: DXCC ist (stand-in lookup)", entity, "search: Call enth\u00e4lt", call, 2.0);
    bench::Report("search: TX Pwr ist kleiner als 10W", power, "sequential read", read);
    return 0;
}
