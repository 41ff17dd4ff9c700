// Dates, times and numbers of the regional format: any moment formats with any format (or
// gives the conversion error), and what is read writes back to the same value.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzzutil.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <cmath>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetClockForTesting(45000.5);  // the two-digit year window reads the clock
    FuzzedDataProvider in(data, size);
    const TDateTime moment = in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                              : in.ConsumeFloatingPointInRange<double>(-700000, 3000000);
    const std::string format = in.ConsumeRandomLengthString(64);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromLatin1(rest.data(), qsizetype(rest.size()));
    try {
        FormatDateTime(QString::fromLatin1(format.data(), qsizetype(format.size())), moment);
    } catch (const EConvertError&) {
    }
    DateToStr(moment);
    TimeToStr(moment);

    TDateTime v;
    if (TryStrToDate(text, v)) {
        TDateTime back;
        FUZZ_CHECK(TryStrToDate(DateToStr(v), back) && back == v);
    }
    if (TryStrToTime(text, v)) {
        TDateTime back;
        FUZZ_CHECK(TryStrToTime(TimeToStr(v), back) && TimeToStr(back) == TimeToStr(v));
    }
    int i;
    if (TryStrToInt(text, i)) FUZZ_CHECK(StrToInt(IntToStr(i)) == i);
    double d;
    if (TryStrToFloat(text, d) && std::isfinite(d)) {
        const QString once = FloatToStr(d);
        FUZZ_CHECK(FloatToStr(StrToFloat(once)) == once);
    }
    return 0;
}
