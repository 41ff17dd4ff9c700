// The paper-log token grammar on any text, one token per line, applied in turn to one QSO:
// a token either writes exactly the fields it names or is refused with the QSO unchanged, the
// memo keeps its eight fixed lines and at most one line per optional field, and the base call
// of a reference lookup is always a beginning of the call in upper case.
#include "app/logic/ple.h"
#include "app/logic/reflogs.h"
#include "fuzzutil.h"

#include <algorithm>
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = platform::FromAnsi(fuzz::Bytes(data, size));
    TDS qso;
    QStringList memo = kivo::PleEmptyMemo();
    for (const QString& token : text.split('\n')) {
        FUZZ_CHECK(kivo::ExtractCall(token).size() <= token.size());
        FUZZ_CHECK(platform::AnsiUpper(token).startsWith(kivo::ExtractCall(token)));
        if (token.isEmpty()) {
            if (auto rec = kivo::PleCommitRecord(qso, "59", "59", "1")) {
                FUZZ_CHECK(!(*rec)[dsRstTx].isEmpty() || qso[dsRstTx].isEmpty());
                qso = kivo::PleKeptFields(qso);
                memo = kivo::PleMemoAfterCommit(qso);
            }
            continue;
        }
        const TDS before = qso;
        try {
            const kivo::PleTokenResult r = kivo::ApplyPleToken(token, qso);
            FUZZ_CHECK(r.cls == kivo::ClassifyPleToken(token, !before[dsUtc].isEmpty()));
            for (int f = 1; f <= kTdsFields; ++f) {
                const bool named = std::find(r.fields.begin(), r.fields.end(), f) != r.fields.end();
                if (!named) FUZZ_CHECK(qso[f] == before[f]);
            }
            for (int f : r.fields) kivo::PleShowField(memo, f, qso[f]);
        } catch (const platform::EConvertError&) {
            FUZZ_CHECK(qso == before);
        }
        FUZZ_CHECK(memo.size() >= kivo::kPleFixedLines && memo.size() <= kivo::kPleFixedLines + 7);
    }
    return 0;
}
