/*
 * Tests for the log search: single conditions on a record, the rules that adjust a row when its
 * operator or field changes, the query that starts like the search page, and SearchLog. SearchLog
 * reads a log file and keeps the records that meet every checked row. Text operators ignore case,
 * while ordering operators compare fields as numbers, dates, times or power. The DXCC pseudo field
 * is resolved by a lookup the caller passes in. Hits come in file order with one-based positions,
 * and an optional callback receives each hit as it is found.
 */
#include "app/logic/search.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Fills every field the conditions read. The comments hold a line break and the name an uppercase
// umlaut, so the tests exercise multi-line text and case folding beyond ASCII.
TDS Qso(const QString& nr, const QString& call, const QString& date = "05.03.2024",
        const QString& utc = "13:05:00", const QString& pwr = "100W") {
    TDS ds;
    ds[dsNr] = nr;
    ds[dsDate] = date;
    ds[dsUtc] = utc;
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsName] = "J\u00dcRGEN";
    ds[dsTxPwr] = pwr;
    ds[dsComments] = "erste Zeile\r\nZweite Zeile";
    ds[dsQslOut] = "10.03.2024";
    return ds;
}

// A stand-in for the DXCC lookup: longest prefix of at least two characters.
struct FakeDxcc {
    // Keys are upper case, and the lookup upper-cases each prefix it tries before searching.
    QHash<QString, QString> prefixes = {{"DL", "Fed. Rep. of Germany"}, {"OE", "Austria"}, {"VK9X", "Christmas Island"}};
    int calls = 0;
    // Counts each call, so the tests can check how often and when SearchLog asks for an entity.
    DxccNameLookup Lookup() {
        return [this](const QString& call) {
            ++calls;
            // Tries the longest prefix first: for VK9XX it checks VK9XX, then VK9X, and stops at
            // that hit. Prefixes shorter than two characters are never tried.
            for (qsizetype n = call.size(); n >= 2; --n) {
                auto it = prefixes.constFind(call.left(n).toUpper());
                if (it != prefixes.constEnd()) return *it;
            }
            return QString();
        };
    }
};

// One row of a table-driven test: the field and operator as their constants, the typed value and
// the expected result, with what labelling a failure.
struct CondCase {
    const char* what;
    int field;
    int op;
    QString value;
    bool expected;
};

// From the table: equality and containment fold case, umlauts included. An empty value is
// contained in no field, so "not contains" with it always holds. Equality with an empty value
// matches only an empty field. The QSL rows show that "not equals" with an empty value is false on
// an empty field and true on a filled one. With no operator nothing matches, and with no field the
// record reads as empty text.
TEST(SearchCondition, TextOperatorsIgnoreCaseAndTreatEmptyValuesAsTheTableSays) {
    const TDS ds = Qso("7", "DL1ABC");
    const CondCase cases[] = {
        {"ist, lower-case value", sfCall, soEquals, "dl1abc", true},
        {"ist, other call", sfCall, soEquals, "dl1ab", false},
        {"ist nicht", sfCall, soNotEquals, "dl1ab", true},
        {"ist nicht, same call in other case", sfCall, soNotEquals, "Dl1aBc", false},
        {"enth\u00e4lt", sfCall, soContains, "1AB", true},
        {"enth\u00e4lt, absent", sfCall, soContains, "xyz", false},
        {"enth\u00e4lt, empty value never occurs", sfCall, soContains, "", false},
        {"enth\u00e4lt nicht, empty value always holds", sfCall, soNotContains, "", true},
        {"enth\u00e4lt nicht, present", sfCall, soNotContains, "abc", false},
        {"ist, empty value on an empty field", sfDok, soEquals, "", true},
        {"ist, empty value on a filled field", sfCall, soEquals, "", false},
        {"ist nicht, empty value on an empty QSL in", sfQslIn, soNotEquals, "", false},
        {"ist nicht, empty value on a QSL out date", sfQslOut, soNotEquals, "", true},
        {"umlauts ignore case too", sfName, soEquals, "j\u00fcrgen", true},
        {"comments across a line break", sfComments, soContains, "zeile\r\nzweite", true},
        {"no operator selected", sfCall, soNone, "dl1abc", false},
        {"no field selected reads as empty text", sfNone, soEquals, "", true},
        {"no field selected, value given", sfNone, soContains, "dl", false},
    };
    for (const CondCase& c : cases)
        EXPECT_EQ(SearchConditionMatches(ds, c.field, c.op, c.value), c.expected) << c.what;
}

// Both sides are converted before comparing: dates by day, times of day, power as a number with an
// optional W in either case and a decimal comma, and the number column as an integer. When either
// side does not convert, or the field is empty, neither greater nor less holds. For example, 100W
// is not less than 10W, though as text it would be.
TEST(SearchCondition, OrderingComparesDatesTimesAndPowerNotText) {
    struct Case { const char* what; TDS ds; int field; int op; QString value; bool expected; };
    const Case cases[] = {
        // As text "02.01.2024" < "15.12.2023"; as dates it is later.
        {"date later across a year", Qso("1", "X", "02.01.2024"), sfDate, soGreater, "15.12.2023", true},
        {"date earlier", Qso("1", "X", "02.01.2024"), sfDate, soLess, "15.12.2023", false},
        {"same date is neither", Qso("1", "X", "02.01.2024"), sfDate, soGreater, "02.01.2024", false},
        {"empty QSL in is never less", Qso("1", "X"), sfQslIn, soLess, "01.01.2100", false},
        {"empty QSL in is never greater", Qso("1", "X"), sfQslIn, soGreater, "01.01.1900", false},
        {"QSL out date", Qso("1", "X"), sfQslOut, soLess, "11.03.2024", true},
        {"after noon", Qso("1", "X", "01.01.2024", "13:05:00"), sfUtc, soGreater, "12:00:00", true},
        {"before noon", Qso("1", "X", "01.01.2024", "09:59:59"), sfUtc, soGreater, "12:00:00", false},
        {"noon itself", Qso("1", "X", "01.01.2024", "12:00:00"), sfUtc, soGreater, "12:00:00", false},
        {"half a watt below ten", Qso("1", "X", "01.01.2024", "12:00:00", "0,5W"), sfTxPwr, soLess, "10W", true},
        // As text "100W" < "10W".
        {"hundred watts not below ten", Qso("1", "X", "01.01.2024", "12:00:00", "100W"), sfTxPwr, soLess, "10W", false},
        {"lower-case w and a value without W", Qso("1", "X", "01.01.2024", "12:00:00", "5w"), sfTxPwr, soLess, "10", true},
        {"a power of W alone does not convert", Qso("1", "X", "01.01.2024", "12:00:00", "W"), sfTxPwr, soLess, "10W", false},
        // As text "10" < "9".
        {"number 10 greater than 9", Qso("10", "X"), sfNr, soGreater, "9", true},
        {"a value that is no number", Qso("10", "X"), sfNr, soGreater, "abc", false},
        {"a value that is no number, less", Qso("10", "X"), sfNr, soLess, "abc", false},
        {"a value that is no date", Qso("1", "X"), sfDate, soLess, "morgen", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchConditionMatches(c.ds, c.field, c.op, c.value), c.expected) << c.what;
}

// Each of the four conditions given a lookup calls it once, as the final count shows; without a
// lookup the name is empty.
TEST(SearchCondition, DxccPseudoFieldUsesTheCallersLookup) {
    FakeDxcc dxcc;
    const DxccNameLookup lookup = dxcc.Lookup();
    EXPECT_TRUE(SearchConditionMatches(Qso("1", "DL1ABC"), sfDxcc, soEquals, "fed. rep. of germany", lookup));
    EXPECT_TRUE(SearchConditionMatches(Qso("1", "vk9xx"), sfDxcc, soContains, "christmas", lookup));
    EXPECT_FALSE(SearchConditionMatches(Qso("1", "OE3XYZ"), sfDxcc, soEquals, "fed. rep. of germany", lookup));
    // A call without a known prefix has an empty entity name.
    EXPECT_TRUE(SearchConditionMatches(Qso("1", "ZZ9ZZ"), sfDxcc, soEquals, "", lookup));
    // Without a lookup the entity is unknown, so empty.
    EXPECT_TRUE(SearchConditionMatches(Qso("1", "DL1ABC"), sfDxcc, soEquals, ""));
    EXPECT_EQ(dxcc.calls, 4);
}

// For greater and less, the six ordered fields keep their selection and the function returns
// false. Any other field is switched to the number field and the function returns true. Rows whose
// operators are not ordering are left alone.
TEST(SearchRows, OperatorRestrictionTurnsUnorderedFieldsIntoNumber) {
    for (int field = 0; field < kSearchFieldCount; ++field) {
        for (int op : {soGreater, soLess}) {
            SearchQuery q;
            q.Row(3) = SearchCondition{false, field, op, "x"};
            const bool ordered = field == sfNr || field == sfDate || field == sfUtc || field == sfTxPwr ||
                                 field == sfQslOut || field == sfQslIn;
            EXPECT_EQ(ApplyOperatorRestriction(q), !ordered) << field;
            EXPECT_EQ(q.Row(3).field, ordered ? field : int(sfNr)) << field;
        }
    }
    SearchQuery q;
    q.Row(1) = Cond(sfCall, soContains, "dl");
    q.Row(2) = SearchCondition{false, sfName, soNone, ""};
    EXPECT_FALSE(ApplyOperatorRestriction(q));
    EXPECT_EQ(q.Row(1).field, sfCall);
}

// A row with neither field nor operator gets call and contains, and the function returns true. A
// complete row is left unchanged and it returns false. A row with a field but no operator keeps
// its field and gets contains.
TEST(SearchRows, TypingDefaultsFillOnlyAnEmptySelection) {
    SearchCondition fresh;
    EXPECT_TRUE(ApplyTypingDefaults(fresh));
    EXPECT_EQ(fresh.field, sfCall);
    EXPECT_EQ(fresh.op, soContains);

    SearchCondition set{true, sfDok, soEquals, "B01"};
    EXPECT_FALSE(ApplyTypingDefaults(set));
    EXPECT_EQ(set, (SearchCondition{true, sfDok, soEquals, "B01"}));

    SearchCondition halfSet{true, sfName, soNone, ""};
    ApplyTypingDefaults(halfSet);
    EXPECT_EQ(halfSet.field, sfName);
    EXPECT_EQ(halfSet.op, soContains);
}

// A default query has row 1 checked with no field or operator and every other row unchecked, so
// AnyChecked is true. Of fills rows from 1 in order and checks only those, a Cond without a value
// has empty text, and an empty list leaves no row checked.
TEST(SearchRows, QueryStartsAsThePageAndBuilderChecksOnlyItsRows) {
    const SearchQuery start;
    EXPECT_TRUE(start.Row(1).checked);
    EXPECT_EQ(start.Row(1).field, sfNone);
    EXPECT_EQ(start.Row(1).op, soNone);
    for (int r = 2; r <= kSearchRows; ++r) EXPECT_FALSE(start.Row(r).checked);
    EXPECT_TRUE(start.AnyChecked());

    const SearchQuery q = SearchQuery::Of({Cond(sfDxcc, soEquals, "Austria"), Cond(sfQslIn, soNotEquals)});
    EXPECT_EQ(q.Row(1), (SearchCondition{true, sfDxcc, soEquals, "Austria"}));
    EXPECT_EQ(q.Row(2), (SearchCondition{true, sfQslIn, soNotEquals, ""}));
    for (int r = 3; r <= kSearchRows; ++r) EXPECT_FALSE(q.Row(r).checked);

    EXPECT_FALSE(SearchQuery::Of({}).AnyChecked());
}

// There is one field name per search field, indexed by the field constant, the six operator
// captions appear in the order shown, and there is one result heading per record field.
TEST(SearchRows, CaptionsAndHeadings) {
    EXPECT_EQ(SearchFieldNames().size(), kSearchFieldCount);
    EXPECT_EQ(SearchFieldNames()[sfQslOut], "QSL Out");
    EXPECT_EQ(SearchFieldNames()[sfDxcc], "DXCC");
    EXPECT_EQ(SearchOperatorNames(), (QStringList{"ist", "ist nicht", "enth\u00e4lt", "enth\u00e4lt nicht",
                                                  "ist gr\u00f6\u00dfer als", "ist kleiner als"}));
    EXPECT_EQ(SearchResultHeadings().size(), kTdsFields);
    EXPECT_EQ(SearchResultHeadings().last(), "QSL In");
}

class SearchLogTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    QString path = dir.file("test.log");

    // Records whose "#" labels are not their positions, so the hits show which one counts.
    void SetUp() override {
        TLogFile log(path);
        log.CreateNew();
        log.AppendRecord(Qso("11", "DL1ABC", "01.01.2024"));
        log.AppendRecord(Qso("12", "OE3XYZ", "02.01.2024", "08:00:00", "5W"));
        log.AppendRecord(Qso("13", "dl2xyz", "03.01.2024"));
        log.AppendRecord(Qso("14", "VK9XX", "04.01.2024", "22:00:00", "0,5W"));
    }
    // Takes each hit's one-based position in the file, not its "#" label.
    std::vector<int> Positions(const std::vector<SearchHit>& hits) {
        std::vector<int> out;
        for (const SearchHit& h : hits) out.push_back(h.recordNo);
        return out;
    }
};

// Rows combine with AND. "dl" finds records 1 and 3, the lower-case call included; adding a date
// after the first record's leaves record 3. Power below 10W finds the 5W and the 0,5W records, 2
// and 4.
TEST_F(SearchLogTest, AllCheckedRowsMustHoldAndHitsComeInFileOrderWithTheirPositions) {
    TLogFile log(path);
    auto hits = SearchLog(log, SearchQuery::Of({Cond(sfCall, soContains, "dl")}));
    EXPECT_EQ(Positions(hits), (std::vector<int>{1, 3}));
    // The hit carries the full record as read back, equal to what was written.
    EXPECT_EQ(hits[1].record, Qso("13", "dl2xyz", "03.01.2024"));

    SearchQuery q = SearchQuery::Of({Cond(sfCall, soContains, "dl"), Cond(sfDate, soGreater, "01.01.2024")});
    EXPECT_EQ(Positions(SearchLog(log, q)), (std::vector<int>{3}));

    // An unchecked row takes no part, whatever it holds.
    q.Row(2).checked = false;
    EXPECT_EQ(Positions(SearchLog(log, q)), (std::vector<int>{1, 3}));

    EXPECT_EQ(Positions(SearchLog(log, SearchQuery::Of({Cond(sfTxPwr, soLess, "10W")}))), (std::vector<int>{2, 4}));
}

// No checked row matches every record. The default query's checked row has no operator and so
// matches none. "Not contains" with an empty value matches all four records.
TEST_F(SearchLogTest, EdgesOfTheRowSet) {
    TLogFile log(path);
    EXPECT_EQ(Positions(SearchLog(log, SearchQuery::Of({}))), (std::vector<int>{1, 2, 3, 4})) << "no checked row";
    EXPECT_TRUE(SearchLog(log, SearchQuery()).empty()) << "a checked row without operator";
    EXPECT_TRUE(SearchLog(log, SearchQuery::Of({Cond(sfCall, soEquals, "K1ABC")})).empty()) << "no hit";
    EXPECT_EQ(SearchLog(log, SearchQuery::Of({Cond(sfCall, soNotContains, "")})).size(), 4u);
}

// Rows are tested in order and stop at the first failure: the "x" row passes records 2, 3 and 4,
// so the lookup runs three times, and only record 2 has the wanted entity.
TEST_F(SearchLogTest, DxccIsLookedUpOnlyForRecordsThatPassTheRowsBefore) {
    FakeDxcc dxcc;
    TLogFile log(path);
    const SearchQuery q = SearchQuery::Of({Cond(sfCall, soContains, "x"), Cond(sfDxcc, soEquals, "austria")});
    EXPECT_EQ(Positions(SearchLog(log, q, dxcc.Lookup())), (std::vector<int>{2}));
    EXPECT_EQ(dxcc.calls, 3);  // record 1 has no "x" in its call
}

// The malformed line throws ERangeError only after the hits before it have reached the callback,
// so the matching record after it is never seen.
TEST_F(SearchLogTest, ABadLineEndsTheSearchAfterTheHitsBeforeIt) {
    QByteArray data = testutil::ReadFile(path);
    data += "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17\r\n";
    data += TLogFile::BuildLine(Qso("16", "DL9ZZ")) + "\r\n";
    testutil::WriteFile(path, data);

    TLogFile log(path);
    std::vector<int> seen;
    EXPECT_THROW(SearchLog(log, SearchQuery::Of({Cond(sfCall, soContains, "dl")}), {},
                           [&](const SearchHit& h) { seen.push_back(h.recordNo); }),
                 ERangeError);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    // The file was closed: the log can be rewritten at once.
    EXPECT_TRUE(log.ReplaceRecord(Qso("11", "DL1NEW"), 1));
}

// A missing file throws EInOutError even for a query with no checked row.
TEST(SearchLog, MissingLogIsAFileError) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("none.log"));
    EXPECT_THROW(SearchLog(log, SearchQuery::Of({})), EInOutError);
}

}  // namespace
