#pragma once
// The paper-log page without its window: the token grammar that turns one typed token into a
// field of the QSO being built, the memo lines that show that QSO, the commit and the range
// setting over a column of the log.
#include "logfile/LogFileAccess.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kivo {

// "A" to "Z" and the capital umlauts; small letters count through their upper-case form,
// which the small umlauts do not have here.
extern const QString kPleLetters;
extern const QString kPleDigits;

// The number of characters of text whose upper-case form ("a".."z" only) is in set.
int CountCharsInSet(const QString& text, const QString& set);

// The token classes in the order they are tested; the first that holds takes the token.
enum class PleClass {
    Date = 1,         // exactly 2 dots, no letter, no "+" and no "-"
    Utc,              // at least one ":", no letter
    Minutes,          // 2 digits while UTC is set
    TxPwr,            // ends in "W"/"w", the only letter
    Band,             // one of the 12 bands
    Mode,             // one of the 11 modes
    Reports22,        // "59 59"
    Reports33,        // "599 599"
    ReportsExchange,  // "59-14 59-darc"
    Dok,              // letter, digit, digit
    Locator,          // two letters, two digits, two letters
    Comments,         // "#..."
    QslOut,           // "+d.m.y"
    QslIn,            // "-d.m.y"
    NameQth,          // exactly one "@"
    Call,             // everything else
};

// The class of a token that is not empty; utcSet tells whether the QSO has its UTC already.
PleClass ClassifyPleToken(const QString& token, bool utcSet);

// What a token did: its class and the fields (dsDate .. dsQslIn) it wrote, in writing order.
struct PleTokenResult {
    PleClass cls = PleClass::Call;
    std::vector<int> fields;
};

// Takes a token that is not empty into qso. A date or time that does not read is an
// EConvertError naming the text, and qso is left as it was.
PleTokenResult ApplyPleToken(const QString& token, TDS& qso);

// ---- the memo ------------------------------------------------------------------------------

constexpr int kPleFixedLines = 8;
// The eight empty lines of a page just shown.
QStringList PleEmptyMemo();
// The line that shows field of qso ("Date:\t01.02.2005"); fixed lines 0..7 are replaced in
// place, the optional ones replaced where their beginning is found from line 8 on, otherwise
// appended. Fields without a memo line leave the lines unchanged.
void PleShowField(QStringList& lines, int field, const QString& value);

// ---- the commit ----------------------------------------------------------------------------

// The record a commit appends, or nothing while Date, Band, Mode, TX Pwr or UTC is empty:
// empty reports take the page's defaults, "#" takes the number of the next QSO.
std::optional<TDS> PleCommitRecord(const TDS& qso, const QString& rstTx, const QString& rstRx, const QString& number);
// The QSO for the next token after a commit: only Date, UTC, Band, Mode and TX Pwr stay.
TDS PleKeptFields(const TDS& qso);
// The memo after a commit: the five kept fields (labels without a colon) and three empty lines.
QStringList PleMemoAfterCommit(const TDS& qso);

// ---- the range setting ---------------------------------------------------------------------

// The range button is enabled for a selection of one grid column that is none of "#", "Date",
// "UTC" and "Call" (grid columns 0, 1, 2 and 5).
bool PleRangeSetAllowed(int leftCol, int rightCol);
// Field field (1..16) of records first..last set to text as typed, then the log repaired; both
// in one pass through one complete copy, so the log holds its old content or the whole new one.
// Records past the end of the log are passed over. Returns how many records were set.
int PleSetRangeAndRepair(TLogFile& log, int field, int first, int last, const QString& text);

}  // namespace kivo
