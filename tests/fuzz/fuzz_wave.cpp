// Fuzz target: the wave reader that the sound layer runs on every wave it is handed.
#include "platform/wave.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray wave(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::WaveInfo info;
    if (platform::ReadWave(wave, info)) {
        // The samples lie inside the input and hold whole frames.
        const char* begin = wave.constData();
        if (info.samples.data() < begin || info.samples.data() + info.samples.size() > begin + wave.size()) __builtin_trap();
        if (info.samples.size() % (info.channels * info.bitsPerSample / 8) != 0) __builtin_trap();
    }
    return 0;
}
