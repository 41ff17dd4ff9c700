// Makes the pictures of the world-map window: welt.gif from an equirectangular world map, and
// the overlays kontinente.gif, cq-zonen.gif, itu-zonen.gif (areas of the country file's
// entities and the reference points of the entities that span several areas) and
// itu-regionen.gif (the boundary lines of the regions).
//
//   kivo_mkworldmap --world earth.jpg --cty cty.csv --points zone-points.txt
//                   --regions itu-regions.txt --out folder
#include "ctyfile.h"
#include "worldmap.h"
#include "mapmaker.h"

#include "platform/exceptions.h"
#include "platform/fileio.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QSet>

#include <cstdio>

using namespace worldmap_data;

namespace {

void Say(const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); }

MapData ReadData(const QString& path) {
    try {
        return ParseMapData(platform::ReadWholeFile(path));
    } catch (const platform::EConvertError& e) {
        throw platform::EConvertError(path + ", " + e.Message());
    }
}

// The entities' own positions for one kind, except where the points file gives the entity's
// areas by points of their own.
std::vector<Area> AreasOf(const QString& kind, const std::vector<cty::Entity>& entities, const MapData& extra) {
    std::vector<Area> out;
    QSet<QString> replaced;
    for (const AreaPoint& p : extra.points)
        if (p.kind == kind) {
            replaced.insert(p.prefix);
            out.push_back({p.value, p.at});
        }
    for (const cty::Entity& e : entities) {
        if (replaced.contains(e.mainPrefix)) continue;
        const QString value = kind == "cq" ? QString::number(e.cq) : kind == "itu" ? QString::number(e.itu) : e.continent;
        out.push_back({value, {-e.lonWest, e.lat}});
    }
    return out;
}

void Write(const QString& path, const QByteArray& gif, const QString& why) {
    if (gif.isEmpty()) throw platform::EInOutError(path + ": " + why);
    platform::WriteFileAtomic(path, gif);
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing the labels needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString worldPath, ctyPath, pointsPath, regionsPath, out;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--world") worldPath = args[i + 1];
        else if (args[i] == "--cty") ctyPath = args[i + 1];
        else if (args[i] == "--points") pointsPath = args[i + 1];
        else if (args[i] == "--regions") regionsPath = args[i + 1];
        else if (args[i] == "--out") out = args[i + 1];
        else { Say("unbekannte Option " + args[i]); return 2; }
    }
    if (worldPath.isEmpty() || ctyPath.isEmpty() || pointsPath.isEmpty() || regionsPath.isEmpty() || out.isEmpty()) {
        Say("kivo_mkworldmap --world Weltkarte.jpg --cty cty.csv --points Punkte.txt --regions Regionen.txt --out Ordner");
        return 2;
    }
    if (!out.endsWith('/')) out += '/';
    try {
        QImageReader reader(worldPath);
        const QImage source = reader.read();
        if (source.isNull()) throw platform::EInOutError("Weltkarte " + worldPath + " nicht lesbar: " + reader.errorString());
        const QImage world = WorldPicture(source);
        const std::vector<cty::Entity> entities = cty::ReadCtyCsv(ctyPath);
        const MapData points = ReadData(pointsPath);
        const MapData regions = ReadData(regionsPath);
        const std::vector<bool> land = LandMask(world);

        QString why;
        Write(out + "welt.gif", maps::EncodeGif(world, &why), why);
        const std::vector<QColor> continents = {QColor(80, 170, 255), QColor(255, 90, 90), QColor(255, 210, 0),
                                                QColor(0, 230, 120), QColor(210, 120, 255), QColor(0, 235, 235),
                                                QColor(255, 150, 40)};
        Write(out + "kontinente.gif",
              maps::EncodeTransparentGif(AreaOverlay(land, AreasOf("cont", entities, points), continents, true), &why), why);
        Write(out + "cq-zonen.gif",
              maps::EncodeTransparentGif(AreaOverlay(land, AreasOf("cq", entities, points), {QColor(255, 255, 0)}, false), &why),
              why);
        Write(out + "itu-zonen.gif",
              maps::EncodeTransparentGif(AreaOverlay(land, AreasOf("itu", entities, points), {QColor(0, 255, 255)}, false), &why),
              why);
        Write(out + "itu-regionen.gif", maps::EncodeTransparentGif(LineOverlay(regions, QColor(255, 60, 255)), &why), why);
        Say("Weltkarte: welt.gif und vier Ebenen");
    } catch (const platform::Exception& e) {
        Say(e.Message());
        return 1;
    }
    return 0;
}
