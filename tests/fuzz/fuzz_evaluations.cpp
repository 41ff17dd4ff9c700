// The readers of the evaluations on any bytes: the band and mode lists as delimited text, the
// entity names of "DXCC.csv" and the square numbers of a locator field. The input's first
// line is the list and the locator, the rest the CSV (both Windows-1252).
#include "app/logic/dxcceval.h"
#include "app/logic/evalfilter.h"
#include "app/logic/locatoreval.h"
#include "platform/codec.h"
#include "platform/sysutils.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}
bool Blank(QChar c) { return c.unicode() <= ' '; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nl = bytes.indexOf('\n');
    const QString first = platform::FromAnsi(nl < 0 ? bytes : bytes.left(nl));
    const QByteArray csv = nl < 0 ? QByteArray() : bytes.mid(nl + 1);

    // Every item of the list, as the list holds it, passes the list's test.
    const DelimitedList list(first, u',');
    for (const QString& item : SplitDelimitedText(platform::AnsiUpper(first), u',')) {
        if (item.isEmpty() || Blank(item.front()) || Blank(item.back()) || item.contains(QChar(0))) continue;
        if (platform::AnsiUpper(item) != item) continue;
        Check(list.Contains(item), "an item of the list passes it");
    }

    // At most one name a line after the heading.
    Check(DxccEntityNamesOf(csv).size() <= csv.count('\n'), "one name per line at most");

    // A square of the fields A to R and two digits numbers back to itself; anything else is
    // no square, and every number lies in the grid.
    const TLocatorNr n = LocatorToNr(first);
    Check(n == TLocatorNr{} || (n.X >= 0 && n.X < 180 && n.Y >= 80 && n.Y < 260), "a square lies in the grid");
    if (first.size() >= 4) {
        const QString up = platform::UpperAscii(first.left(4));
        const bool letters = up[0] >= u'A' && up[0] <= u'R' && up[1] >= u'A' && up[1] <= u'R';
        if (n.X >= 0) Check(letters && NrToLocator(n.X, n.Y) == up, "NrToLocator inverts LocatorToNr");
    } else {
        Check(n.X == -1 && n.Y == -1, "a short text is no square");
    }
    (void)LocRing("JO62QM", first);
    return 0;
}
