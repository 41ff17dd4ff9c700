/*
 * Evaluates a contest expression straight from its text for one result row, recursing on
 * substrings and building no tree. MakeValue splits at the rightmost operator outside quotes and
 * brackets, so a chain such as a-b-c is worked as (a-b)-c, and turns both sides into integers with
 * ToInt. Text with no such operator goes to Single, which handles pos, copy and length calls,
 * quoted strings, numbers and field names.
 */
#include "contest_reference.h"

#include "platform/sysutils.h"

#include <limits>

using namespace platform;
using namespace contestexpr;

namespace contestref {

// Decimal text: a sign, then digits only.
int ToInt(const QString& s) {
    qsizetype i = (s.startsWith('-') || s.startsWith('+')) ? 1 : 0;
    bool digits = i < s.size();
    for (qsizetype k = i; k < s.size(); ++k) digits = digits && s[k] >= '0' && s[k] <= '9';
    qsizetype first = i;
    while (first + 1 < s.size() && s[first] == '0') ++first;  // leading zeros do not count
    bool ok = false;
    // Eleven or more significant digits are refused before toLongLong, so the conversion cannot
    // overflow; a ten-digit value like 2147483648 fails the int range check instead. "", "+" and
    // "-" have no digits and are refused.
    const qint64 v = digits && s.size() - first <= 10 ? s.toLongLong(&ok) : 0;
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) RaiseNotInteger(s);
    return int(v);
}

namespace {


// Layer III.
QString Single(const QString& t, const ErgRow& row) {
    struct Fn { const char* name; int places; };
    static const Fn fns[] = {{"pos(", 2}, {"copy(", 3}, {"length(", 1}};
    for (const Fn& fn : fns) {
        const QString name = QString::fromLatin1(fn.name);
        if (!LowerAscii(t).startsWith(name)) continue;
        bool quote = false;
        int depth = 0;
        qsizetype start = name.size();
        QStringList args;
        // The scan starts on the opening bracket, so depth is 1 inside the call and only commas at
        // that depth split arguments.
        for (qsizetype i = name.size() - 1; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == '"') quote = !quote;
            if (quote || c == '"') continue;
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 1 && fn.places > 1) {
                args << t.mid(start, i - start);
                start = i + 1;
                if (args.size() >= fn.places) RaiseTooManyArguments(name, t);
            }
            // At the matching ")" the last argument is taken, and missing ones are padded with
            // empty strings.
            if (depth == 0) {
                args << t.mid(start, i - start);
                while (args.size() < fn.places) args << QString();
                if (fn.places == 2) {
                    // The second argument is evaluated before the first, so an error in it is
                    // raised first.
                    const QString haystack = contestref::MakeValue(args[1], row);
                    return Pos(contestref::MakeValue(args[0], row), haystack);
                }
                if (fn.places == 3) {
                    // Count is read before first, so the third argument's error comes before the
                    // second's.
                    const int count = ToInt(contestref::MakeValue(args[2], row));
                    const int first = ToInt(contestref::MakeValue(args[1], row));
                    return contestexpr::Copy(contestref::MakeValue(args[0], row), first, count);
                }
                return QString::number(contestref::MakeValue(args[0], row).length());
            }
        }
    }
    // A lone quote character yields the empty string.
    if (t[0] == '"' && t[t.size() - 1] == '"') return t.size() == 1 ? QString() : t.mid(1, t.size() - 2);
    if (IsNumber(t)) return t;
    if (ErgFieldIndex(t) >= 0) return row[size_t(ErgFieldIndex(t))];
    RaiseUnknown(t);
}

}  // namespace

QString MakeValue(const QString& expr, const ErgRow& row) {
    const QString t = StripBrackets(expr);
    if (t.isEmpty()) RaiseEmpty();
    bool quote = false;
    int depth = 0;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        const QChar c = t[i];
        if (c == '"') { quote = !quote; continue; }
        if (quote) continue;
        // Brackets nested more than 255 deep are refused.
        if (c == ')' && ++depth > 255) RaiseTooDeep(t);
        if (c == '(' && --depth < 0) RaiseUnmatched(t);
        if (depth == 0 && IsOperator(c)) {
            const int l = ToInt(contestref::MakeValue(t.left(i), row));
            const int r = ToInt(contestref::MakeValue(t.mid(i + 1), row));
            return QString::number(Apply(c, l, r));
        }
    }
    return Single(t, row);
}

}  // namespace contestref
