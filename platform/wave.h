#pragma once
// Reads the format and the samples of a RIFF wave file held in memory (PCM only).
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

struct WaveInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)
    QByteArrayView samples; // whole frames only, inside the given wave
};

// False when the bytes are no PCM wave of 1 or 2 channels, 8 or 16 bits and a rate from
// 1000 to 192000; then info is unchanged. A short "data" chunk is taken as far as it goes.
bool ReadWave(const QByteArray& wave, WaveInfo& info);

}  // namespace platform
