#pragma once
// Contest scoring: rules in a table of four texts, saved as '|'-separated rule files, and the
// evaluation that fills one result row per QSO of the log and sums points and multipliers.
#include "contestexpr.h"
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <vector>

// One rule row: "NEU" keys, "WERT" value, "ART" PKT or MLT, "BEDINGUNGEN".
enum RuleColumn { rcNeu = 0, rcWert, rcArt, rcBedingungen };
constexpr int kRuleColumns = 4;
using TRuleRow = std::array<QString, kRuleColumns>;
const QStringList& RuleHeadings();  // "NEU", "WERT", "ART", "BEDINGUNGEN"

// ---- rule files ----

extern const char* const kTooManyColumnsMessage;

// The file's text: each row's four texts joined by "|", one line each with CR LF, in Windows-1252.
QByteArray BuildRuleFile(const std::vector<TRuleRow>& rows);

struct RuleFileContent {
    std::vector<TRuleRow> rows;   // at least one; line k is row k - 1
    bool tooManyColumns = false;  // a line had a fifth piece: reading stopped there, that row
                                  // holding its first three pieces
};
// A line ends at LF (a CR before it dropped); Ctrl+Z ends the file. Fewer than four pieces
// leave the other texts empty.
RuleFileContent ReadRuleFile(const QByteArray& data);

// ---- the evaluation ----

// The ring distance between two locators: 1 for the same square, 2 for the eight around it.
// Letters as they are; a non-digit in position 3 or 4 (or a locator too short) is EConvertError.
int GrdDistance(const QString& own, const QString& other);

// The "NEU" test of one rule, in linear time: for each set of keys whose values are not empty
// an index of the values the earlier rows have, built when first needed. The answers are those
// of comparing the QSO with every earlier one; an earlier row's keys are evaluated on its final
// values, when the next row asks.
class TNewQsoTest {
public:
    explicit TNewQsoTest(const QString& keys = QString());
    // Row `index` (0 for the first QSO) of the table is new for the keys. Rows before it must
    // not change any more.
    bool IsNewQso(const std::vector<ErgRow>& table, int index);

private:
    bool empty_ = true;
    std::vector<TContestExpr> keys_;
    std::vector<QStringList> values_;  // key values of the rows indexed so far
    int indexed_ = 0;                   // rows before this one are in values_ and every index
    QHash<QByteArray, QSet<QString>> byMask_;  // mask of non-empty keys -> value tuples seen
    static QString Tuple(const QStringList& values, const QByteArray& mask);
};

struct TContestLookups {
    // Main prefix and continent of the call's DXCC entity, both empty when none matches.
    std::function<void(const QString& call, QString& mainPrefix, QString& continent)> Dxcc;
    // The distance text ("1234 km") from the own locator to another one of 6 characters; empty
    // when either is invalid (the lookup shows its message then).
    std::function<QString(const QString& own, const QString& other)> Distance;
};

// The rules, parsed once for an evaluation.
class TContestRules {
public:
    explicit TContestRules(const std::vector<TRuleRow>& rows);
    // Runs every rule on the table's row `index`, in order, adding to its PKT and MLT.
    void Apply(std::vector<ErgRow>& table, int index);

private:
    struct Rule {
        TNewQsoTest neu;
        TContestExpr wert;
        int target = -1;  // ecPkt, ecMlt, or -1: adds nothing
        TContestConditions conditions;
    };
    std::vector<Rule> rules_;
};

// Columns 0 to 16 of a result row from one QSO, PKT and MLT "0". A locator of other than
// 6 characters gives fDistance and fGrdDistance "0".
void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups);

// The evaluation: the table is emptied to one empty row, then holds one row per QSO of the log in
// file order; the number of QSOs read. Any error ends it with its exception, the rows filled so
// far staying in the table and the log closed.
int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                     const TContestLookups& lookups, std::vector<ErgRow>& table);

// The sum of a column over the first `rows` rows (EConvertError for a cell that is no integer, EIntOverflow
// beyond 32 bits) and the checked product of the totals.
int SumErgColumn(const std::vector<ErgRow>& table, int rows, int column);
int MultiplyTotals(int points, int multis);
