#pragma once
// The entity map pictures of the folder "Maps": a section of a world map in equirectangular
// projection around the entity's position, the position marked, written as GIF.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace maps {

constexpr int kWidth = 360;   // pixels of a picture
constexpr int kHeight = 240;
constexpr int kWorldWidth = 2048;  // the world map is brought to this scale: 5.69 pixels a degree

// The world map at the scale the sections are cut from (2048 x 1024, 32-bit RGB).
QImage PrepareWorld(const QImage& world);

// Where the position lies on the prepared world map, in pixels.
QPointF WorldPixel(const QImage& world, double lon, double lat);

// The section of kWidth x kHeight around the position: centred on it where the map reaches,
// else kept inside the map at the poles; wrapped round at the date line. The position is
// marked by a red ring.
QImage Section(const QImage& world, double lon, double lat);
// Where the mark of that section lies, in the section's pixels (kept whole inside it at the poles).
QPointF MarkInSection(const QImage& world, double lon, double lat);

// A GIF (87a, one image, at most 256 colours) of the picture; empty on failure, `error` then
// saying why.
QByteArray EncodeGif(const QImage& picture, QString* error = nullptr);
// A GIF89a of a picture of at most 255 colours whose fully transparent pixels stay transparent.
QByteArray EncodeTransparentGif(const QImage& picture, QString* error = nullptr);

}  // namespace maps
