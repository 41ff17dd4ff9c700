// rotctld's answers on any bytes through the block reader and the rotator's readers: an
// azimuth read is a number in the rotators' range, a refused position is never taken as set,
// and the command back to the rotator is always one line.
#include "app/logic/rotator.h"
#include "fuzzutil.h"

#include <cmath>

using namespace platform::rigctl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TAnswerReader r;
    r.Feed(fuzz::Bytes(data, size));
    TAnswer a;
    while (r.Next(a)) {
        if (const auto az = rotator::AzimuthOf(a)) {
            FUZZ_CHECK(std::isfinite(*az) && *az >= -360 && *az <= 720);
            FUZZ_CHECK(a.result == 0);
            const auto b = rotator::NormalBearing(*az);
            FUZZ_CHECK(b && *b >= 0 && *b < 360);
            const QByteArray command = rotator::SetPositionCommand(*b);
            FUZZ_CHECK(command.startsWith("+P ") && command.endsWith(" 0\n") && command.count('\n') == 1);
            FUZZ_CHECK(!rotator::BearingText(*az).isEmpty());
        }
        int result = 0;
        if (rotator::PositionSet(a, result)) FUZZ_CHECK(result == 0);
    }
    return 0;
}
