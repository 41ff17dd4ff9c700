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
// Bombs made from a real file. The last scan (from its start-of-scan marker to the end of the
// picture) inserted `times` more times before the end: a progressive file that takes every
// scan over the whole picture again.
QByteArray RepeatLastScan(const QByteArray& jpeg, int times);
// The frame header's size set to w x h, the data left as it is: a file far too short for the
// picture it claims.
QByteArray ClaimSize(const QByteArray& jpeg, int w, int h);
// Writes TestPicture(w, h, colour) as a JPEG file.
void WriteJpeg(const QString& path, int w, int h, const QColor& colour = QColor(200, 60, 30));

}  // namespace testutil
