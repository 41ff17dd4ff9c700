// The DX-cluster line splitter and spot reader on any bytes, fed whole and in pieces whose
// sizes the first bytes choose: the lines do not depend on how the bytes arrived, no line is
// longer than the bound or holds a control character but TAB, and every spot read is one a
// table can show (a real time, a positive frequency, calls without blanks).
#include "app/logic/dxcluster.h"
#include "fuzzutil.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace cluster;

namespace {
QStringList Read(const QByteArray& stream, FuzzedDataProvider* cuts, QByteArray& replies) {
    TLineSplitter s;
    QStringList lines;
    qsizetype at = 0;
    while (at < stream.size()) {
        const qsizetype n = cuts ? qsizetype(cuts->ConsumeIntegralInRange<int>(1, 64)) : stream.size();
        s.Feed(stream.mid(at, n), lines);
        replies += s.TakeReplies();
        at += n;
    }
    FUZZ_CHECK(s.Pending().size() <= TLineSplitter::kMaxLine);
    return lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t head = size < 16 ? size : 16;
    FuzzedDataProvider cuts(data, head);
    const QByteArray stream = fuzz::Bytes(data + head, size - head);
    QByteArray repliesWhole, repliesPieces;
    const QStringList whole = Read(stream, nullptr, repliesWhole);
    const QStringList pieces = Read(stream, &cuts, repliesPieces);
    FUZZ_CHECK(whole == pieces);
    FUZZ_CHECK(repliesWhole.size() % 3 == 0);
    for (const QString& line : whole) {
        FUZZ_CHECK(line.size() <= TLineSplitter::kMaxLine);
        for (const QChar c : line) FUZZ_CHECK(c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f));
        IsLoginPrompt(line);
        const auto spot = ParseSpotLine(line);
        if (!spot) continue;
        FUZZ_CHECK(spot->hz > 0 && spot->hz < qint64(300000000) * 1000);
        FUZZ_CHECK(spot->utc.size() == 5 && spot->utc[2] == u':');
        FUZZ_CHECK(!spot->call.isEmpty() && !spot->call.contains(u' ') && !spot->spotter.contains(u' '));
        FUZZ_CHECK(spot->comment == spot->comment.trimmed());
        FUZZ_CHECK(!KHzText(spot->hz).isEmpty());
        const QString mode = SpotMode(*spot);
        FUZZ_CHECK(mode.isEmpty() || QStringList({"CW", "SSB", "DIG", "RTTY", "AM", "FM"}).contains(mode));
        // The same line read again gives the same spot.
        FUZZ_CHECK(ParseSpotLine(line) == spot);
    }
    return 0;
}
