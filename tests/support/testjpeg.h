#pragma once
// Real JPEG pictures for the tests, written with libjpeg's compressor.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace testutil {

enum class JpegKind { Rgb, Grayscale, Progressive, Cmyk };

// A picture of w x h: the colour, a white diagonal and a black square at the top left, so that
// position and orientation can be checked after decoding.
QImage TestPicture(int w, int h, const QColor& colour = QColor(200, 60, 30));
QByteArray EncodeJpeg(const QImage& picture, JpegKind kind = JpegKind::Rgb, int quality = 90);
// Writes TestPicture(w, h, colour) as a JPEG file.
void WriteJpeg(const QString& path, int w, int h, const QColor& colour = QColor(200, 60, 30));

}  // namespace testutil
