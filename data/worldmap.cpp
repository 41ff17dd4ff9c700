/*
 * Parses the boundary data text into boundaries, labels and area points, and builds the map
 * picture and its transparent overlays from a world image. WorldPicture scales the imagery to the
 * fixed grid, LandMask sorts its pixels into land and sea by colour, AreaOverlay gives each land
 * pixel to its nearest reference point on the sphere and draws borders and labels, and LineOverlay
 * draws sampled boundaries and labels. All pictures share one equirectangular grid of kWidth by
 * kHeight pixels, so AreaOverlay expects a land mask from LandMask. Parse errors throw
 * EConvertError with the line number.
 */
#include "worldmap.h"

#include "platform/exceptions.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStringList>


#include <algorithm>
#include <cmath>
#include <map>

namespace worldmap_data {

namespace {

// Degrees to radians.
constexpr double kRad = 3.14159265358979323846 / 180;

// Every parse error names the line, counted from 1; being noreturn, the checks that call it need
// no value after it.
[[noreturn]] void Fail(int line, const QString& why) {
    throw platform::EConvertError(QString("Zeile %1: %2").arg(line).arg(why));
}

// Rejects text that does not parse, infinities and NaN, and values outside [lo, hi]; for example
// "400" as a longitude fails the range check.
double Number(const QString& s, double lo, double hi, int line) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) Fail(line, "keine Zahl: " + s);
    if (v < lo || v > hi) Fail(line, QString("%1 liegt nicht zwischen %2 und %3").arg(s).arg(lo).arg(hi));
    return v;
}

// Fields come in the order longitude, latitude; longitudes may reach ±360 so that a boundary can
// run on past the date line.
Point Position(const QString& lon, const QString& lat, int line) {
    return {Number(lon, -360, 360, line), Number(lat, -90, 90, line)};
}

struct Vec {
    double x, y, z;
};
// A unit vector, for example longitude 90 and latitude 0 give (0, 1, 0).
Vec ToVec(Point p) {
    return {std::cos(p.lat * kRad) * std::cos(p.lon * kRad), std::cos(p.lat * kRad) * std::sin(p.lon * kRad),
            std::sin(p.lat * kRad)};
}
// The vector need not be a unit vector; a zero vector gives (0, 0), and the clamp keeps asin
// within its domain despite rounding.
Point FromVec(Vec v) {
    const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (r == 0) return {};
    return {std::atan2(v.y, v.x) / kRad, std::asin(std::clamp(v.z / r, -1.0, 1.0)) / kRad};
}
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Centre of a pixel in degrees: pixel (0, 0) gives longitude -179.7 and latitude 89.7.
Point PixelCentre(int x, int y) {
    return {(x + 0.5) / kWidth * 360 - 180, 90 - (y + 0.5) / kHeight * 180};
}

// The points of a boundary at steps of a quarter degree at most, in degrees; a longitude
// keeps on from its neighbour rather than jumping at the date line.
std::vector<Point> Sample(const Boundary& b) {
    std::vector<Point> out;
    if (b.points.empty()) return out;
    out.push_back(b.points.front());
    for (size_t i = 1; i < b.points.size(); ++i) {
        const Point a = b.points[i - 1], c = b.points[i];
        if (!b.greatCircle) {
            // Steps from the larger of the two differences times four; a segment 10 degrees across
            // and 2 high gives 40 steps, and a repeated point still gives one.
            const int steps = std::max(1, int(std::ceil(std::max(std::fabs(c.lon - a.lon), std::fabs(c.lat - a.lat)) * 4)));
            for (int s = 1; s <= steps; ++s)
                out.push_back({a.lon + (c.lon - a.lon) * s / steps, a.lat + (c.lat - a.lat) * s / steps});
            continue;
        }
        const Vec va = ToVec(a), vc = ToVec(c);
        // The clamp keeps rounding from pushing the dot product past ±1, where acos has no value.
        const double angle = std::acos(std::clamp(Dot(va, vc), -1.0, 1.0));
        const int steps = std::max(1, int(std::ceil(angle / kRad * 4)));
        for (int s = 1; s <= steps; ++s) {
            const double t = double(s) / steps;
            Point p;
            // Coincident ends would divide by sin(0) below, so the end point is taken.
            if (angle < 1e-9) {
                p = c;
            } else {
                // Spherical interpolation weights; halfway along a 90 degree arc both weights are
                // sin 45 / sin 90, about 0.707.
                const double wa = std::sin((1 - t) * angle) / std::sin(angle), wc = std::sin(t * angle) / std::sin(angle);
                p = FromVec({wa * va.x + wc * vc.x, wa * va.y + wc * vc.y, wa * va.z + wc * vc.z});
            }
            // At the poles the longitude means nothing: keep the one of the segment's end.
            if (std::fabs(p.lat) > 89.999) p.lon = std::fabs(c.lat) > 89.999 ? a.lon : c.lon;
            while (p.lon - out.back().lon > 180) p.lon -= 360;
            while (p.lon - out.back().lon < -180) p.lon += 360;
            out.push_back(p);
        }
    }
    return out;
}

// Bold 11-pixel text without antialiasing, so label pixels are solid colours on the transparent
// overlay.
QFont LabelFont() {
    QFont f("Liberation Sans");
    f.setPixelSize(11);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The text centred on the pixel, in the colour with a black rim so it reads on sea and land.
void DrawLabel(QPainter& p, const QString& text, QPointF at, const QColor& colour) {
    p.setFont(LabelFont());
    const QRect box = p.fontMetrics().boundingRect(text);
    // Two pixels wider than the text, so the one-pixel black rim fits.
    QRect r(0, 0, box.width() + 2, p.fontMetrics().height());
    r.moveCenter(at.toPoint());
    // Keeps the whole box inside the picture for labels near its edges.
    r.moveLeft(std::clamp(r.left(), 0, kWidth - r.width()));
    r.moveTop(std::clamp(r.top(), 0, kHeight - r.height()));
    p.setPen(Qt::black);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) p.drawText(r.translated(dx, dy), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

QImage Transparent() {
    // Pixels left untouched stay transparent and show the map beneath.
    QImage img(kWidth, kHeight, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

MapData ParseMapData(const QByteArray& text) {
    MapData data;
    // A CR left over from CR LF line ends counts as whitespace and is removed by simplified below.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int line = int(n + 1);
        QString s = QString::fromUtf8(lines[n]);
        // A "#" anywhere ends the statement, also inside a label's text.
        const qsizetype hash = s.indexOf('#');
        if (hash >= 0) s.truncate(hash);
        // Fields are split at whitespace, so a label's text is a single word.
        const QStringList f = s.simplified().split(' ', Qt::SkipEmptyParts);
        if (f.isEmpty()) continue;
        const QString& what = f[0];
        if (what == "line" || what == "arc") {
            if (f.size() < 5 || f.size() % 2 == 0) Fail(line, what + " braucht mindestens zwei Punkte aus Länge und Breite");
            Boundary b;
            b.greatCircle = what == "arc";
            for (qsizetype i = 1; i + 1 < f.size(); i += 2) b.points.push_back(Position(f[i], f[i + 1], line));
            data.boundaries.push_back(std::move(b));
        } else if (what == "label") {
            if (f.size() != 4) Fail(line, "label braucht Text, Länge und Breite");
            data.labels.push_back({f[1], Position(f[2], f[3], line)});
        } else if (what == "point") {
            if (f.size() != 6) Fail(line, "point braucht Art, Präfix, Wert, Länge und Breite");
            if (f[1] != "cq" && f[1] != "itu" && f[1] != "cont") Fail(line, "unbekannte Art " + f[1]);
            data.points.push_back({f[1], f[2], f[3], Position(f[4], f[5], line)});
        } else {
            Fail(line, "unbekannte Angabe " + what);
        }
    }
    return data;
}

QImage WorldPicture(const QImage& world) {
    // Drops any alpha and stretches to the grid, ignoring the aspect ratio.
    return world.convertToFormat(QImage::Format_RGB32)
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::vector<bool> LandMask(const QImage& picture) {
    std::vector<bool> land(size_t(kWidth) * kHeight, false);
    // North of the northernmost land (83.7 N) the imagery shows the polar sea ice, white as land.
    const int firstRow = int(std::ceil((90 - 83.7) / 180 * kHeight));
    // The loops are also bounded by the picture's size; pixels it lacks stay sea.
    for (int y = firstRow; y < kHeight && y < picture.height(); ++y)
        for (int x = 0; x < kWidth && x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            // The sea is blue above red and green, darker than ice and shallows are bright.
            const bool sea = b > r + 20 && b >= g && r + g + b < 330;
            land[size_t(y) * kWidth + x] = !sea;
        }
    return land;
}

QPointF Pixel(Point p) {
    // fmod wraps the longitude round: 190 gives 616.7 mod 600 = 16.7; a negative result, as for
    // -200, has 600 added.
    double x = std::fmod((p.lon + 180) / 360 * kWidth, kWidth);
    if (x < 0) x += kWidth;
    return {x, (90 - p.lat) / 180 * kHeight};
}

QImage AreaOverlay(const std::vector<bool>& land, const std::vector<Area>& points, const std::vector<QColor>& colours,
                   bool fill) {
    QImage img = Transparent();
    // Without colours the modulo in colourOf would divide by zero.
    if (points.empty() || colours.empty()) return img;
    std::vector<Vec> at;
    for (const Area& a : points) at.push_back(ToVec(a.at));
    // The values in order of first appearance, each with its colour.
    std::vector<QString> values;
    QHash<QString, int> index;
    for (const Area& a : points)
        if (!index.contains(a.value)) {
            index.insert(a.value, int(values.size()));
            values.push_back(a.value);
        }
    // -1 marks sea and stays -1 for it.
    std::vector<int> area(land.size(), -1);
    std::vector<Vec> sum(values.size(), Vec{0, 0, 0});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y) * kWidth + x;
            if (!land[i]) continue;
            const Vec v = ToVec(PixelCentre(x, y));
            // The largest dot product is the smallest angle; on a tie the earlier point wins,
            // since the comparison is strict.
            size_t best = 0;
            double bestDot = -2;
            for (size_t k = 0; k < at.size(); ++k) {
                const double d = Dot(v, at[k]);
                if (d > bestDot) bestDot = d, best = k;
            }
            const int a = index.value(points[best].value);
            area[i] = a;
            // Weighted by the pixel's true area; Antarctica only for the areas that have no other
            // land, so that an area reaching there keeps its label on its main land.
            const double lat = PixelCentre(x, y).lat;
            // cos(lat) halves the weight at 60 degrees latitude; south of -60 it shrinks by a
            // further 1e-6.
            const double w = std::cos(lat * kRad) * (lat < -60 ? 1e-6 : 1);
            sum[size_t(a)].x += v.x * w, sum[size_t(a)].y += v.y * w, sum[size_t(a)].z += v.z * w;
        }
    // Colours repeat in turn: with three colours, area 5 takes colours[2].
    auto colourOf = [&](int a) { return colours[size_t(a) % colours.size()].rgba(); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int a = area[size_t(y) * kWidth + x];
            if (a < 0) continue;
            // The right-hand neighbour wraps round at the date line; only right and lower
            // neighbours are compared, and sea next to land draws no border.
            const int right = area[size_t(y) * kWidth + (x + 1) % kWidth];
            const int below = y + 1 < kHeight ? area[size_t(y + 1) * kWidth + x] : -1;
            const bool border = (right >= 0 && right != a) || (below >= 0 && below != a);
            if (border) img.setPixel(x, y, colourOf(a));
            else if (fill && x % 2 == 0 && y % 2 == 0) img.setPixel(x, y, colourOf(a));
        }
    QPainter p(&img);
    for (size_t a = 0; a < values.size(); ++a) {
        // The label sits on the area's own land nearest to the middle of that land.
        const Vec middle = sum[a];
        // An area that got no land pixel has a zero sum and gets no label.
        if (middle.x == 0 && middle.y == 0 && middle.z == 0) continue;
        // Brings the summed vector back to a unit vector on the sphere.
        const Vec m = ToVec(FromVec(middle));
        double bestDot = -2;
        int bx = 0, by = 0;
        // The pixel of the area closest to its middle, so the label lands on the area's own land
        // even when the middle lies in sea or another area.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (area[size_t(y) * kWidth + x] != int(a)) continue;
                const double d = Dot(m, ToVec(PixelCentre(x, y)));
                if (d > bestDot) bestDot = d, bx = x, by = y;
            }
        DrawLabel(p, values[a], QPointF(bx + 0.5, by + 0.5), QColor::fromRgba(colourOf(int(a))));
    }
    return img;
}

QImage LineOverlay(const MapData& data, const QColor& colour) {
    QImage img = Transparent();
    QPainter p(&img);
    // One-pixel lines in solid colour, without blending.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 1));
    for (const Boundary& b : data.boundaries) {
        const std::vector<Point> pts = Sample(b);
        for (size_t i = 1; i < pts.size(); ++i) {
            // Longitudes run on past the date line; the map shows them wrapped round.
            const QPointF a((pts[i - 1].lon + 180) / 360 * kWidth, (90 - pts[i - 1].lat) / 180 * kHeight);
            const QPointF c((pts[i].lon + 180) / 360 * kWidth, (90 - pts[i].lat) / 180 * kHeight);
            // Copies one and two map widths to either side draw the parts of a segment that lie
            // beyond the picture's edges at the other side.
            for (int shift : {-2 * kWidth, -kWidth, 0, kWidth, 2 * kWidth})
                p.drawLine(a + QPointF(shift, 0), c + QPointF(shift, 0));
        }
    }
    // Label positions go through Pixel, which wraps them into the picture, unlike the boundary
    // points above.
    for (const Label& l : data.labels) DrawLabel(p, l.text, Pixel(l.at), colour);
    return img;
}

}  // namespace worldmap_data
