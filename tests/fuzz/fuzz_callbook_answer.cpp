// The reader of the call-book library's answer on any bytes of up to one answer buffer: it
// either throws the range error (no zero byte) or fills only the fields the codes name.
#include "callbook/CallBookAccess.h"
#include "fuzzutil.h"
#include "platform/exceptions.h"

#include <cstring>

namespace {
bool NoControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 32) return false;
    return true;
}
bool EmptyOrStarts(const QString& s, const char* prefix) { return s.isEmpty() || (s.startsWith(prefix) && s.size() > qsizetype(std::strlen(prefix))); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > TCallBook::kAnswerSize) size = TCallBook::kAnswerSize;
    const QByteArray answer = fuzz::Bytes(data, size);  // a copy of exactly size bytes for ASan
    TCallInfo info;
    info.Name = "alt";
    const bool ends = std::memchr(answer.constData(), 0, size) != nullptr;
    try {
        callbook::ReadAnswer(answer.constData(), size, info);
        FUZZ_CHECK(ends);
    } catch (const platform::ERangeError&) {
        FUZZ_CHECK(!ends);
        FUZZ_CHECK(info.Name == "alt");
        return 0;
    }
    FUZZ_CHECK(EmptyOrStarts(info.LicenceClass, "Licence Class: "));
    FUZZ_CHECK(EmptyOrStarts(info.FaxNumber, "Fax-Number: "));
    FUZZ_CHECK(EmptyOrStarts(info.EMail, "e-Mail: "));
    for (const QString* s : {&info.CallText, &info.Address, &info.LicenceClass, &info.Comment, &info.FaxNumber,
                             &info.EMail, &info.Name})
        FUZZ_CHECK(NoControl(*s));
    FUZZ_CHECK(!info.Name.contains(", "));
    return 0;
}
