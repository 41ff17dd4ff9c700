// Makes the map picture of every entity of DXCC.csv in the folder "Maps": a section of a world
// map around the entity's position, the position marked.
//
//   kivo_mkmaps --csv DXCC.csv --world earth.jpg --notice NOTICE.txt --out Maps
#include "mapmaker.h"

#include "app/reference/DxccAccess.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImageReader>

#include <cstdio>

namespace {
void Say(const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); }
}  // namespace

// Reads the options, prepares the world map once, then cuts, encodes and writes one GIF per data
// line of DXCC.csv; returns 2 on a usage error, 1 on any platform::Exception and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString csvPath, worldPath, noticePath, out;
    const QStringList args = app.arguments();
    // Options come as option/value pairs; an option left last without a value is never read, so a
    // lone trailing "--csv" leaves csvPath empty and ends in the usage message.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--csv") csvPath = args[i + 1];
        else if (args[i] == "--world") worldPath = args[i + 1];
        else if (args[i] == "--notice") noticePath = args[i + 1];
        else if (args[i] == "--out") out = args[i + 1];
        else { Say("unbekannte Option " + args[i]); return 2; }
    }
    if (csvPath.isEmpty() || worldPath.isEmpty() || out.isEmpty()) {
        Say("kivo_mkmaps --csv DXCC.csv --world Weltkarte.jpg [--notice Hinweis.txt] --out Ordner");
        return 2;
    }
    // The slash lets out + name form the file path.
    if (!out.endsWith('/')) out += '/';
    QDir().mkpath(out);
    try {
        QImageReader reader(worldPath);
        const QImage source = reader.read();
        if (source.isNull()) throw platform::EInOutError("Weltkarte " + worldPath + " nicht lesbar: " + reader.errorString());
        const QImage world = maps::PrepareWorld(source);

        // Index 0 is the header line, so the loop starts at 1; empty lines, such as the one after
        // a final CRLF, are skipped.
        const QStringList lines = platform::FromAnsi(platform::ReadWholeFile(csvPath)).split("\r\n");
        // A second main prefix giving the same file name would overwrite the first picture, so it
        // stops the run instead.
        QHash<QString, QString> made;  // file name -> main prefix
        int count = 0;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            if (lines[n].isEmpty()) continue;
            const QStringList f = dxcc::SplitFields(lines[n]);
            // Field 17, the main prefix, is the last one needed; fields 5 and 6 are the longitude
            // and latitude columns.
            if (f.size() < 18) throw platform::EConvertError(QString("DXCC.csv Zeile %1: weniger als 18 Felder").arg(n));
            double lon = 0, lat = 0;
            if (!platform::TryStrToFloat(f[5], lon) || !platform::TryStrToFloat(f[6], lat))
                throw platform::EConvertError(QString("DXCC.csv Zeile %1: keine Position (%2 / %3)").arg(n).arg(f[5], f[6]));
            const QString name = DxccMapFileName(f[17]);
            if (made.contains(name))
                throw platform::EConvertError("zwei Hauptpräfixe ergeben " + name + ": " + made[name] + " und " + f[17]);
            made.insert(name, f[17]);
            QString why;
            const QByteArray gif = maps::EncodeGif(maps::Section(world, lon, lat), &why);
            // A failed picture aborts the whole run, but the pictures already written stay in the
            // folder.
            if (gif.isEmpty()) throw platform::EInOutError(name + ": " + why);
            platform::WriteFileAtomic(out + name, gif);
            ++count;
        }
        // The notice is copied unchanged and always named NOTICE.txt, whatever the source file is
        // called.
        if (!noticePath.isEmpty()) platform::WriteFileAtomic(out + "NOTICE.txt", platform::ReadWholeFile(noticePath));
        Say(QString("Maps: %1 Bilder").arg(count));
    } catch (const platform::Exception& e) {
        Say(e.Message());
        return 1;
    }
    return 0;
}
