// libFuzzer target: the JPEG decoder on arbitrary bytes. Anything but a picture or the
// decoder's own error is a fault (a crash, a leak, a read outside the data, a hang).
#include "platform/jpeg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QImage picture = platform::DecodeJpeg(bytes, "fuzz.jpg");
        if (picture.isNull()) __builtin_trap();  // success always yields a picture
    } catch (const platform::EInvalidGraphic&) {
    }
    return 0;
}
