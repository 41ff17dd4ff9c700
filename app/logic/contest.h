#pragma once
// Contest scoring: rules in a table of four texts, saved as '|'-separated rule files, and the
// evaluation that fills one result row per QSO of the log and sums points and multipliers.
#include "contestexpr.h"
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One rule row: "NEU" keys, "WERT" value, "ART" PKT or MLT, "BEDINGUNGEN".
enum RuleColumn { rcNeu = 0, rcWert, rcArt, rcBedingungen };
constexpr int kRuleColumns = 4;
using TRuleRow = std::array<QString, kRuleColumns>;
const QStringList& RuleHeadings();  // "NEU", "WERT", "ART", "BEDINGUNGEN"

// ---- rule files ----

extern const char* const kTooManyColumnsMessage;

// The file's text: each row's four texts joined by "|", one line each with CR LF, in Windows-1252,
// then the sections beside the rules (their lines as they are, such as the Cabrillo header).
QByteArray BuildRuleFile(const std::vector<TRuleRow>& rows, const QByteArray& sections = QByteArray());

struct RuleFileContent {
    std::vector<TRuleRow> rows;   // at least one; line k is row k - 1
    bool tooManyColumns = false;  // a line had a fifth piece: reading stopped there, that row
                                  // holding its first three pieces
    QByteArray sections;          // from the first section line to the end, as it stands
};
// A line ends at LF (a CR before it dropped); Ctrl+Z ends the file. Fewer than four pieces
// leave the other texts empty. A line that is a name in brackets ("[Cabrillo]") ends the
// rules: it and what follows are the sections. The rule writer puts three "|" on every line,
// so no rule of a file written by it is such a line, and a file without one reads as before.
RuleFileContent ReadRuleFile(const QByteArray& data);
// A line (without its line end) that opens a section.
bool IsRuleSectionLine(const QByteArray& line);

// ---- the evaluation ----

// The ring distance between two locators: 1 for the same square, 2 for the eight around it.
// Letters as they are; a non-digit in position 3 or 4 (or a locator too short) is EConvertError.
int GrdDistance(const QString& own, const QString& other);

struct TContestLookups {
    // Main prefix and continent of the call's DXCC entity, both empty when none matches.
    std::function<void(const QString& call, QString& mainPrefix, QString& continent)> Dxcc;
    // The distance text ("1234 km") from the own locator to another one of 6 characters; empty
    // when either is invalid (the lookup shows its message then).
    std::function<QString(const QString& own, const QString& other)> Distance;
    // True where Distance shows no message for the two locators. Given, with Dxcc and Distance
    // safe to call from several threads at once, the QSOs' rows are filled on all cores; a row
    // whose distance has a message is filled in its turn.
    std::function<bool(const QString& own, const QString& other)> DistanceQuiet;
    // Given, Distance and DistanceQuiet in one, for the rows filled on all cores: true, with
    // Distance's text, where it shows no message; false, nothing shown, otherwise.
    std::function<bool(const QString& own, const QString& other, QString& distance)> QuietDistance;
    // Given, called on a copy of the lookups when an evaluation from the own locator starts: it
    // may put lookups with the same answers in their place that suit many threads at once.
    std::function<void(TContestLookups& run, const QString& own)> PrepareRun;
};

// The result table, one row per QSO, kept compact: each row is its cells as bytes (Latin-1
// where every character of the cell fits, else UTF-16), each after its length, in a pool of
// large blocks; a cell is decoded when it is asked for. PKT and MLT, when both are numbers as
// the evaluation writes them, are kept as numbers beside the row. A block is never moved, so
// the table grows without copying itself.
class TErgTable {
public:
    TErgTable();  // one empty row

    int RowCount() const { return int(rows_.size()); }
    // Row and column from 0.
    QString Cell(int row, int column) const;
    ErgRow Row(int row) const;
    std::vector<ErgRow> Rows() const;
    // Row `row` takes the texts; `row` == RowCount() appends a row.
    void SetRow(int row, const ErgRow& cells);
    void SetCell(int row, int column, const QString& text);
    // One empty row, the memory of the others given back.
    void Clear();
    // The first `rows` rows stay (at least one), the memory of the others is given back.
    void Truncate(int rows);
    // Room for `rows` rows in all, taken before they are set.
    void ReserveRows(size_t rows);
    // Bytes held for the rows.
    qint64 MemoryBytes() const;

    // PKT or MLT of a row as the number it is kept as; false where it is kept as text.
    bool Total(int row, int column, int& value) const;
    // PKT and MLT of a row whose totals are kept as numbers (false, nothing changed, otherwise).
    // Rows apart may be set from several threads at once.
    bool SetTotals(int row, int pkt, int mlt);
    // A cell's text into `out`, reusing its memory (columns before PKT).
    void CellInto(int row, int column, QString& out) const;
    // A row's bytes appended to `out` (on any thread), and such bytes taken as row `row`, as
    // SetRow takes the texts.
    static void EncodeRow(const ErgRow& cells, std::string& out, bool& numbers, qint32& pkt, qint32& mlt);
    void SetEncoded(int row, const char* bytes, size_t size, bool numbers, qint32 pkt, qint32 mlt);
    // SetEncoded without the bytes: the place where row `row`'s `size` bytes go, for the caller
    // to write (on any thread, rows apart at once) before the row is read; null where there is
    // no row `row` to set.
    char* Room(int row, size_t size, bool numbers, qint32 pkt, qint32 mlt);

private:
    static constexpr quint32 kTextTotals = 0x80000000u;  // in Ref::block: PKT, MLT in the bytes
    struct Ref { quint32 block; quint32 offset; qint32 pkt; qint32 mlt; };
    struct Encoded { std::string bytes; bool numbers = false; qint32 pkt = 0, mlt = 0; };
    struct FreeBlock { void operator()(char* p) const; };
    struct Block { std::unique_ptr<char, FreeBlock> data; size_t size = 0, capacity = 0; };
    Ref Store(const char* bytes, size_t size);
    Ref Reserve(size_t size);
    void Put(int row, const Encoded& e);
    const char* RowData(int row) const;
    static int CellsOf(const Ref& r) { return (r.block & kTextTotals) ? kErgColumns : ecPkt; }
    static void Encode(const ErgRow& cells, Encoded& out);
    static size_t EncodedSize(const char* p, int cells);

    std::vector<Block> blocks_;
    std::vector<Ref> rows_;
    Encoded scratch_;  // the row being stored
};

class TNewQsoIndex;

// The rules, parsed once for an evaluation. The "NEU" keys of all rules share one index: each
// key expression's values are kept once for all rules that name it, as numbers that stand for
// the texts, and rules with the same "NEU" text share their sets of values seen.
class TContestRules {
public:
    explicit TContestRules(const std::vector<TRuleRow>& rows);
    ~TContestRules();
    // Runs every rule on `row`, the QSO at position `index` (from 0), in order, adding to its PKT
    // and MLT. `previous` is the row before it as it stands after its rules (null for the first);
    // rows are given in order, each once.
    void Apply(ErgRow& row, const ErgRow* previous, int index);

private:
    struct Rule {
        int keys = -1;  // the rule's set of "NEU" keys in the index; -1: none
        TContestExpr wert;
        int target = -1;  // ecPkt, ecMlt, or -1: adds nothing
        TContestConditions conditions;
    };
    std::vector<Rule> rules_;
    std::unique_ptr<TNewQsoIndex> neu_;
};

// Columns 0 to 16 of a result row from one QSO, PKT and MLT "0". A locator of other than
// 6 characters gives fDistance and fGrdDistance "0".
void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups);

// FillErgRow's row of a log line's record (the line without its line end, of at most 16
// fields), for the lookups that fill rows on all cores: its bytes as TErgTable::EncodeRow gives
// them appended to `out`; in `row` the columns that `columns` names (bits, 1 << column), the
// call, the locator and the computed ones; its other cells stay as they were. False, nothing
// appended and nothing shown, where the distance has a message.
bool FillErgRowFromLine(std::string_view line, quint32 columns, const QString& ownLocator, const TContestLookups& lookups,
                        ErgRow& row, std::string& out);

// The evaluation: the table is emptied to one empty row, then holds one row per QSO of the log in
// file order; the number of QSOs read. Any error ends it with its exception, the rows filled so
// far (the failing one as far as it got) staying in the table and the log closed. Running out
// of memory is EOutOfMemory.
// qsoRows, when given, counts the table's rows that hold a QSO as they are filled, so it is
// right after an error too.
int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                     const TContestLookups& lookups, TErgTable& table, int* qsoRows = nullptr);

// The sum of a column over the first `rows` rows (EConvertError for a cell that is no decimal
// integer, EIntOverflow beyond 32 bits) and the checked product of the totals.
int SumErgColumn(const TErgTable& table, int rows, int column);
int MultiplyTotals(int points, int multis);
