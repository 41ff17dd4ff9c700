#pragma once
// The QSO statistics: QSOs, cards sent and cards received per band and mode, with totals,
// and the texts of the five views.
#include "logfile/LogFileAccess.h"

#include <QHash>
#include <QPoint>
#include <QStringList>
#include <vector>

namespace kivo {

// The views of the statistics tab, in the order of its tabs.
enum class StatView { Overview = 0, Percent = 1, All = 2, Sent = 3, Received = 4 };

using TAnzahlQsos = std::vector<std::vector<int>>;  // [band][mode]

struct QsoStatistics {
    QStringList StatBands;  // in the order the log first shows them; texts compare exactly
    QStringList StatModes;
    // After Finish each has one more band and one more mode index: the totals.
    TAnzahlQsos QsoCount, QslOutCount, QslInCount;

    void Add(const TDS& ds);
    // Extends the tables by the totals row and column and sums them.
    void Finish();
    int Bands() const { return int(StatBands.size()); }
    int Modes() const { return int(StatModes.size()); }

private:
    int Index(QStringList& texts, QHash<QString, int>& index, const QString& text, bool band);
    QHash<QString, int> bandIndex_, modeIndex_;
};

// Counts the open log in one pass; a file error ends it with its exception, the file closed.
QsoStatistics CountQsos(TLogFile& log);

// Rounded to the nearest whole number, a half to the even one.
int RoundHalfEven(double v);
// The cell text of band index b and mode index m (totals included) in a view.
QString StatCellText(const QsoStatistics& s, StatView view, int b, int m);
// The percentages of cards sent and received of a cell for the hover pie; 0, 0 without QSOs.
std::pair<int, int> StatPiePercents(const QsoStatistics& s, int b, int m);

// One sector of the pie for p percent in a box of radius r around (50, 50).
struct PieSector {
    enum Kind { None, Full, Pie } kind = None;
    QPoint start;             // where the sector begins, drawn counter-clockwise to (50, 0)
    QPoint end{50, 0};
};
PieSector PieFor(int percent, int radius);

}  // namespace kivo
