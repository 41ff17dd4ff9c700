// The ADIF tokenizer on any bytes: it ends, every item lies inside the bytes and after the one
// before it, and bytes given a piece at a time (More asking for the rest) give the same items
// as the bytes given whole.
#include "formats/AdifTokens.h"
#include "fuzzutil.h"

#include <vector>

namespace {
struct Seen {
    qsizetype nameFrom, nameTo, valueFrom, valueTo, end;
    qint64 length;
    adif::TMarker marker;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Whole(const QByteArray& bytes, bool utf8) {
    std::vector<Seen> out;
    adif::TTokenizer t;
    adif::TItem item;
    qsizetype pos = 0, before = 0;
    for (adif::TStep s; (s = t.Next(bytes.constData(), bytes.size(), pos, true, utf8, item)) == adif::TStep::Item;) {
        FUZZ_CHECK(pos > before && pos <= bytes.size());
        FUZZ_CHECK(item.nameFrom > before && item.nameFrom <= item.nameTo && item.nameTo < item.valueFrom);
        FUZZ_CHECK(item.valueFrom <= item.valueTo && item.valueTo <= pos);
        FUZZ_CHECK(bytes[item.nameFrom - 1] == '<' && bytes[item.valueFrom - 1] == '>');
        FUZZ_CHECK(item.length >= -1 && item.length < adif::kLongestLength * 10 + 10);
        out.push_back({item.nameFrom, item.nameTo, item.valueFrom, item.valueTo, pos, item.length, item.marker});
        before = pos;
        FUZZ_CHECK(out.size() <= size_t(bytes.count('<')));
    }
    const qsizetype unclosed = t.UnclosedAt();
    FUZZ_CHECK(unclosed < 0 || (unclosed < bytes.size() && bytes[unclosed] == '<'));
    return out;
}

// The bytes as a reader of a file gets them: a window that grows by `step` whenever the
// tokenizer asks for more, each item read again from where it began.
std::vector<Seen> Windowed(const QByteArray& bytes, bool utf8, qsizetype step) {
    std::vector<Seen> out;
    adif::TTokenizer t;
    adif::TItem item;
    qsizetype pos = 0, have = qMin(step, bytes.size());
    for (;;) {
        const qsizetype start = pos;
        const adif::TStep s = t.Next(bytes.constData(), have, pos, have == bytes.size(), utf8, item);
        if (s == adif::TStep::End) break;
        if (s == adif::TStep::More) {
            FUZZ_CHECK(have < bytes.size());
            pos = start;
            have = qMin(have + step, bytes.size());
            continue;
        }
        out.push_back({item.nameFrom, item.nameTo, item.valueFrom, item.valueTo, pos, item.length, item.marker});
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const bool utf8 = adif::DataIsUtf8(bytes.constData(), bytes.size());
    const std::vector<Seen> whole = Whole(bytes, utf8);
    FUZZ_CHECK(Whole(bytes, !utf8).size() <= size_t(bytes.count('<')));
    FUZZ_CHECK(Windowed(bytes, utf8, 1 + qsizetype(size % 13)) == whole);
    if (!bytes.isEmpty()) FUZZ_CHECK(adif::Decode(bytes.constData(), bytes.size(), utf8).size() <= bytes.size());
    return 0;
}
