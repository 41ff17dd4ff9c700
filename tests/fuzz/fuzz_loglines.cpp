// A log of any bytes read by the lists both ways, one line at a time and whole on several
// threads, cut into parts and blocks as the first two bytes say: the same lines, or the same
// error type and message, from both.
#include "fuzzutil.h"
#include "logfile/LogLines.h"
#include "platform/exceptions.h"

#include <vector>

namespace {

struct Outcome {
    std::vector<QByteArray> lines;
    QString error;
    bool operator==(const Outcome&) const = default;
};

template <class Read> Outcome Run(Read&& read) {
    Outcome o;
    try {
        read(o);
    } catch (const ENoLogFile& e) {
        o.error = QString("ENoLogFile %1: %2").arg(int(e.Why())).arg(QString::fromUtf8(e.what()));
        o.lines.clear();  // the lists show nothing of a file that is no log
    } catch (const platform::ERangeError& e) {
        o.error = "ERangeError: " + QString::fromUtf8(e.what());
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const TWholeLogSplit split{1 + data[0] % 8, 1 + data[1] % 67, 1 + data[0] / 8};
    const QByteArray bytes = fuzz::Bytes(data + 2, size - 2);
    const QString path = fuzz::ScratchFile("fuzz.log");
    fuzz::WriteFile(path, bytes);
    const Outcome one = Run([&](Outcome& o) {
        ReadRecordLines(path, [&](const char* d, qsizetype n) { o.lines.emplace_back(d, n); });
    });
    for (const TWholeLogSplit& s : {split, TWholeLogSplit{}}) {
        QByteArray pool;
        std::vector<TLineSpan> spans;
        Outcome whole = Run([&](Outcome&) { FUZZ_CHECK(ReadWholeLog(path, pool, spans, s)); });
        FUZZ_CHECK(pool == bytes);
        if (whole.error.isEmpty() || whole.error.startsWith("ERangeError"))
            for (const TLineSpan& span : spans) whole.lines.push_back(pool.mid(span.start, span.size));
        FUZZ_CHECK(whole == one);
    }
    return 0;
}
