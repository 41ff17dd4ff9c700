/*
 * Builds JPEG test data with libjpeg. TestPicture draws a marked picture, and EncodeJpeg
 * compresses it as RGB, grayscale, progressive or CMYK into memory. RepeatLastScan and ClaimSize
 * then rewrite the encoded bytes into malformed files. WriteJpeg chains picture, encoder and
 * WriteFile.
 */
#include "testjpeg.h"

#include "testutil.h"

#include <QPainter>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace testutil {

QImage TestPicture(int w, int h, const QColor& colour) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(colour);
    QPainter p(&img);
    // The line width grows with the picture but never drops below 1: w = 100 gives a 2-pixel
    // diagonal, and w = 30 gives 1.
    p.setPen(QPen(Qt::white, std::max(1, w / 50)));
    p.drawLine(0, 0, w, h);
    // The square is an eighth of each side and at least 1 pixel, so even a 4 x 4 picture keeps its
    // corner mark.
    p.fillRect(0, 0, std::max(1, w / 8), std::max(1, h / 8), Qt::black);
    return img;
}

QByteArray EncodeJpeg(const QImage& picture, JpegKind kind, int quality) {
    // After conversion each scan line holds packed R, G, B bytes, which the loop reads as in[3 *
    // x].
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);  // a failure here ends the test program, which is fine
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows `buffer` itself; `buffer` and `size` hold the result only after
    // jpeg_finish_compress, and the caller frees it with free().
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    switch (kind) {
    case JpegKind::Grayscale: cinfo.input_components = 1; cinfo.in_color_space = JCS_GRAYSCALE; break;
    case JpegKind::Cmyk: cinfo.input_components = 4; cinfo.in_color_space = JCS_CMYK; break;
    default: cinfo.input_components = 3; cinfo.in_color_space = JCS_RGB; break;
    }
    // jpeg_set_defaults reads in_color_space, so the switch above must run before it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Progressive files use the RGB setup from the default branch plus a progressive scan script.
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for 4 bytes a pixel, the widest kind (CMYK); grayscale and RGB fill only the front of
    // it.
    std::vector<unsigned char> line(size_t(rgb.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* in = rgb.constScanLine(int(cinfo.next_scanline));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            if (kind == JpegKind::Grayscale) line[size_t(x)] = uchar(qGray(r, g, b));
            else if (kind == JpegKind::Cmyk) {
                // Stored inverted, as Adobe's programs write it (the decoder assumes so).
                const int k = std::max({r, g, b});
                // With the default colour (200, 60, 30): k = 200, giving C, M, Y = 255, 76, 38 and
                // K = 200. A black pixel has k = 0 and stores all zeros.
                line[size_t(4 * x)] = uchar(k ? r * 255 / k : 0);
                line[size_t(4 * x + 1)] = uchar(k ? g * 255 / k : 0);
                line[size_t(4 * x + 2)] = uchar(k ? b * 255 / k : 0);
                line[size_t(4 * x + 3)] = uchar(k);
            } else {
                line[size_t(3 * x)] = uchar(r);
                line[size_t(3 * x + 1)] = uchar(g);
                line[size_t(3 * x + 2)] = uchar(b);
            }
        }
        JSAMPROW row = line.data();
        // Each call writes one row and advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

QByteArray RepeatLastScan(const QByteArray& jpeg, int times) {
    // 0xFF in the coded data is always followed by 0x00 or a restart marker, so the last
    // 0xFF 0xDA is the last scan's header.
    const qsizetype sos = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype eoi = jpeg.lastIndexOf("\xFF\xD9");
    // This throws when either marker is missing, or when the end marker comes before the last
    // scan.
    if (sos < 0 || eoi < sos) throw std::runtime_error("no scan to repeat");
    const QByteArray scan = jpeg.mid(sos, eoi - sos);
    // The result is everything before the end marker, the scan repeated `times` times, then the
    // end marker and any bytes after it.
    return jpeg.left(eoi) + scan.repeated(times) + jpeg.mid(eoi);
}

QByteArray ClaimSize(const QByteArray& jpeg, int w, int h) {
    QByteArray out = jpeg;
    // The scan starts past the 2-byte start marker. i + 9 < size keeps the four size bytes in
    // range.
    for (qsizetype i = 2; i + 9 < out.size(); ++i) {
        const uchar m = uchar(out[i + 1]);
        // Only baseline, extended and progressive frame headers (C0, C1, C2) match, and only the
        // first one is changed.
        if (uchar(out[i]) != 0xFF || (m != 0xC0 && m != 0xC1 && m != 0xC2)) continue;
        // Bytes after FF Cx are length (2), precision (1), then height and width, each big-endian.
        // For example, h = 40000 is written as 0x9C, 0x40.
        out[i + 5] = char(h >> 8);
        out[i + 6] = char(h & 0xFF);
        out[i + 7] = char(w >> 8);
        out[i + 8] = char(w & 0xFF);
        return out;
    }
    throw std::runtime_error("no frame header");
}

void WriteJpeg(const QString& path, int w, int h, const QColor& colour) {
    WriteFile(path, EncodeJpeg(TestPicture(w, h, colour)));
}

}  // namespace testutil
