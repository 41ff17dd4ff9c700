#pragma once
// The pictures of the world-map window: the map itself and four transparent overlays of the
// same size (continents, ITU regions, CQ zones, ITU zones), all equirectangular.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace worldmap_data {

constexpr int kWidth = 600;  // 0.6 degrees a pixel
constexpr int kHeight = 300;

struct Point {
    double lon = 0, lat = 0;  // degrees, east and north positive
};

// A boundary drawn through its points: straight in longitude and latitude (meridians and
// parallels) or along great circles.
struct Boundary {
    bool greatCircle = false;
    std::vector<Point> points;
};

struct Label {
    QString text;
    Point at;
};

// A reference point of an area: a place inside the area `value` of one kind ("cq", "itu",
// "cont"), standing in for the centre of the entity `prefix` for that kind.
struct AreaPoint {
    QString kind;
    QString prefix;
    QString value;
    Point at;
};

// The boundary data files, one statement a line, "#" starting a comment:
//   line LON LAT LON LAT ...    a boundary straight in degrees
//   arc LON LAT LON LAT ...     a boundary along great circles
//   label TEXT LON LAT
//   point KIND PREFIX VALUE LON LAT
// Numbers with a decimal point; longitudes -360 to 360, latitudes -90 to 90.
struct MapData {
    std::vector<Boundary> boundaries;
    std::vector<Label> labels;
    std::vector<AreaPoint> points;
};
// EConvertError naming the line and what is wrong with it.
MapData ParseMapData(const QByteArray& text);

// The map at the window's size.
QImage WorldPicture(const QImage& world);

// Land (true) and sea of the map picture, by its colours: the sea of the imagery is dark blue.
std::vector<bool> LandMask(const QImage& picture);

// Areas over the land: every land pixel belongs to the area of the nearest reference point (on
// the sphere); borders are drawn where two areas meet, and the area's name at the middle of
// its land. `fill` tints the land of each area in a light pattern.
struct Area {
    QString value;
    Point at;
};
QImage AreaOverlay(const std::vector<bool>& land, const std::vector<Area>& points,
                   const std::vector<QColor>& colours, bool fill);

// Boundaries and labels drawn on a transparent picture.
QImage LineOverlay(const MapData& data, const QColor& colour);

// Pixel of a position.
QPointF Pixel(Point p);


}  // namespace worldmap_data
