#pragma once
// JPEG pictures, decoded by libjpeg itself (no toolkit plug-in in between).
#include "exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// A picture that cannot be decoded; the message names the file and libjpeg's reason.
class EInvalidGraphic : public Exception { using Exception::Exception; };

// Pictures beyond this many pixels are refused before any memory is taken for them.
constexpr qint64 kMaxJpegPixels = 100'000'000;

// Decodes JPEG data into an RGB picture; EInvalidGraphic naming `name` when libjpeg cannot.
// Warnings (a file cut short, for one) do not fail: the picture decodes as far as it goes.
QImage DecodeJpeg(const QByteArray& data, const QString& name);
// Reads and decodes a JPEG file: EInOutError when it cannot be read, else as DecodeJpeg.
QImage LoadJpeg(const QString& path);

}  // namespace platform
