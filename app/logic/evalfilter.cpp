/*
 * Splits delimited lists the way the platform's string list does and applies the evaluation filter
 * to each QSO record. SplitDelimitedText feeds DelimitedList, which upper-cases the list once and
 * keeps a set, so each Contains is one lookup. EvalFilterTest converts the number fields once in
 * its constructor. Passes then checks each record in a fixed order: the required field, the QSO
 * number range, the moment range, and then band and mode.
 */
#include "evalfilter.h"


using namespace platform;

namespace {

constexpr QChar kQuote = u'"';

// The text ends at its end or at a NUL, as the platform's character pointers see it.
inline bool AtEnd(const QString& s, qsizetype i) { return i >= s.size() || s[i].unicode() == 0; }
inline bool IsBlank(const QString& s, qsizetype i) { return !AtEnd(s, i) && s[i].unicode() <= ' '; }

// The quoted item starting at s[i] (a quote); i ends behind the closing quote.
QString QuotedItem(const QString& s, qsizetype& i) {
    QString item;
    ++i;
    while (!AtEnd(s, i)) {
        if (s[i] == kQuote) {
            if (!AtEnd(s, i + 1) && s[i + 1] == kQuote) {
                item += kQuote;
                i += 2;
                continue;
            }
            ++i;
            return item;
        }
        item += s[i++];
    }
    return item;
}

// Blanks and control characters off both ends, as the platform's Trim does.
QString TrimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= ' ') ++from;
    while (to > from && s[to - 1].unicode() <= ' ') --to;
    return s.mid(from, to - from);
}

TDateTime Moment(int y, int m, int d) { return EncodeDate(y, m, d) + EncodeTime(18, 18, 46); }

}  // namespace

QStringList SplitDelimitedText(const QString& s, QChar delimiter) {
    QStringList items;
    qsizetype i = 0;
    while (IsBlank(s, i)) ++i;
    while (!AtEnd(s, i)) {
        if (s[i] == kQuote) {
            items << QuotedItem(s, i);
        } else {
            const qsizetype from = i;
            while (!AtEnd(s, i) && s[i].unicode() > ' ' && s[i] != delimiter) ++i;
            items << s.mid(from, i - from);
        }
        while (IsBlank(s, i)) ++i;
        if (!AtEnd(s, i) && s[i] == delimiter) {
            // An empty item is added only when the delimiter is the very last character: "a,,"
            // gives a, empty, empty, while "a, " gives only a.
            if (AtEnd(s, i + 1)) items << QString();
            do ++i; while (IsBlank(s, i));
        }
    }
    return items;
}

DelimitedList::DelimitedList(const QString& list, QChar delimiter) {
    // The list is upper-cased before splitting, so Contains only has to upper-case the value; a
    // "*" item also stays in the set.
    for (const QString& item : SplitDelimitedText(AnsiUpper(list), delimiter)) {
        if (item == QLatin1String("*")) any_ = true;
        items_.insert(item);
    }
}

bool DelimitedList::Contains(const QString& value) const {
    return any_ || items_.contains(AnsiUpper(TrimBlanks(value)));
}

bool InDelimitedText(const QString& list, const QString& value, QChar delimiter) {
    return DelimitedList(list, delimiter).Contains(value);
}

TDateTime EvalFilter::DefaultStart() { return Moment(1800, 1, 1); }
TDateTime EvalFilter::DefaultStop() { return Moment(2200, 1, 1); }

EvalFilterTest::EvalFilterTest(const EvalFilter& f, EvalKind kind)
    : kind_(kind), startText_(f.startNumber), stopText_(f.stopNumber), start_(f.start), stop_(f.stop),
      bands_(f.bands, u','), modes_(f.modes, u',') {
    startOk_ = TryStrToInt(startText_, startNr_);
    stopOk_ = TryStrToInt(stopText_, stopNr_);
}

bool EvalFilterTest::Passes(const TDS& ds) const {
    if (kind_ == EvalKind::Dok && ds[dsDok].isEmpty()) return false;
    if (kind_ == EvalKind::Locator && ds[dsLocator].isEmpty()) return false;
    // A bad number field fails at the first QSO that gets this far, as converting it anew for
    // every QSO would.
    const int start = startOk_ ? startNr_ : StrToInt(startText_);
    const int nr = StrToInt(ds[dsNr]);
    // Both bounds are inclusive: with start 1 and stop 10000, QSO number 10000 still passes.
    if (start > nr) return false;
    const int stop = stopOk_ ? stopNr_ : StrToInt(stopText_);
    if (stop < nr) return false;
    TDateTime moment = StrToDate(ds[dsDate]);
    // Only the locator evaluation adds the UTC time to the date; the others compare the date alone
    // with start_ and stop_.
    if (kind_ == EvalKind::Locator) moment += StrToTime(ds[dsUtc]);
    if (moment < start_ || moment > stop_) return false;
    if (kind_ == EvalKind::Locator) return bands_.Contains(ds[dsBand]) && modes_.Contains(ds[dsMode]);
    return modes_.Contains(ds[dsMode]) && bands_.Contains(ds[dsBand]);
}
