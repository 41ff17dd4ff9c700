// TQSL's output with any exit status: it is read without a crash, and an upload is only ever
// reported where the output says so.
#include "app/logic/tqsl.h"
#include "fuzzutil.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int exitCode = in.ConsumeIntegralInRange<int>(-1, 20);
    const bool crashed = in.ConsumeBool();
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray output(rest.data(), qsizetype(rest.size()));
    const tqsl::TStatus s = tqsl::Interpret(exitCode, crashed, output);
    if (s.outcome == tqsl::TOutcome::Uploaded) FUZZ_CHECK(!crashed && exitCode == 0 && s.finalCode == 0);
    FUZZ_CHECK(!tqsl::Message(s, output, in.ConsumeBool()).isEmpty());
    return 0;
}
