#include "jpeg.h"

#include "fileio.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace platform {
namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back
// into Decode, the only frame between the call into libjpeg and the jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // warnings are not printed

// Everything that lives across the jump is kept behind one pointer set before setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    QImage image;
    std::vector<uchar> cmykLine;
    QString failure;
};

void CmykToRgb(uchar* line, int width, bool inverted) {
    // libjpeg delivers four bytes a pixel; Adobe's files store CMYK inverted.
    const uchar* in = line;
    uchar* out = line;
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
        out[0] = uchar(c * k / 255);
        out[1] = uchar(m * k / 255);
        out[2] = uchar(y * k / 255);
    }
}

void Decode(Decoder* d, const QByteArray& data) {
    jpeg_decompress_struct* cinfo = &d->cinfo;
    cinfo->err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = ErrorExit;
    d->err.pub.output_message = OutputMessage;
    if (setjmp(d->err.jump)) {
        d->failure = QString::fromLocal8Bit(d->err.message);
        d->image = QImage();
        jpeg_destroy_decompress(cinfo);
        return;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(cinfo, TRUE);
    if (qint64(cinfo->image_width) * qint64(cinfo->image_height) > kMaxJpegPixels) {
        d->failure = QString("Bild zu gro\u00df (%1 x %2 Pixel)").arg(cinfo->image_width).arg(cinfo->image_height);
        jpeg_destroy_decompress(cinfo);
        return;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    const int width = int(cinfo->output_width);
    const int height = int(cinfo->output_height);
    if (cinfo->output_components != (cmyk ? 4 : 3)) {
        d->failure = QString("unerwartete Farbtiefe (%1 Kan\u00e4le)").arg(cinfo->output_components);
        jpeg_destroy_decompress(cinfo);
        return;
    }
    // CMYK needs four bytes a pixel while decoding; the picture keeps three.
    d->image = QImage(width, height, QImage::Format_RGB888);
    if (d->image.isNull()) {
        d->failure = QString("kein Speicher f\u00fcr %1 x %2 Pixel").arg(width).arg(height);
        jpeg_destroy_decompress(cinfo);
        return;
    }
    if (cmyk) d->cmykLine.resize(size_t(width) * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        JSAMPROW row = cmyk ? d->cmykLine.data() : d->image.scanLine(y);
        jpeg_read_scanlines(cinfo, &row, 1);
        if (cmyk) {
            CmykToRgb(d->cmykLine.data(), width, cinfo->saw_Adobe_marker);
            memcpy(d->image.scanLine(y), d->cmykLine.data(), size_t(width) * 3);
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, const QString& name) {
    auto d = std::make_unique<Decoder>();
    if (data.isEmpty()) d->failure = "die Datei ist leer";
    else Decode(d.get(), data);
    if (!d->failure.isEmpty())
        throw EInvalidGraphic(QString("JPEG-Fehler in \"%1\": %2").arg(name, d->failure));
    return std::move(d->image);
}

QImage LoadJpeg(const QString& path) { return DecodeJpeg(ReadWholeFile(path), path); }

}  // namespace platform
