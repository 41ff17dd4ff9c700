// QSOs and cards per band and mode, the views' texts and the hover pie.
#include "app/logic/statistics.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {
// Only band and mode are set; the flags add a sent and a received card date in QSL out and QSL in.
TDS Qso(const char* band, const char* mode, bool out = false, bool in = false) {
    TDS ds;
    ds[dsBand] = band;
    ds[dsMode] = mode;
    if (out) ds[dsQslOut] = "01.01.2024";
    if (in) ds[dsQslIn] = "01.02.2024";
    return ds;
}
// Each record is added, then Finish runs once; results are read only after Finish.
QsoStatistics Count(const std::vector<TDS>& log) {
    QsoStatistics s;
    for (const TDS& ds : log) s.Add(ds);
    s.Finish();
    return s;
}
}  // namespace

// With no bands, the cell at 0,0 still holds the grand total, as zeros, in both the overview and
// the percent view.
TEST(Statistics, EmptyLogHasOnlyTheGrandTotal) {
    const QsoStatistics s = Count({});
    EXPECT_EQ(s.Bands(), 0);
    EXPECT_EQ(StatCellText(s, StatView::Overview, 0, 0), "0/0/0");
    EXPECT_EQ(StatCellText(s, StatView::Percent, 0, 0), "0/0/0");
}

// Bands and modes keep their first-seen order. The column after the last band and the row after
// the last mode hold totals: column 3 gives 3 CW, 1 SSB and 4 overall.
TEST(Statistics, BandsAndModesInTheOrderOfTheLogWithTotals) {
    const QsoStatistics s = Count({Qso("20m", "CW"), Qso("20m", "SSB"), Qso("40m", "CW"), Qso("20M", "CW")});
    EXPECT_EQ(s.StatBands, (QStringList{"20m", "40m", "20M"})) << "texts compare exactly";
    EXPECT_EQ(s.StatModes, (QStringList{"CW", "SSB"}));
    auto column = [&](int b) {
        QStringList c;
        for (int m = 0; m <= s.Modes(); ++m) c << StatCellText(s, StatView::All, b, m);
        return c;
    };
    EXPECT_EQ(column(0), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(column(1), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(column(3), (QStringList{"3", "1", "4"}));
}

// On 20m CW one of eight QSOs has each card, which is 12.5 percent and rounds half to even to 12.
// Overview cells read QSOs, sent and received cards.
TEST(Statistics, PercentagesRoundAHalfToEven) {
    std::vector<TDS> log(7, Qso("20m", "CW"));
    log.push_back(Qso("20m", "CW", true, true));
    log.push_back(Qso("40m", "CW", false, true));
    const QsoStatistics s = Count(log);
    EXPECT_EQ(StatCellText(s, StatView::Percent, 0, 0), "12/12/100");
    EXPECT_EQ(StatCellText(s, StatView::Percent, 1, 0), "0/0/0") << "cards received, none sent";
    EXPECT_EQ(StatCellText(s, StatView::Overview, 2, 1), "9/1/2");
    EXPECT_EQ(StatCellText(s, StatView::Sent, 2, 1), "1");
    EXPECT_EQ(StatCellText(s, StatView::Received, 2, 1), "2");
    EXPECT_EQ(RoundHalfEven(37.5), 38);
    EXPECT_EQ(RoundHalfEven(12.5), 12);
}

// Zero and full need no sector. The start point lies on the circle around (50, 50), so a half with
// radius 45 starts at the bottom, (50, 95).
TEST(Statistics, PieSectorsStartAtTheTopClockwise) {
    EXPECT_EQ(PieFor(0, 45).kind, PieSector::None);
    EXPECT_EQ(PieFor(100, 45).kind, PieSector::Full);
    const PieSector half = PieFor(50, 45);
    EXPECT_EQ(half.kind, PieSector::Pie);
    EXPECT_EQ(half.start, QPoint(50, 95));  // drawn counter-clockwise to the top: the right half
    EXPECT_EQ(PieFor(25, 40).start, QPoint(90, 50));  // the upper right quarter
}
