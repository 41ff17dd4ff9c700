// A reference log of any bytes, read into the compact table: every entry is the file's line
// without its number, with the base call and its head as the plain field reader gives them,
// and a filter by the beginning of a base call shows what one pass over the entries shows.
#include "app/logic/reflogs.h"
#include "fuzzutil.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::ScratchFile("fuzz.log");
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(path, bytes);
    auto part = std::make_shared<kivo::TRefLogPart>();
    bool complete = true;
    try {
        part->Read(path, false);
    } catch (const platform::ERangeError&) {
        complete = false;  // a line with too many fields or too long: the entries before stay
    } catch (const ENoLogFile&) {
        complete = false;
    }

    // The same lines through the plain reader.
    std::vector<QByteArray> lines;
    try {
        TLogFile::LineReader in(path);
        const char* d;
        qsizetype n;
        in.Next(d, n);
        while (in.Next(d, n)) lines.emplace_back(d, n);
    } catch (const platform::ERangeError&) {
    } catch (const ENoLogFile&) {
    }
    FUZZ_CHECK(part->items.size() <= lines.size());
    if (complete) FUZZ_CHECK(part->items.size() == lines.size());
    FUZZ_CHECK(part->heads.size() == part->items.size());
    for (size_t i = 0; i < part->items.size(); ++i) {
        const std::string_view line(lines[i].constData(), size_t(lines[i].size()));
        const kivo::TRefLogPart::Item& it = part->items[i];
        const size_t semi = std::min(line.find(';'), line.size());
        FUZZ_CHECK(std::string_view(part->lines.constData() + it.line, it.lineSize) == line.substr(semi));
        QByteArray base;
        platform::AppendAnsi(base, kivo::ExtractCall(platform::FromAnsi(TLogFile::FieldOfLine(line, dsCall))));
        FUZZ_CHECK(QByteArray(part->bases.constData() + it.base, qsizetype(it.baseSize)) == base);
        FUZZ_CHECK(part->heads[i] == kivo::TRefLogPart::HeadOf(base.constData(), size_t(base.size())));
    }

    // A filter by the first bytes of each entry's own base call, against one pass in order.
    kivo::TRefTable table;
    table.AddPart(part, false);
    for (size_t probe = 0; probe < std::min<size_t>(part->items.size(), 3); ++probe) {
        const kivo::TRefLogPart::Item& it = part->items[probe];
        for (quint32 len : {1u, 3u, 5u}) {
            const QByteArray start(part->bases.constData() + it.base, qsizetype(std::min(len, it.baseSize)));
            const QString call = platform::FromAnsi(std::string_view(start.constData(), size_t(start.size())));
            QByteArray typed;
            platform::AppendAnsi(typed, kivo::ExtractCall(call));
            if (platform::FromAnsi(std::string_view(typed.constData(), size_t(typed.size()))) != kivo::ExtractCall(call)) continue;
            std::vector<int> expected;
            for (size_t k = 0; k < part->items.size(); ++k) {
                const kivo::TRefLogPart::Item& e = part->items[k];
                if (e.baseSize >= quint32(typed.size()) &&
                    std::string_view(part->bases.constData() + e.base, size_t(typed.size())) ==
                        std::string_view(typed.constData(), size_t(typed.size())))
                    expected.push_back(int(k));
            }
            FUZZ_CHECK(table.Filter(call, QString(), QString()) == expected);
        }
    }
    return 0;
}
