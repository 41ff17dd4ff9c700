/*
 * Defines the log search's caption lists and row rules, and turns a SearchQuery into a pass over
 * the log. PrepareSearch makes one SearchMatcher per checked row; each matcher lower-cases and
 * converts its value once. SearchRecordMatches requires every matcher to hold for a record.
 * SearchLog opens the log, reads the records in order, numbers them from 1 and hands each hit to a
 * callback, closing the file on a normal end and on an exception. Case is folded one character at
 * a time through Lc, so no lowered copy of a record's field is built for equality and containment
 * tests.
 */
#include "search.h"

#include "platform/sysutils.h"

using namespace platform;

const QStringList& SearchFieldNames() {
    static const QStringList names = {"#", "Date", "UTC", "Band", "Mode", "Call", "RST TX", "RST RX", "DOK",
                                      "Name", "QTH", "Locator", "TX Pwr", "Comments", "QSL Out", "QSL In",
                                      "DXCC"};
    return names;
}

const QStringList& SearchOperatorNames() {
    static const QStringList names = {"ist", "ist nicht", "enth\u00e4lt", "enth\u00e4lt nicht",
                                      "ist gr\u00f6\u00dfer als", "ist kleiner als"};
    return names;
}

const QStringList& SearchResultHeadings() {
    // The headings are the first kTdsFields field captions, in the same order as the combo box
    // items, so every name after them is left out.
    static const QStringList names = SearchFieldNames().mid(0, kTdsFields);
    return names;
}

SearchQuery SearchQuery::Of(std::initializer_list<SearchCondition> checkedRows) {
    SearchQuery q;
    // The constructor checks row 1, so it is cleared first: an empty list gives a query with no
    // checked row. A sixth or later condition is dropped by the break below.
    q.rows[0].checked = false;
    size_t i = 0;
    for (const SearchCondition& c : checkedRows) {
        if (i == q.rows.size()) break;
        q.rows[i] = c;
        // Each given row is forced to checked, even one built unchecked. For example,
        // Of({Cond(sfCall, soContains, "dl")}) gives row 1 checked with that condition and rows 2
        // to 5 unchecked and empty.
        q.rows[i].checked = true;
        ++i;
    }
    return q;
}

bool SearchQuery::AnyChecked() const {
    for (const SearchCondition& r : rows)
        if (r.checked) return true;
    return false;
}

// Rows are numbered 1 to 5 through Row(n), so the first bad row's number can be shown as it
// stands. Only the ordering operators convert a date; with "ist" or "enthält" a date field is
// compared as text, so any value passes.
int UnreadableDateRow(const SearchQuery& query) {
    for (int n = 1; n <= kSearchRows; ++n) {
        const SearchCondition& r = query.Row(n);
        const bool dateField = r.field == sfDate || r.field == sfQslOut || r.field == sfQslIn;
        double d;
        if (r.checked && dateField && (r.op == soGreater || r.op == soLess) && !TryStrToDate(r.value, d)) return n;
    }
    return 0;
}

bool SearchFieldIsOrdered(int field) {
    switch (field) {
        case sfNr: case sfDate: case sfUtc: case sfTxPwr: case sfQslOut: case sfQslIn: return true;
        default: return false;
    }
}

bool ApplyOperatorRestriction(SearchQuery& query) {
    bool changed = false;
    // Every row is checked, including unchecked ones, so a row keeps a consistent field and
    // operator pair when it is checked later.
    for (SearchCondition& r : query.rows) {
        if ((r.op == soGreater || r.op == soLess) && !SearchFieldIsOrdered(r.field)) {
            // "#" is itself ordered, so the ordering operator stays valid after the change.
            r.field = sfNr;
            changed = true;
        }
    }
    return changed;
}

bool ApplyTypingDefaults(SearchCondition& row) {
    bool changed = false;
    // Only empty selections are filled; a field or operator already chosen is kept.
    if (row.field == sfNone) { row.field = sfCall; changed = true; }
    if (row.op == soNone) { row.op = soContains; changed = true; }
    return changed;
}

namespace {

// One character lower-cased as AnsiLower does it, without building a string.
inline QChar Lc(QChar c) {
    const char16_t u = c.unicode();
    // ASCII letters A to Z are shifted by 32; every other ASCII character stays as it is.
    if (u < 128) return (u >= 'A' && u <= 'Z') ? QChar(u + 32) : c;
    const QChar l = c.toLower();
    const char16_t lu = l.unicode();
    // Qt's lower case is kept only when it lies in the Latin-1 range or is one of the three listed
    // code points; otherwise the character stays unchanged. For example, 'Ä' (0xC4) becomes 'ä'
    // (0xE4).
    return (lu <= 0xFF || lu == 0x0161 || lu == 0x0153 || lu == 0x017E) ? l : c;
}

// text (any case) equals value (lower case) once text is lower-cased.
bool EqualsLower(const QString& text, const QString& value) {
    // Lc maps one character to one character, so texts of different length cannot be equal.
    if (text.size() != value.size()) return false;
    const QChar* t = text.constData();
    const QChar* v = value.constData();
    for (qsizetype i = 0; i < value.size(); ++i)
        if (Lc(t[i]) != v[i]) return false;
    return true;
}

// value (lower case, not empty) occurs in text (any case) once text is lower-cased.
bool ContainsLower(const QString& text, const QString& value) {
    const qsizetype n = text.size(), m = value.size();
    // An empty value is never contained. This is why soNotContains treats an empty value as a
    // match on its own.
    if (m == 0 || m > n) return false;
    const QChar* t = text.constData();
    const QChar* v = value.constData();
    const QChar first = v[0];
    for (qsizetype i = 0; i + m <= n; ++i) {
        // The first character is tested before the rest, so most start positions are passed over
        // after one comparison.
        if (Lc(t[i]) != first) continue;
        qsizetype k = 1;
        while (k < m && Lc(t[i + k]) == v[k]) ++k;
        if (k == m) return true;
    }
    return false;
}

// Both sides of an ordering comparison as numbers; false when the text does not convert.
bool OrderValue(int field, const QString& lowerText, double& out) {
    switch (field) {
        case sfDate: case sfQslOut: case sfQslIn: return TryStrToDate(lowerText, out);
        case sfUtc: return TryStrToTime(lowerText, out);
        case sfTxPwr: {
            QString t = lowerText;
            // A trailing 'w' is dropped once, so "100W" (lowered to "100w") reads as 100.
            if (t.endsWith(u'w')) t.chop(1);
            return TryStrToFloat(t, out);
        }
        default: return TryStrToFloat(lowerText, out);
    }
}

}  // namespace

SearchMatcher::SearchMatcher(int field, int op, const QString& value, const DxccNameLookup* dxcc)
    : field_(field), op_(op), value_(AnsiLower(value)), dxcc_(dxcc) {
    // Only the ordering operators need a number. If the value does not convert, valueOk_ stays
    // false and every record fails the test.
    if (op_ == soGreater || op_ == soLess) valueOk_ = OrderValue(field_, value_, valueNum_);
}

QString SearchMatcher::FieldText(const TDS& ds) const {
    // Fields 0 to kTdsFields-1 read the record at field_ + 1; sfNr (0) reads ds[1].
    if (field_ >= 0 && field_ < kTdsFields) return ds[field_ + 1];
    // Without a lookup, or with an empty function, the DXCC text is empty. It then equals only an
    // empty value and contains nothing.
    if (field_ == sfDxcc) return (dxcc_ && *dxcc_) ? (*dxcc_)(ds[dsCall]) : QString();
    return {};
}

bool SearchMatcher::Matches(const TDS& ds) const {
    switch (op_) {
        case soEquals: return EqualsLower(FieldText(ds), value_);
        case soNotEquals: return !EqualsLower(FieldText(ds), value_);
        case soContains: return ContainsLower(FieldText(ds), value_);
        // An empty value is contained in no text, so the negation must hold for every record.
        case soNotContains: return value_.isEmpty() || !ContainsLower(FieldText(ds), value_);
        case soGreater:
        case soLess: {
            if (!valueOk_) return false;
            double v;
            // The record's text is lowered the same way as the value before conversion, so a "W"
            // suffix is dropped on both sides.
            if (!OrderValue(field_, AnsiLower(FieldText(ds)), v)) return false;
            // The comparisons are strict: a record equal to the value matches neither "größer" nor
            // "kleiner".
            return op_ == soGreater ? v > valueNum_ : v < valueNum_;
        }
        default: return false;
    }
}

bool SearchConditionMatches(const TDS& ds, int field, int op, const QString& value, const DxccNameLookup& dxcc) {
    // A fresh matcher is built for each call, so the value is converted again each time. A loop
    // over many records uses PrepareSearch instead.
    return SearchMatcher(field, op, value, &dxcc).Matches(ds);
}

std::vector<SearchMatcher> PrepareSearch(const SearchQuery& query, const DxccNameLookup* dxcc) {
    std::vector<SearchMatcher> matchers;
    for (const SearchCondition& r : query.rows)
        if (r.checked) matchers.emplace_back(r.field, r.op, r.value, dxcc);
    return matchers;
}

bool SearchRecordMatches(const std::vector<SearchMatcher>& matchers, const TDS& ds) {
    for (const SearchMatcher& m : matchers)
        if (!m.Matches(ds)) return false;
    return true;
}

void SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc,
               const std::function<void(const SearchHit&)>& onHit) {
    SearchLog(log, query, dxcc, [&](const SearchHit& hit, std::string_view) { onHit(hit); });
}

void SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc,
               const std::function<void(const SearchHit&, std::string_view line)>& onHit) {
    const std::vector<SearchMatcher> matchers = PrepareSearch(query, &dxcc);
    // Opening happens outside the try: if the open throws, there is nothing to close.
    log.OpenForRead();
    try {
        SearchHit hit;
        std::string_view line;
        int n = 0;
        // hit is reused for every record. n counts every record read, not only hits, so recordNo
        // is the record's position in the file; a match on the third record gives recordNo 3.
        while (log.ReadNext(hit.record, line)) {
            ++n;
            if (SearchRecordMatches(matchers, hit.record)) {
                hit.recordNo = n;
                onHit(hit, line);
            }
        }
    } catch (...) {
        // The file is closed before the exception goes on, so hits already reported stay valid and
        // the log is not left open.
        log.CloseFile();
        throw;
    }
    log.CloseFile();
}

std::vector<SearchHit> SearchLog(TLogFile& log, const SearchQuery& query, const DxccNameLookup& dxcc) {
    std::vector<SearchHit> hits;
    // Each hit is copied into the vector, because the callback's hit is overwritten by the next
    // read.
    SearchLog(log, query, dxcc, [&](const SearchHit& h) { hits.push_back(h); });
    return hits;
}
