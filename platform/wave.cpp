/*
 * Walks the chunks of an in-memory RIFF wave after its 12-byte header. The "fmt " chunk gives the
 * PCM format. The first "data" chunk that follows it gives a view of the samples. The caller's
 * info is written only when both are found and valid.
 */
#include "wave.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Little-endian: the last byte is shifted in first, so 44 AC 00 00 reads as 0x0000AC44 = 44100.
std::uint32_t Le(const char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(p[i]);
    return v;
}

}  // namespace

bool ReadWave(const QByteArray& wave, WaveInfo& info) {
    const char* d = wave.constData();
    const qsizetype size = wave.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return false;
    WaveInfo found;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (size - pos >= 8) {
        const char* id = d + pos;
        // The declared length may exceed what the buffer still holds, so it is checked against
        // avail before use.
        const qsizetype length = Le(d + pos + 4, 4);
        pos += 8;
        const qsizetype avail = size - pos;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16 || avail < 16) return false;
            if (Le(d + pos, 2) != 1) return false;  // PCM only
            found.channels = int(Le(d + pos + 2, 2));
            found.sampleRate = int(Le(d + pos + 4, 4));
            found.bitsPerSample = int(Le(d + pos + 14, 2));
            if (found.channels < 1 || found.channels > 2) return false;
            if (found.bitsPerSample != 8 && found.bitsPerSample != 16) return false;
            if (found.sampleRate < 1000 || found.sampleRate > 192000) return false;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) return false;
            // Bytes per frame, e.g. 2 channels of 16 bits give 4; the trim below drops a trailing
            // partial frame.
            const qsizetype frame = qsizetype(found.channels) * found.bitsPerSample / 8;
            qsizetype n = length < avail ? length : avail;
            n -= n % frame;
            found.samples = QByteArrayView(d + pos, n);
            info = found;
            return true;
        }
        // A chunk reaching the end leaves no further chunk to read; odd lengths carry one pad
        // byte.
        if (length >= avail) break;
        pos += length + (length & 1);
    }
    return false;
}

}  // namespace platform
