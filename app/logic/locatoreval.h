#pragma once
// The locator-square evaluation: the squares (first four characters of a locator) worked
// under the filter, as a list in the order the log first shows them and as a table around the
// own square, west at the left and north at the top; and the report of both as an HTML page.
#include "evaluations.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Colours in the platform's layout: red in the lowest byte, then green, then blue.
constexpr quint32 kLocNoColour = 0;
constexpr quint32 kLocGreen = 32768;     // worked
constexpr quint32 kLocRed = 255;         // worked and confirmed
constexpr quint32 kLocBlue = 16711680;   // the own square (table only)

struct TTabellenZelle {
    QString Text;
    quint32 Colour = kLocNoColour;
    bool operator==(const TTabellenZelle&) const = default;
};
// Indexed [column][row].
using TTabellenFelder = std::vector<std::vector<TTabellenZelle>>;

// One column of one empty cell: the list and the table before an evaluation.
TTabellenFelder OneEmptyCell();

struct TLocatorNr {
    int X = -1;  // grows west to east
    int Y = -1;  // grows north to south
    bool operator==(const TLocatorNr&) const = default;
};

// The pair of the square in positions 1 to 4: the fields A to R (taken in upper case), then
// two digits. (-1, -1) for a text that is no square.
TLocatorNr LocatorToNr(const QString& locator);
// The inverse of LocatorToNr for valid squares.
QString NrToLocator(int x, int y);
// The ring of a square around the own one (1 for the own square, 2 for its neighbours, ...);
// empty when either cannot be numbered.
QString LocRing(const QString& ownLocator, const QString& locator);
// "#" and the red, green and blue parts as two upper-case hex digits each; 0 is "#FFFFFF".
QString ColorToHtml(quint32 colour);

// The squares of the log that pass the filter, in the order of their first QSO, each red
// once a QSO of it has a QSL-in date, else green; squares compared exactly. On an error the
// exception goes on and list is left as the pass had it.
void LocatorCollect(TLogFile& log, const EvalFilter& filter, TTabellenFelder& list);

// The table around the own square for the list. False when the own locator cannot be
// numbered (table left as one empty cell); a list entry that cannot be numbered is told to
// onBadSquare and gets no cell.
bool LocatorBuildTable(const TTabellenFelder& list, const QString& ownLocator, TTabellenFelder& table,
                       const std::function<void(const QString& square)>& onBadSquare);

struct LocatorCounts {
    int worked = 0;     // every list entry
    int confirmed = 0;  // the red ones
};
LocatorCounts CountLocators(const TTabellenFelder& list);

struct LocatorReport {
    bool liste = true;    // the list table
    bool tabelle = true;  // the square table
    bool print = false;   // the body prints itself when loaded
    QString titleOpening; // opens the title element and holds the words before the call
    QString ownCall;
};
// The page, each line ended by CR LF. The call sign and the squares are escaped for HTML.
QString LocatorReportHtml(const TTabellenFelder& list, const TTabellenFelder& table, const LocatorReport& report);
