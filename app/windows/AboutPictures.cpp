/*
 * Paints the about box's side pictures and the program icon at run time. AboutPicture chooses one
 * painting routine by index, each drawing into the same 57 × 225 canvas, and converts the result
 * to an 8-bit palette with diffuse dithering; any index outside 0 to 4 gives the dial. ProgramIcon
 * draws a 32 × 32 icon on a transparent background and keeps full colour with alpha.
 */
#include "AboutPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {
constexpr int kW = 57;
constexpr int kH = 225;

void Gradient(QPainter& p, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, 0, 0, kH);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(0, 0, kW, kH, g);
}

// Night sky over a lattice mast whose waves go out from its top.
void Mast(QPainter& p) {
    Gradient(p, QColor(8, 16, 60), QColor(0, 0, 10));
    p.setPen(QColor(230, 230, 200));
    // Fixed multipliers modulo the width and 150 place the same 40 stars every time, all in the
    // upper sky.
    for (int i = 0; i < 40; ++i) p.drawPoint((i * 37 + 11) % kW, (i * 53 + 7) % 150);
    const QPointF top(28, 70);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 210), 1));
    p.drawLine(top, QPointF(14, 224));
    p.drawLine(top, QPointF(42, 224));
    for (int y = 80; y < 225; y += 12) {
        // The bracing widens with the legs: half-width 7 per 77 pixels below the top, so at y =
        // 224 it is 14, matching the feet at 14 and 42.
        const double half = 7 * (y - 70) / 77.0;
        p.drawLine(QPointF(28 - half, y), QPointF(28 + half, y + 12));
        p.drawLine(QPointF(28 + half, y), QPointF(28 - half, y + 12));
    }
    p.setBrush(Qt::red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(top, 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    for (int r = 10; r <= 40; r += 10) {
        p.setPen(QPen(QColor(120, 180, 255, 255 - r * 4), 1.5));
        // Angles are in sixteenths of a degree: each arc spans 120° from 30°, over the mast top;
        // alpha falls from 215 at r = 10 to 95 at r = 40.
        p.drawArc(QRectF(top.x() - r, top.y() - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    }
}

// Sine waves of the bands, one above the other.
void Waves(QPainter& p) {
    Gradient(p, QColor(170, 215, 250), QColor(40, 90, 170));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(255, 255, 255), QColor(255, 220, 80), QColor(255, 120, 60), QColor(40, 40, 120)};
    for (int band = 0; band < 9; ++band) {
        QPainterPath path;
        const double y0 = 18 + band * 24;
        // Band 0 repeats every 8 pixels, band 8 every 32; rows lie 24 pixels apart from y = 18 to
        // 210 with an amplitude of 6.
        const double period = 8 + band * 3;
        path.moveTo(0, y0);
        for (int x = 1; x < kW; ++x) path.lineTo(x, y0 + 6 * std::sin(x * 6.2832 / period));
        p.setPen(QPen(colours[band % 4], 1.6));
        p.drawPath(path);
    }
}

// "CQ DE KIVO" in Morse code, top to bottom.
void Morse(QPainter& p) {
    Gradient(p, QColor(0, 50, 20), QColor(0, 15, 5));
    p.setRenderHint(QPainter::Antialiasing);
    const char* const signs[] = {"-.-.", "--.-", "", "-..", ".", "", "-.-", "..", "...-", "---"};
    double y = 10;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 40));
    for (const char* sign : signs) {
        // An empty sign is a word gap of 8 pixels; each letter takes a row of 17.
        if (!*sign) { y += 8; continue; }
        double x = 8;
        for (const char* c = sign; *c; ++c) {
            // Dash 11, dot 4, gap 3: the widest sign, --.-, ends at x = 8 + 11 + 3 + 11 + 3 + 4 +
            // 3 + 11 = 54, inside the 57-pixel width.
            const double w = *c == '-' ? 11 : 4;
            p.drawRoundedRect(QRectF(x, y, w, 4), 2, 2);
            x += w + 3;
        }
        y += 17;
    }
}

// The globe with its grid, above a field of locator squares.
void Globe(QPainter& p) {
    Gradient(p, QColor(0, 20, 70), QColor(0, 60, 110));
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ball(4, 12, 49, 49);
    QRadialGradient sea(ball.center() - QPointF(8, 8), 34);
    sea.setColorAt(0, QColor(90, 170, 255));
    sea.setColorAt(1, QColor(10, 60, 150));
    p.setBrush(sea);
    p.setPen(QPen(QColor(200, 230, 255), 1));
    p.drawEllipse(ball);
    p.setBrush(Qt::NoBrush);
    // Meridians as ellipses of a third and two thirds of the ball's width; the parallels are
    // chords 8 pixels apart, half-length √(24.5² − (8k)²), ≈ 18.6 for k = ±2.
    for (int k = 1; k <= 2; ++k) p.drawEllipse(QRectF(ball.center().x() - 24.5 * k / 3, ball.top(), 49.0 * k / 3, 49));
    for (int k = -2; k <= 2; ++k) {
        const double y = ball.center().y() + k * 8;
        const double half = std::sqrt(24.5 * 24.5 - (k * 8) * (k * 8));
        p.drawLine(QPointF(ball.center().x() - half, y), QPointF(ball.center().x() + half, y));
    }
    p.setPen(QPen(QColor(120, 200, 140), 1));
    for (int x = 4; x < kW; x += 10) p.drawLine(x, 80, x, 220);
    for (int y = 80; y <= 220; y += 10) p.drawLine(4, y, 54, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 0));
    // Rows come from (5i + 3) mod 14, different for all 12 values of i since 5 and 14 share no
    // factor, so no two squares coincide; the +1 and size 9 keep each inside its grid lines.
    for (int i = 0; i < 12; ++i) p.drawRect(4 + ((i * 7 + i / 5) % 5) * 10 + 1, 80 + ((i * 5 + 3) % 14) * 10 + 1, 9, 9);
}

// A beam antenna on its mast against the evening sky.
void Sunset(QPainter& p) {
    QLinearGradient g(0, 0, 0, kH);
    g.setColorAt(0, QColor(60, 20, 90));
    g.setColorAt(0.55, QColor(240, 110, 40));
    g.setColorAt(0.75, QColor(255, 200, 90));
    g.setColorAt(1, QColor(90, 40, 20));
    p.fillRect(0, 0, kW, kH, g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 150));
    p.drawEllipse(QPointF(34, 165), 16, 16);
    p.setBrush(QColor(30, 15, 10));
    p.drawRect(0, 180, kW, 45);
    p.setPen(QPen(QColor(30, 15, 10), 2));
    p.drawLine(20, 60, 20, 180);
    p.setPen(QPen(QColor(30, 15, 10), 1.5));
    p.drawLine(4, 60, 52, 60);
    // Elements at x = 6, 15, 24, 33 and 42; the first is 26 pixels long, the others 20.
    for (int x = 6; x <= 50; x += 9) p.drawLine(QPointF(x, 60 - (x == 6 ? 13 : 10)), QPointF(x, 60 + (x == 6 ? 13 : 10)));
}

// The dial of a receiver with its band marks and pointer.
void Dial(QPainter& p) {
    Gradient(p, QColor(40, 40, 40), QColor(15, 15, 15));
    p.fillRect(8, 6, 41, 213, QColor(245, 235, 200));
    p.setPen(QColor(60, 50, 30));
    // A tick every 4 pixels; those at y = 12, 32, … 212 are drawn longer.
    for (int y = 12; y < 214; y += 4) p.drawLine(8, y, y % 20 == 12 ? 22 : 16, y);
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    const char* const bands[] = {"160", "80", "40", "30", "20", "17", "15", "12", "10", "6"};
    for (int i = 0; i < 10; ++i) p.drawText(QRectF(22, 10 + i * 20.4, 26, 12), Qt::AlignRight, bands[i]);
    p.setPen(QPen(QColor(220, 20, 20), 2));
    p.drawLine(6, 117, 51, 117);
}

// Indexed8 allows 256 colours at most; the dither spreads the rounding error over neighbouring
// pixels so the gradients do not form bands.
QImage Paletted(const QImage& image) { return image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither); }
}  // namespace

QImage AboutPicture(int index) {
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    switch (index) {
    case 0: Mast(p); break;
    case 1: Waves(p); break;
    case 2: Morse(p); break;
    case 3: Globe(p); break;
    case 4: Sunset(p); break;
    default: Dial(p); break;
    }
    // Painting is ended before the conversion reads the image.
    p.end();
    return Paletted(image);
}

QImage ProgramIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(40, 110, 200));
    g.setColorAt(1, QColor(10, 40, 110));
    p.setBrush(g);
    p.setPen(QPen(QColor(230, 240, 255), 1));
    // The half-pixel offset puts the 1-pixel border on whole pixels.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    // A "K" whose arm sends its waves to the right.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 8), QPointF(9, 24));
    p.drawLine(QPointF(9, 16), QPointF(17, 8));
    p.drawLine(QPointF(11, 14), QPointF(18, 24));
    p.setPen(QPen(QColor(255, 210, 60), 1.5));
    p.setBrush(Qt::NoBrush);
    // Arcs of radius 4 and 8 around (19, 8), just right of the upper arm's end, each from −60° to
    // 60°, so they open to the right.
    for (int r = 4; r <= 8; r += 4) p.drawArc(QRectF(19 - r, 8 - r, 2 * r, 2 * r), -60 * 16, 120 * 16);
    p.end();
    return image;
}
