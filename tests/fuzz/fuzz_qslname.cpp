// The call sign read back from a QSL picture's file name, on any name, and the way there and
// back: the picture a call's name gives is found among the call's pictures and in the slide
// show, which reads the call back from it. The input: a call sign typed on the edit page
// (UTF-8) and a file name as the folder may hold it.
#include "app/windows/QslPictures.h"
#include "fuzzutil.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

const QString& Folder() {
    static const QString folder = [] {
        const QString f = fuzz::ScratchFile("qsl/");
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

bool Ascii(const QString& s, const char* allowed) {
    for (QChar c : s)
        if (c.unicode() == 0 || c.unicode() > 127 || !(c.isLetterOrNumber() || std::strchr(allowed, c.toLatin1()))) return false;
    return true;
}

// What a name alone gives.
void ReadBack(const QString& name) {
    const QString call = QslCallFromFileName(name);
    FUZZ_CHECK(!call.contains('-') && !call.contains('_'));
    if (!name.contains('_') && !name.contains(".jpg")) FUZZ_CHECK(call.isEmpty());
    FUZZ_CHECK(QslViewerCaption(name).startsWith("QSL"));
    QslInfoLine(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider p(data, size);
    const std::string c = p.ConsumeRandomLengthString(64);
    const QString call = QString::fromUtf8(c.data(), qsizetype(c.size()));
    const std::string rest = p.ConsumeRemainingBytesAsString();
    ReadBack(QString::fromUtf8(rest.data(), qsizetype(rest.size())));

    const QString base = QslPictureBase(call);
    FUZZ_CHECK(!base.contains('/'));  // a name in the QSL folder, never a path out of it
    const QString first = QFileInfo(QslPictureName(Folder(), call, 0)).fileName();
    const QString second = QFileInfo(QslPictureName(Folder(), call, 2)).fileName();
    ReadBack(first);
    ReadBack(second);
    // A call of letters, digits and "/" comes back as it was typed, in upper case, from its
    // first picture and from every further one.
    if (!call.isEmpty() && Ascii(call, "/")) {
        FUZZ_CHECK(QslCallFromFileName(first) == call.toUpper());
        FUZZ_CHECK(QslCallFromFileName(second) == call.toUpper());
    }

    // On disk: the picture a call's name gives is one of the call's pictures and a card of the
    // show, which reads the call from it as from the name.
    if (call.isEmpty() || call.contains(QChar(0)) || QFile::encodeName(first).size() > 200) return 0;
    for (const QString& old : QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(Folder() + old);
    const QString picture = Folder() + first;
    {
        QFile f(picture);
        if (!f.open(QIODevice::WriteOnly)) return 0;  // no such name on this file system
    }
    const QString onDisk = QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).value(0);
    if (onDisk != first) return 0;  // the file system keeps another name (a lossy encoding)
    FUZZ_CHECK(QslPictureFiles(Folder(), call).contains(picture));
    FUZZ_CHECK(NextFreeQslPictureName(Folder(), call) == QslPictureName(Folder(), call, 1));
    QStringList asked;
    const TQslShowLists show = CollectQslShow(Folder(), [&](const QString& c) {
        asked << c;
        return QString("entity");
    });
    FUZZ_CHECK(show.Files == QStringList{picture});
    FUZZ_CHECK(asked == QStringList{QslCallFromFileName(first)});
    return 0;
}
