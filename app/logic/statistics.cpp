/*
 * Counts QSOs, sent cards and received cards per band and mode in one pass over the log. Index
 * gives each new band or mode text the next index and grows all three tables so they stay
 * rectangular. Add is called once per record; Finish then appends a totals row and column to each
 * table, so Add must not run after Finish. The cell, pie-percent and pie-sector functions read the
 * finished tables, totals included, by band and mode index.
 */
#include "statistics.h"

#include <cmath>

namespace kivo {

int QsoStatistics::Index(QStringList& texts, QHash<QString, int>& index, const QString& text, bool band) {
    const auto it = index.constFind(text);
    if (it != index.constEnd()) return *it;
    const int i = int(texts.size());
    texts << text;
    index.insert(text, i);
    for (TAnzahlQsos* t : {&QsoCount, &QslOutCount, &QslInCount}) {
        // A new band gets a row sized to the modes known so far. A new mode appends a zero to
        // every existing row. Add indexes the band before the mode, so a record with both new gets
        // a row that then gains the new column.
        if (band) t->push_back(std::vector<int>(size_t(Modes()), 0));
        else for (auto& row : *t) row.push_back(0);
    }
    return i;
}

void QsoStatistics::Add(const TDS& ds) {
    const int b = Index(StatBands, bandIndex_, ds[dsBand], true);
    const int m = Index(StatModes, modeIndex_, ds[dsMode], false);
    ++QsoCount[size_t(b)][size_t(m)];
    if (!ds[dsQslOut].isEmpty()) ++QslOutCount[size_t(b)][size_t(m)];
    if (!ds[dsQslIn].isEmpty()) ++QslInCount[size_t(b)][size_t(m)];
}

void QsoStatistics::Finish() {
    const size_t nb = size_t(Bands()), nm = size_t(Modes());
    for (TAnzahlQsos* t : {&QsoCount, &QslOutCount, &QslInCount}) {
        for (auto& row : *t) row.push_back(0);
        // The rows were just widened by one, so the totals row is also nm + 1 wide.
        t->push_back(std::vector<int>(nm + 1, 0));
        for (size_t b = 0; b < nb; ++b)
            for (size_t m = 0; m < nm; ++m) (*t)[b][nm] += (*t)[b][m];
        for (size_t m = 0; m < nm; ++m)
            for (size_t b = 0; b < nb; ++b) (*t)[nb][m] += (*t)[b][m];
        for (size_t m = 0; m < nm; ++m) (*t)[nb][nm] += (*t)[nb][m];
    }
}

QsoStatistics CountQsos(TLogFile& log) {
    QsoStatistics s;
    struct Closer {
        TLogFile& log;
        ~Closer() { log.CloseFile(); }
    };
    log.OpenForRead();
    {
        // The Closer closes the file on a normal end and on an exception; Finish runs only after a
        // complete read.
        Closer closer{log};
        TDS ds;
        while (log.ReadNext(ds)) s.Add(ds);
    }
    s.Finish();
    return s;
}

// nearbyint rounds in the current rounding mode, which is round-half-to-even by default: 2.5 gives
// 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

namespace {
int Pct(int part, int whole) { return RoundHalfEven(double(part) / double(whole) * 100.0); }
}  // namespace

QString StatCellText(const QsoStatistics& s, StatView view, int b, int m) {
    const int all = s.QsoCount[size_t(b)][size_t(m)];
    const int out = s.QslOutCount[size_t(b)][size_t(m)];
    const int in = s.QslInCount[size_t(b)][size_t(m)];
    switch (view) {
    case StatView::Overview: return QString("%1/%2/%3").arg(all).arg(out).arg(in);
    case StatView::Percent:
        // With no QSOs or no sent cards, all three values read 0, and the third quotient never
        // divides by zero.
        if (all == 0 || out == 0) return "0/0/0";
        // The values are sent/all, received/all and received/sent. For example, all 8, out 4, in 2
        // gives "50/25/50".
        return QString("%1/%2/%3").arg(Pct(out, all)).arg(Pct(in, all)).arg(Pct(in, out));
    case StatView::All: return QString::number(all);
    case StatView::Sent: return QString::number(out);
    case StatView::Received: return QString::number(in);
    }
    return {};
}

std::pair<int, int> StatPiePercents(const QsoStatistics& s, int b, int m) {
    const int all = s.QsoCount[size_t(b)][size_t(m)];
    if (all == 0) return {0, 0};
    return {Pct(s.QslOutCount[size_t(b)][size_t(m)], all), Pct(s.QslInCount[size_t(b)][size_t(m)], all)};
}

PieSector PieFor(int p, int r) {
    PieSector sector;
    if (p <= 0) return sector;
    if (p >= 100) {
        sector.kind = PieSector::Full;
        return sector;
    }
    // The angle is turned by 180 degrees, wrapped into 0..360 and mirrored. For example, p = 25
    // gives 90 - 180 = -90, then 270, then 90; sin gives r and cos gives 0, so the start is (50 +
    // r, 50).
    int a = RoundHalfEven(p * 3.6) - 180;
    while (a < 0) a += 360;
    while (a > 360) a -= 360;
    a = 360 - a;
    const double rad = a * M_PI / 180.0;
    sector.kind = PieSector::Pie;
    sector.start = QPoint(RoundHalfEven(std::sin(rad) * r + 50), RoundHalfEven(std::cos(rad) * r + 50));
    return sector;
}

}  // namespace kivo
