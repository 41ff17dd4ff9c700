#pragma once
// JPEG pictures, decoded by libjpeg itself (no toolkit plug-in in between).
#include "exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>

namespace platform {

// A picture that cannot be decoded; the message names the file and libjpeg's reason.
class EInvalidGraphic : public Exception { using Exception::Exception; };

// Pictures beyond this many pixels are refused before any memory is taken for them.
constexpr qint64 kMaxJpegPixels = 100'000'000;
// Every 8x8 block of a Huffman-coded picture costs at least one bit of its DC scan, so a file
// holds at most 512 pixels a byte; a frame claiming more is refused before its memory is taken
// (an 8 kB file claiming 10000 x 10000 took 311 MB). A file cut short still decodes as far as
// it goes while its length could hold the frame.
constexpr qint64 kMaxJpegPixelsPerByte = 512;
// The scans of one file. Encoders write 6 to 10 progressive scans (jpegtran, cjpeg), scan
// optimisers a few dozen at most; each scan passes over the whole picture, so a file repeating
// its last scan 1000 times held the decoder for a minute.
constexpr int kMaxJpegScans = 100;

// Decodes JPEG data into an RGB picture; EInvalidGraphic naming `name` when libjpeg cannot.
// Warnings (a file cut short, for one) do not fail: the picture decodes as far as it goes.
// A decode whose `cancel` turns true stops within a row of blocks with EInvalidGraphic.
QImage DecodeJpeg(const QByteArray& data, const QString& name, const std::atomic<bool>* cancel = nullptr);
// Reads and decodes a JPEG file: EInOutError when it cannot be read, else as DecodeJpeg.
QImage LoadJpeg(const QString& path, const std::atomic<bool>* cancel = nullptr);

}  // namespace platform
