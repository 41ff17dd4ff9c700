// 100,000 DxccLookupName calls over real call signs with the shipped DXCC.ini and DXCC.csv:
// through the cache, and through reading both files on every call (timed on a few calls, as
// each takes long, and scaled to the same number).
#include "app/reference/DxccAccess.h"
#include "support/benchutil.h"

#include "logfile/vru.h"
#include "platform/fileio.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);

    // Real calls of the contest call list, every tenth one portable or mobile.
    QStringList list;
    if (platform::FileExists(KIVO_CALL_LIST))
        for (QString line : QString::fromLatin1(platform::ReadWholeFile(KIVO_CALL_LIST)).split('\n')) {
            line = line.trimmed();
            if (!line.isEmpty() && !line.startsWith('#')) list << line;
        }
    if (list.isEmpty()) list = {"DL1ABC", "W1AW", "JA1XYZ", "G4ABC", "VK2ABC", "UA9ABC", "F/DL1ABC", "KC4USV"};
    constexpr int kCalls = 100000;
    QStringList calls;
    calls.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        QString c = list[(i * 7919) % list.size()];
        if (i % 10 == 3) c += "/P";
        if (i % 10 == 7) c += "/M";
        calls << c;
    }

    QString name;
    int found = 0;
    DxccLookupName(calls[0], name);  // parse once before timing
    const double cached = bench::TimeMs([&] {
        found = 0;
        for (const QString& c : calls) {
            DxccLookupName(c, name);
            if (!name.isEmpty()) ++found;
        }
    });

    // Where the folder's change notices are not to be had, every lookup compares time stamps.
    dxcc::SetFileWatchForTesting(false);
    DxccLookupName(calls[0], name);
    const double stamped = bench::TimeMs([&] {
        for (const QString& c : calls) DxccLookupName(c, name);
    });
    dxcc::SetFileWatchForTesting(true);

    constexpr int kSample = 5;
    const double sample = bench::TimeMs([&] {
        for (int i = 0; i < kSample; ++i) dxcc::LookupNameUncached(calls[i * 1000], name);
    }, 1);
    const double reread = sample / kSample * kCalls;

    std::printf("%d of %d calls found an entity\n", found, kCalls);
    bench::Report("DxccLookupName x100000, cached", cached, "read every time (scaled)", reread, 0.01);
    bench::Report("DxccLookupName x100000, time stamps per call", stamped, "read every time (scaled)", reread, 0.01);
    std::printf("read every time: %.0f ms per call (%d calls timed)\n", sample / kSample, kSample);
    std::printf("cached: %.2f ms for 100000 calls, target < 100 ms: %s; %.0f times faster\n", cached,
                cached < 100 ? "ok" : "MISSED", reread / cached);
    SetAppPathForTesting(QString());
    return 0;
}
