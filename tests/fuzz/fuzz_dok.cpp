// "DOK.ini" on any bytes, as the entry and edit pages, the DOK tab and the district link read
// it: the kept parse must be the file as it is now, also right after the file was rewritten,
// and the lookups of a DOK give what the file says.
// The input: the file's bytes, the bytes it is rewritten with, then DOKs.
#include "app/logic/dokeval.h"
#include "app/logic/editpage.h"
#include "app/reference/DokAccess.h"
#include "fuzzutil.h"
#include "logfile/vru.h"
#include "platform/codec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>

namespace {

const QString& Folder() {
    static const QString folder = [] {
        const QString f = fuzz::ScratchFile("dok/");
        QDir().mkpath(f);
        SetAppPathForTesting(f);
        return f;
    }();
    return folder;
}

QByteArray Take(FuzzedDataProvider& p, size_t most) {
    const std::string s = p.ConsumeRandomLengthString(most);
    return QByteArray(s.data(), qsizetype(s.size()));
}

void Check(const QString& path, const QStringList& doks) {
    const std::shared_ptr<const platform::TMemIniFile> kept = DokIni();
    const platform::TMemIniFile now(path);
    FUZZ_CHECK(kept->ToBytes() == now.ToBytes());
    for (const QString& dok : doks) {
        const EditDokLabels labels = EditDokLookup(dok, "shown", *kept);
        if (dok.size() < 3) {
            FUZZ_CHECK(labels == EditDokLabels{});
        } else {
            FUZZ_CHECK(labels.ov == now.ReadString("OV", dok, QString()));
            FUZZ_CHECK(labels.distrikt ==
                       (labels.ov.isEmpty() ? QString("shown") : now.ReadString("Distrikt", dok.left(1), QString())));
        }
        const QStringList info = DokInfoLines(dok, *kept);
        FUZZ_CHECK(!info.isEmpty() && info[0] == dok);
        FUZZ_CHECK(info.size() == (now.ValueExists("OV", dok) ? 4 : 2));
        FUZZ_CHECK(DokWebsite(dok, *kept) == now.ReadString("Website", dok.left(1), QString()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = Folder() + "DOK.ini";
    FuzzedDataProvider p(data, size);
    const QByteArray first = Take(p, 8192), second = Take(p, 8192);
    QStringList doks;
    while (p.remaining_bytes() > 0 && doks.size() < 8) doks << platform::FromAnsi(Take(p, 12));

    QFile::remove(path);
    dok::ResetCache();
    Check(path, doks);  // no file: everything empty
    fuzz::WriteFile(path, first);
    const platform::TMemIniFile ini(path);
    for (const QString& key : ini.ReadSection("OV")) {
        doks << key << key.toLower();
        if (doks.size() > 24) break;
    }
    Check(path, doks);
    fuzz::WriteFile(path, second);  // at once, often of the same size
    Check(path, doks);
    return 0;
}
