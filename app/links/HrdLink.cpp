/*
 * Maps radio frequencies to band names and band names to tuning frequencies through two fixed
 * tables, and builds the text macros sent when a band or mode is picked. kRanges serves
 * BandOfHertz and BandNames, and kEdges serves BandEdgeHertz. BandMacros and ModeMacros combine
 * those lookups with the sideband rule: LSB below 10 MHz, USB from there on.
 */
#include "HrdLink.h"

#include "platform/sysutils.h"

namespace hrd {

namespace {
struct Range {
    qint64 fromKHz, toKHz;
    const char* band;
};
// Inclusive kHz limits per band in ascending order; BandNames lists the bands in this order.
constexpr Range kRanges[] = {
    {1810, 2000, "160m"},         {3500, 3800, "80m"},          {7000, 7200, "40m"},
    {10100, 10150, "30m"},        {14000, 14350, "20m"},        {18068, 18168, "17m"},
    {21000, 21450, "15m"},        {24890, 24990, "12m"},        {28000, 29700, "10m"},
    {50000, 52000, "6m"},         {144000, 146000, "2m"},       {430000, 440000, "70cm"},
    {1240000, 1300000, "23cm"},   {2320000, 2450000, "13cm"},   {3400000, 3475000, "9cm"},
    {5650000, 5850000, "6cm"},    {10000000, 10500000, "3cm"},  {24000000, 24250000, "1,2cm"},
};

struct Edge {
    const char* band;
    qint64 hz;
};
// Band lower edges in Hz, matched to the names of kRanges by exact string; each equals the
// matching range's fromKHz times 1000.
constexpr Edge kEdges[] = {
    {"160m", 1810000LL},        {"80m", 3500000LL},         {"40m", 7000000LL},
    {"30m", 10100000LL},        {"20m", 14000000LL},        {"17m", 18068000LL},
    {"15m", 21000000LL},        {"12m", 24890000LL},        {"10m", 28000000LL},
    {"6m", 50000000LL},         {"2m", 144000000LL},        {"70cm", 430000000LL},
    {"23cm", 1240000000LL},     {"13cm", 2320000000LL},     {"9cm", 3400000000LL},
    {"6cm", 5650000000LL},      {"3cm", 10000000000LL},     {"1,2cm", 24000000000LL},
};

constexpr qint64 kSidebandSplitHz = 10000000;  // lower sideband below, upper from here on

const QStringList kPlainModes = {"CW", "CW-R", "AM", "WFM", "FM", "DIG", "PKT", "RTTY", "RTTY-R", "FSK", "FSK-R"};

QString Sideband(qint64 hz) { return hz < kSidebandSplitHz ? "mode LSB" : "mode USB"; }
}  // namespace

QString BandOfHertz(qint64 hz) {
    // Integer division drops the sub-kHz part, so 2000999 Hz gives 2000 kHz and still counts as
    // 160m, while 2001000 Hz lies outside every range and returns empty.
    const qint64 khz = hz / 1000;
    for (const Range& r : kRanges)
        if (khz >= r.fromKHz && khz <= r.toKHz) return QString::fromUtf8(r.band);
    return QString();
}

QStringList BandNames() {
    QStringList out;
    for (const Range& r : kRanges) out << QString::fromUtf8(r.band);
    return out;
}

qint64 BandEdgeHertz(const QString& band) {
    for (const Edge& e : kEdges)
        if (band == QString::fromUtf8(e.band)) return e.hz;
    return 0;
}

QString MaskMode(const QString& radioMode) {
    if (radioMode == "USB" || radioMode == "LSB") return "SSB";
    return radioMode;
}

QStringList BandMacros(const QString& band, const QString& maskMode) {
    QStringList out;
    const qint64 edge = BandEdgeHertz(band);
    if (edge > 0) out << "freq " + QString::number(edge);
    // An unknown band gives edge 0, which Sideband puts below the split, so the answer is "mode
    // LSB".
    if (maskMode == "SSB") out << Sideband(edge);
    return out;
}

QStringList ModeMacros(const QString& mode, const QString& radioHertz) {
    if (mode == "SSB") return {Sideband(platform::StrToInt64(radioHertz))};
    if (kPlainModes.contains(mode)) return {"mode " + mode};
    return {};
}

}  // namespace hrd
