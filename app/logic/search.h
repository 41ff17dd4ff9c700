#pragma once
// The log search: up to five conditions (field, operator, value), all checked ones must hold.
// The search page moves values between its controls and a SearchQuery; the evaluations build
// a SearchQuery of their own and run it the same way (the query builder).
#include "logfile/LogFileAccess.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

// Field index of a condition: 0 to 15 is field index+1 of TDS, 16 the DXCC entity of the call.
enum SearchField {
    sfNone = -1,
    sfNr = 0, sfDate, sfUtc, sfBand, sfMode, sfCall, sfRstTx, sfRstRx, sfDok,
    sfName, sfQth, sfLocator, sfTxPwr, sfComments, sfQslOut, sfQslIn,
    sfDxcc = 16,
};
constexpr int kSearchFieldCount = 17;

// Operator index; the captions may come from the language file, the indexes keep their meaning.
enum SearchOperator {
    soNone = -1,
    soEquals = 0,      // "ist"
    soNotEquals,       // "ist nicht"
    soContains,        // "enthält"
    soNotContains,     // "enthält nicht"
    soGreater,         // "ist größer als"
    soLess,            // "ist kleiner als"
};
constexpr int kSearchOperatorCount = 6;
constexpr int kSearchRows = 5;

// The items of the field and operator combo boxes and the headings of the result grid.
const QStringList& SearchFieldNames();     // "#" .. "QSL In", "DXCC"
const QStringList& SearchOperatorNames();  // "ist" .. "ist kleiner als"
const QStringList& SearchResultHeadings(); // "#" .. "QSL In"

// The entity name of a call sign, empty when no prefix matches. The caller passes the lookup
// it has (the cached DXCC lookup in the program, a stand-in in tests).
using DxccNameLookup = std::function<QString(const QString& call)>;

// One row of the search page.
struct SearchCondition {
    bool checked = false;
    int field = sfNone;
    int op = soNone;
    QString value;

    bool operator==(const SearchCondition&) const = default;
};

// The five rows. A fresh query is the page at start: row 1 checked, nothing selected.
struct SearchQuery {
    std::array<SearchCondition, kSearchRows> rows;

    SearchQuery() { rows[0].checked = true; }
    // The query builder's form: the given rows checked in order, every other row unchecked.
    static SearchQuery Of(std::initializer_list<SearchCondition> checkedRows);

    SearchCondition& Row(int n) { return rows[size_t(n - 1)]; }  // n = 1 .. 5
    const SearchCondition& Row(int n) const { return rows[size_t(n - 1)]; }
    // The search button is enabled exactly while this holds.
    bool AnyChecked() const;

    bool operator==(const SearchQuery&) const = default;
};

// A checked row for SearchQuery::Of.
inline SearchCondition Cond(int field, int op, const QString& value = {}) {
    return SearchCondition{true, field, op, value};
}

// "ist größer als" and "ist kleiner als" are only offered for fields that have an order.
bool SearchFieldIsOrdered(int field);
// The operator restriction, applied to every row: a row with an ordering operator on a field
// without order gets field "#". True when a row changed.
bool ApplyOperatorRestriction(SearchQuery& query);
// Typing into a row's value: an empty field selection becomes "Call", an empty operator
// selection "enthält". True when the row changed.
bool ApplyTypingDefaults(SearchCondition& row);
// The first checked row (1 .. 5) whose typed value an ordering operator reads as a date
// (Date, QSL Out, QSL In) and that names no date, such as 31.02.2026; 0 when there is none.
int UnreadableDateRow(const SearchQuery& query);

// The condition test of one row against one record. Case is ignored everywhere; the ordering
// operators compare dates, times of day or numbers and fail when either side does not convert.
bool SearchConditionMatches(const TDS& ds, int field, int op, const QString& value,
                            const DxccNameLookup& dxcc = {});

// A condition prepared once for a whole search: the value lower-cased and converted once.
// The lookup it is given must outlive it.
class SearchMatcher {
public:
    SearchMatcher(int field, int op, const QString& value, const DxccNameLookup* dxcc);
    bool Matches(const TDS& ds) const;

private:
    QString FieldText(const TDS& ds) const;

    int field_;
    int op_;
    QString value_;        // lower case
    bool valueOk_ = false; // the value converts for the ordering operators
    double valueNum_ = 0;
    const DxccNameLookup* dxcc_;
};

// One hit: the record's position in the file (record N is line N+1) and its fields.
struct SearchHit {
    int recordNo = 0;
    TDS record;
};

// Every checked row holds for the record (rows tested in order, the first failure ends it).
// With no checked row every record matches.
bool SearchRecordMatches(const std::vector<SearchMatcher>& matchers, const TDS& ds);
std::vector<SearchMatcher> PrepareSearch(const SearchQuery& query, const DxccNameLookup* dxcc);

// Reads the log once from its start and reports each hit in file order. A file error or a
// malformed line ends the search with its exception after the hits reported so far; the
// file is closed at every end.
void SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc,
               const std::function<void(const SearchHit&)>& onHit);
std::vector<SearchHit> SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc = {});
// The same, each hit with its line as the file holds it (valid while onHit runs).
void SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc,
               const std::function<void(const SearchHit&, std::string_view line)>& onHit);

// The query builder as the received-card entry and the DOK, DXCC, locator and statistics
// evaluations use it. The search page implements it, so a query left there stays on the page
// for the operator; a caller's tests can pass a stand-in.
class SearchQueryBuilder {
public:
    virtual ~SearchQueryBuilder() = default;
    // Puts the five rows on the page (check boxes, fields, operators, values).
    virtual void SetQuery(const SearchQuery& query) = 0;
    // The five rows as the page holds them now.
    virtual SearchQuery Query() const = 0;
    // Runs the rows as they stand; false, with nothing run, when no row is checked.
    virtual bool Run() = 0;
    // The hits of the last run, in file order (the rows of the result grid).
    virtual const std::vector<SearchHit>& Hits() const = 0;
    // Shows the search page and records it in the page history.
    virtual void ShowPage() = 0;
};
