#include "jpeg.h"

#include "fileio.h"

#include <algorithm>
#include <climits>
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

// Called by libjpeg for every row of blocks it reads or writes: the place to stop a decode.
struct Progress {
    jpeg_progress_mgr pub;
    const std::atomic<bool>* cancel = nullptr;
};

// Ends the decode as a fatal error of libjpeg does; nothing with a destructor may be alive
// here, so the reason is plain text.
[[noreturn]] void Stop(j_common_ptr cinfo, const char* why) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", why);
    std::longjmp(err->jump, 1);
}

void ProgressMonitor(j_common_ptr cinfo) {
    const auto* progress = reinterpret_cast<Progress*>(cinfo->progress);
    if (progress->cancel && progress->cancel->load(std::memory_order_relaxed)) Stop(cinfo, "abgebrochen");
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        char why[48];
        std::snprintf(why, sizeof why, "mehr als %d Scans", kMaxJpegScans);
        Stop(cinfo, why);
    }
}

// Everything that lives across the jump is kept behind one pointer set before setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    Progress progress{};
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

void Decode(Decoder* d, const QByteArray& data, const std::atomic<bool>* cancel) {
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
    d->progress.pub.progress_monitor = ProgressMonitor;
    d->progress.cancel = cancel;
    cinfo->progress = &d->progress.pub;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(cinfo, TRUE);
    if (qint64(cinfo->image_width) * qint64(cinfo->image_height) > kMaxJpegPixels) {
        d->failure = QString("Bild zu gro\u00df (%1 x %2 Pixel)").arg(cinfo->image_width).arg(cinfo->image_height);
        jpeg_destroy_decompress(cinfo);
        return;
    }
    const qint64 pixels = qint64(cinfo->image_width) * qint64(cinfo->image_height);
    if (pixels > qint64(data.size()) * kMaxJpegPixelsPerByte) {
        d->failure = QString("die Datei (%1 Bytes) ist zu kurz f\u00fcr %2 x %3 Pixel")
                         .arg(data.size())
                         .arg(cinfo->image_width)
                         .arg(cinfo->image_height);
        jpeg_destroy_decompress(cinfo);
        return;
    }
    // libjpeg's own buffers (the coefficients of a progressive file: 2 bytes a sample, up to
    // four full-size components) stay within what such a frame needs; beyond it libjpeg
    // stops, as it keeps no backing store.
    cinfo->mem->max_memory_to_use = long(std::min<qint64>(pixels * 8 + (16 << 20), LONG_MAX));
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
        if (cancel && cancel->load(std::memory_order_relaxed)) Stop(reinterpret_cast<j_common_ptr>(cinfo), "abgebrochen");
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

QImage DecodeJpeg(const QByteArray& data, const QString& name, const std::atomic<bool>* cancel) {
    auto d = std::make_unique<Decoder>();
    if (data.isEmpty()) d->failure = "die Datei ist leer";
    else Decode(d.get(), data, cancel);
    if (!d->failure.isEmpty())
        throw EInvalidGraphic(QString("JPEG-Fehler in \"%1\": %2").arg(name, d->failure));
    return std::move(d->image);
}

QImage LoadJpeg(const QString& path, const std::atomic<bool>* cancel) {
    return DecodeJpeg(ReadWholeFile(path), path, cancel);
}

}  // namespace platform
