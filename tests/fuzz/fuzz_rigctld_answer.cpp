// The reader of rigctld's answers on any bytes, fed whole and in pieces whose sizes the first
// bytes choose: where it cuts the stream into answers and where it refuses it does not depend
// on how the bytes arrived, and no answer holds more than the reader's limits.
#include "platform/rigctl.h"
#include "fuzzutil.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace platform::rigctl;

namespace {
struct Outcome {
    QList<TAnswer> answers;
    bool failed = false;
};

// `cuts` null: the stream in one piece.
Outcome Read(const QByteArray& stream, FuzzedDataProvider* cuts) {
    TAnswerReader r;
    Outcome out;
    qsizetype at = 0;
    while (at < stream.size()) {
        const qsizetype n = cuts ? qsizetype(cuts->ConsumeIntegralInRange<int>(1, 80)) : stream.size();
        const bool ok = r.Feed(stream.mid(at, n));
        at += n;
        TAnswer a;
        while (r.Next(a)) out.answers << a;
        if (!ok) break;
    }
    out.failed = r.Failed();
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t head = size < 16 ? size : 16;
    FuzzedDataProvider cuts(data, head);
    const QByteArray stream = fuzz::Bytes(data + head, size - head);
    const Outcome whole = Read(stream, nullptr);
    const Outcome pieces = Read(stream, &cuts);
    FUZZ_CHECK(whole.failed == pieces.failed);
    FUZZ_CHECK(whole.answers.size() == pieces.answers.size());
    for (qsizetype i = 0; i < whole.answers.size(); ++i) {
        const TAnswer& a = whole.answers[i];
        const TAnswer& b = pieces.answers[i];
        FUZZ_CHECK(a.command == b.command && a.values == b.values && a.result == b.result);
        FUZZ_CHECK(a.values.size() <= TAnswerReader::kMaxLines);
        FUZZ_CHECK(!a.command.contains('\n'));
        for (const auto& [k, v] : a.values) {
            FUZZ_CHECK(!k.contains('\n') && !v.contains('\n'));
            FUZZ_CHECK(k.size() + v.size() <= TAnswerReader::kMaxLine);
        }
        // Whatever mode the server names, the translation gives a text and a command is
        // only ever one line.
        const QByteArray command = MacroCommand("mode " + ModeToRadioProgram(a.Value("Mode")));
        FUZZ_CHECK(command.isEmpty() || (command.endsWith('\n') && command.count('\n') == 1));
        const QByteArray tune = MacroCommand("freq " + a.Value("Frequency"));
        FUZZ_CHECK(tune.isEmpty() || (tune.endsWith('\n') && tune.count('\n') == 1));
    }
    return 0;
}
