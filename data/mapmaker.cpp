/*
 * Cuts a window around a position out of a world picture, marks the position, and encodes pictures
 * as GIF through giflib. PrepareWorld must run first: WorldPixel maps longitude and latitude
 * linearly onto the prepared 2:1 picture. Origin places a kWidth by kHeight window around that
 * pixel, Section copies the window with horizontal wrap and draws the ring, and MarkInSection
 * gives the ring's position inside the window. Both encoders hand an indexed image to
 * WriteIndexedGif, which collects the file in memory.
 */
#include "mapmaker.h"

#include <QPainter>
#include <QPen>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace maps {

QImage PrepareWorld(const QImage& world) {
    QImage w = world.convertToFormat(QImage::Format_RGB32);
    // Scaling ignores the aspect ratio, so any input becomes exactly kWorldWidth by half that.
    if (w.width() != kWorldWidth || w.height() != kWorldWidth / 2)
        w = w.scaled(kWorldWidth, kWorldWidth / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return w;
}

QPointF WorldPixel(const QImage& world, double lon, double lat) {
    // With width 2000, lon 0 gives x 1000 and lon 180 gives 2000, which wraps to 0. Latitude 90 is
    // row 0, and -90 is clamped to the last row.
    double x = std::fmod((lon + 180) / 360 * world.width(), world.width());
    if (x < 0) x += world.width();
    const double y = std::clamp((90 - lat) / 180 * world.height(), 0.0, world.height() - 1.0);
    return {x, y};
}

namespace {
void Origin(const QImage& world, double lon, double lat, int& left, int& top) {
    const QPointF p = WorldPixel(world, lon, lat);
    left = int(std::floor(p.x())) - kWidth / 2;
    // left may fall outside the picture, and Section wraps it; top is clamped so every window row
    // exists.
    top = std::clamp(int(std::floor(p.y())) - kHeight / 2, 0, world.height() - kHeight);
}
}  // namespace

QPointF MarkInSection(const QImage& world, double lon, double lat) {
    int left, top;
    Origin(world, lon, lat, left, top);
    const QPointF p = WorldPixel(world, lon, lat);
    // At the poles the mark stays whole inside the picture.
    return {p.x() - left, std::clamp(p.y() - top, 9.0, kHeight - 10.0)};
}

QImage Section(const QImage& world, double lon, double lat) {
    int left, top;
    Origin(world, lon, lat, left, top);
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    const int w = world.width();
    for (int y = 0; y < kHeight; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(world.constScanLine(top + y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The double modulo wraps negative columns too: with w 2000, column -3 becomes 1997.
        for (int x = 0; x < kWidth; ++x) dst[x] = src[((left + x) % w + w) % w];
    }
    // The mark: a red ring edged in white and black, so it shows on sea, desert and ice alike.
    const QPointF m = MarkInSection(world, lon, lat);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Each pen is narrower than the one before, so the black and white rings show as edges around
    // the red one.
    p.setPen(QPen(Qt::black, 6));
    p.drawEllipse(m, 7, 7);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(m, 7, 7);
    p.setPen(QPen(QColor(230, 0, 0), 2));
    p.drawEllipse(m, 7, 7);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(230, 0, 0));
    p.drawEllipse(m, 2, 2);
    return out;
}

namespace {
int AppendBytes(GifFileType* gif, const GifByteType* data, int len) {
    // UserData is the QByteArray given to EGifOpen; returning len tells giflib every byte was
    // taken.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), len);
    return len;
}

// One indexed image as a GIF file; with a transparent index the file is a GIF89a that says so.
QByteArray WriteIndexedGif(int w, int h, std::vector<GifColorType> palette, const std::vector<GifByteType>& pixels,
                           int transparentIndex, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    int bits = 1;
    while ((1 << bits) < int(palette.size())) ++bits;
    palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    if (!map) return fail("kein Speicher");
    QByteArray out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &err);
    if (!gif) {
        GifFreeMapObject(map);
        return fail(GifErrorString(err));
    }
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    if (ok && transparentIndex >= 0) {
        // The graphics control extension that carries the transparent index needs a GIF89 header.
        EGifSetGifVersion(gif, true);
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        const size_t extLen = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, const_cast<GifByteType*>(pixels.data()) + size_t(y) * w, w) == GIF_OK;
    // Read before EGifCloseFile, which frees gif; the first failure's code is preferred over the
    // close's.
    const int lastError = gif->Error;
    if (EGifCloseFile(gif, &err) == GIF_ERROR) ok = false;
    GifFreeMapObject(map);
    if (!ok) return fail(GifErrorString(lastError ? lastError : err));
    return out;
}
}  // namespace

QByteArray EncodeGif(const QImage& picture, QString* error) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const unsigned w = unsigned(img.width()), h = unsigned(img.height());
    if (w == 0 || h == 0) {
        if (error) *error = "leeres Bild";
        return QByteArray();
    }
    // GifQuantizeBuffer takes separate red, green and blue planes and writes palette indices and
    // at most 256 colours.
    std::vector<GifByteType> r(w * h), g(w * h), b(w * h), index(w * h);
    for (unsigned y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(int(y)));
        for (unsigned x = 0; x < w; ++x) {
            r[y * w + x] = GifByteType(qRed(line[x]));
            g[y * w + x] = GifByteType(qGreen(line[x]));
            b[y * w + x] = GifByteType(qBlue(line[x]));
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(w, h, &colours, r.data(), g.data(), b.data(), index.data(), palette.data()) == GIF_ERROR) {
        if (error) *error = "Farbreduktion fehlgeschlagen";
        return QByteArray();
    }
    // Index -1 writes no transparency extension.
    return WriteIndexedGif(int(w), int(h), std::move(palette), index, -1, error);
}

QByteArray EncodeTransparentGif(const QImage& picture, QString* error) {
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    if (w == 0 || h == 0) {
        if (error) *error = "leeres Bild";
        return QByteArray();
    }
    // Index 0 is the transparent colour; the others in order of first appearance.
    std::map<QRgb, int> index;
    std::vector<GifColorType> palette(1, GifColorType{0, 0, 0});
    std::vector<GifByteType> pixels(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Fully transparent pixels keep index 0; any other alpha is forced opaque, so equal
            // RGB values share one entry.
            if (qAlpha(line[x]) == 0) continue;
            const QRgb c = line[x] | 0xff000000u;
            auto it = index.find(c);
            if (it == index.end()) {
                // Slot 0 is taken, so 255 visible colours fit.
                if (palette.size() == 256) {
                    if (error) *error = "mehr als 255 Farben";
                    return QByteArray();
                }
                it = index.emplace(c, int(palette.size())).first;
                palette.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
            }
            pixels[size_t(y) * w + x] = GifByteType(it->second);
        }
    }
    return WriteIndexedGif(w, h, std::move(palette), pixels, 0, error);
}

}  // namespace maps
