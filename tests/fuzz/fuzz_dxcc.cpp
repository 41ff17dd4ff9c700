// The DXCC lookup from "DXCC.ini" and "DXCC.csv" on any bytes, differential: the lookups that
// keep the parsed files must give what reading both files on every call gives, for every call
// sign, and again after the builder wrote "DXCC.ini" anew from the CSV.
// The input: a byte of switches, the ini's bytes, the CSV's bytes, then call signs.
#include "app/reference/DxccAccess.h"
#include "fuzzutil.h"
#include "logfile/vru.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <optional>

namespace {

struct Lookup {
    QString name;
    TDxccInfo info;
    std::optional<QString> error;  // ERangeError of a line with too few fields
};

Lookup Cached(const QString& call) {
    Lookup l;
    DxccLookupName(call, l.name);
    try {
        DxccLookupInfo(call, l.info);
    } catch (const platform::ERangeError& e) {
        l.error = e.Message();
    }
    return l;
}

Lookup Uncached(const QString& call) {
    Lookup l;
    dxcc::LookupNameUncached(call, l.name);
    try {
        dxcc::LookupInfoUncached(call, l.info);
    } catch (const platform::ERangeError& e) {
        l.error = e.Message();
    }
    return l;
}

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool Same(const TDxccInfo& a, const TDxccInfo& b) {
    return a.Call == b.Call && a.Prefix == b.Prefix && a.MainPrefix == b.MainPrefix && a.Entity == b.Entity &&
           a.Continent == b.Continent && a.DxccNumber == b.DxccNumber && a.Ranking == b.Ranking && a.Zones == b.Zones &&
           Same(a.Longitude, b.Longitude) && Same(a.Latitude, b.Latitude) && a.StdZoneName1 == b.StdZoneName1 &&
           a.StdZoneName2 == b.StdZoneName2 && a.DaylightZoneName1 == b.DaylightZoneName1 &&
           a.DaylightZoneName2 == b.DaylightZoneName2 && Same(a.UtcOffset, b.UtcOffset) &&
           Same(a.DstOffset, b.DstOffset) && a.DstRuleA == b.DstRuleA && a.DstTimeA == b.DstTimeA &&
           a.DstRuleB == b.DstRuleB && a.DstTimeB == b.DstTimeB;
}

void Compare(const QStringList& calls) {
    for (const QString& call : calls) {
        const Lookup a = Cached(call), b = Uncached(call);
        if (a.name != b.name || !Same(a.info, b.info) || a.error != b.error) {
            std::fprintf(stderr, "call \"%s\": name \"%s\" / \"%s\", entity \"%s\" / \"%s\", prefix \"%s\" / \"%s\", error %s / %s\n",
                         qPrintable(call), qPrintable(a.name), qPrintable(b.name), qPrintable(a.info.Entity),
                         qPrintable(b.info.Entity), qPrintable(a.info.Prefix), qPrintable(b.info.Prefix),
                         a.error ? qPrintable(*a.error) : "-", b.error ? qPrintable(*b.error) : "-");
            FUZZ_CHECK(!"cached and re-reading lookups differ");
        }
    }
}

// The keys of the ini text, the part before the first "=" of each line: call signs made from
// them find something.
QStringList KeysOf(const QString& ini) {
    QStringList keys;
    for (const QString& line : ini.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) keys << line.left(eq).trimmed();
        if (keys.size() >= 4) break;
    }
    return keys;
}

const QString& Folder() {
    static const QString folder = [] {
        const QString f = fuzz::ScratchFile("dxcc/");
        QDir().mkpath(f);
        SetAppPathForTesting(f);
        // Change notices arrive on a thread of their own, late: the files are rewritten for
        // every input, so their time stamps must tell.
        dxcc::SetFileWatchForTesting(false);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& folder = Folder();
    FuzzedDataProvider p(data, size);
    const uint8_t switches = p.ConsumeIntegral<uint8_t>();
    const std::string ini = p.ConsumeRandomLengthString(4096);
    const std::string csv = p.ConsumeRandomLengthString(8192);
    QStringList calls;
    while (p.remaining_bytes() > 0 && calls.size() < 6) {
        const std::string c = p.ConsumeRandomLengthString(24);
        const QByteArray bytes(c.data(), qsizetype(c.size()));
        calls << (calls.size() % 2 ? QString::fromUtf8(bytes) : platform::FromAnsi(bytes));
    }
    const QString iniText = platform::FromAnsi(QByteArray(ini.data(), qsizetype(ini.size())));
    for (const QString& key : KeysOf(iniText)) calls << key.toLower() + "/P" << key + "ABC";

    QFile::remove(folder + "DXCC.ini");
    QFile::remove(folder + "DXCC.csv");
    if (switches & 1) fuzz::WriteFile(folder + "DXCC.ini", QByteArray(ini.data(), qsizetype(ini.size())));
    if (switches & 2) fuzz::WriteFile(folder + "DXCC.csv", QByteArray(csv.data(), qsizetype(csv.size())));
    dxcc::ResetCache();
    Compare(calls);

    if (switches & 4) {
        // The builder's ini holds every prefix of the CSV; its lookups agree as well.
        try {
            CreateDxccIniIn(folder);
        } catch (const platform::EInOutError&) {
        }
        const platform::TMemIniFile built(folder + "DXCC.ini");
        for (const QString& key : built.ReadSection("DXCC")) {
            calls << key + "1";
            if (calls.size() > 20) break;
        }
        Compare(calls);
    }
    return 0;
}
