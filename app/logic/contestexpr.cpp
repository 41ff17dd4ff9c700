/*
 * Parses the expressions and conditions of contest rules into node trees and evaluates them
 * against a result row. TContestExpr keeps all nodes in one vector, with children referred to by
 * index. Parse splits at the rightmost operator that is outside quotes and parentheses, and
 * ParseSingle reads functions, quoted text, numbers and column names. A parse error does not
 * throw: it is stored in an error node and raised only when that node is evaluated. CanRaise,
 * Columns and IsIntConstant let callers see ahead of time what evaluation may do.
 * TContestConditions splits text on ';' into eq/neq comparisons, and every one of them must hold.
 */
#include "contestexpr.h"

#include "platform/sysutils.h"

#include <algorithm>
#include <limits>

using namespace platform;

const char* const kLayerIIIMessage = "In LAYER III von MakeValue konnte folgende Variable nicht verarbeitet werden: ";

// The order of these headings fixes the column numbers that Var nodes hold and the bit positions
// that Columns sets; with 19 columns, the bits fit in a quint32.
const QStringList& ErgHeadings() {
    static const QStringList h = {"fNumber", "fDate", "fUtc", "fBand", "fMode", "fCall", "fRstTx",
                                  "fRstRx", "fDok", "fName", "fQth", "fLocator", "fComments", "fDistance",
                                  "fGrdDistance", "fPrefix", "fContinent", "PKT", "MLT"};
    return h;
}

int ErgFieldIndex(const QString& name) {
    // Built once, lowered like the lookup key, so matching ignores ASCII case; an unknown name
    // gives -1.
    static const QStringList lower = [] {
        QStringList l;
        for (const QString& h : ErgHeadings()) l << LowerAscii(h);
        return l;
    }();
    return int(lower.indexOf(LowerAscii(name)));
}

namespace contestexpr {

void RaiseEmpty() { throw EContestError("Ein Ausdruck der Contest-Regel ist leer."); }

void RaiseUnmatched(const QString& text) {
    throw EContestError(QString("Zur Klammer \"(\" fehlt die schlie\u00dfende Klammer in: %1").arg(text));
}

void RaiseTooDeep(const QString& text) {
    throw EContestError(QString("Mehr als 255 Klammern ineinander in: %1").arg(text));
}

void RaiseTooManyArguments(const QString& function, const QString& text) {
    throw EContestError(QString("Zu viele Argumente f\u00fcr %1 in: %2").arg(function, text));
}

void RaiseUnknown(const QString& text) { throw EContestError(QString::fromLatin1(kLayerIIIMessage) + text); }

void RaiseOverflow(qint64 l, QChar op, qint64 r) {
    throw EIntOverflow(QString("Integer-\u00dcberlauf bei %1 %2 %3").arg(l).arg(op).arg(r));
}

void RaiseDivByZero(qint64 l) { throw EDivByZero(QString("Division durch Null: %1 / 0").arg(l)); }

// Computed in 64 bits so that an int overflow is detected: Apply('*', 65536, 65536) gives 2^32,
// which is above INT_MAX and raises EIntOverflow. Any operator other than + - * divides.
int Apply(QChar op, int l, int r) {
    qint64 v = 0;
    switch (op.unicode()) {
        case '+': v = qint64(l) + r; break;
        case '-': v = qint64(l) - r; break;
        case '*': v = qint64(l) * r; break;
        default:
            if (r == 0) RaiseDivByZero(l);
            v = qint64(l) / r;  // truncates towards zero
            break;
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) RaiseOverflow(l, op, r);
    return int(v);
}

// Positions are 1-based. A start below 1 counts as 1, and mid clips the count at the end:
// Copy("DL1ABC", 3, 10) gives "1ABC", while a count below 1 or a start past the end gives empty.
QString Copy(const QString& s, int start, int count) {
    if (start < 1) start = 1;
    if (count < 1 || start > s.size()) return QString();
    return s.mid(start - 1, count);
}

// The 1-based position of the first match; indexOf's -1 becomes "0" when there is no match.
QString Pos(const QString& needle, const QString& haystack) {
    if (needle.isEmpty()) return QStringLiteral("0");
    return QString::number(haystack.indexOf(needle) + 1);
}

bool IsOperator(QChar c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// Hands back the same string when nothing was trimmed, so no copy is made.
QString TrimControl(const QString& text) {
    const QStringView t = TrimControl(QStringView(text));
    return t.size() == text.size() ? text : t.toString();
}

// Every character up to the space, control characters included, is trimmed from both ends.
QStringView TrimControl(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= ' ') ++b;
    while (e > b && text[e - 1].unicode() <= ' ') --e;
    return text.mid(b, e - b);
}

// Strict: an optional sign, then digits only, with no spaces. An empty text or a lone sign fails.
// The check after each digit keeps v at or below 2^31, so it cannot overflow, and "-2147483648" is
// accepted while "2147483648" is not.
bool TryDecimal(QStringView text, int& out) {
    qsizetype i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    if (i >= text.size()) return false;
    // The magnitude, so the lowest value fits as well.
    const qint64 limit = neg ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    out = int(neg ? -v : v);
    return true;
}

void RaiseNotInteger(const QString& text) {
    throw EConvertError(QString("'%1' ist kein g\u00fcltiger Integerwert").arg(text));
}

// Raises EConvertError for anything TryDecimal rejects, such as " 5" or "5.0".
int ToInt(const QString& text) {
    int v;
    if (!TryDecimal(text, v)) RaiseNotInteger(text);
    return v;
}

}  // namespace contestexpr

using namespace contestexpr;

namespace {

// Outer parentheses are removed again and again, trimming each time: "( (3) )" becomes "3".
QStringView StripView(QStringView text) {
    QStringView t = TrimControl(text);
    while (!t.isEmpty() && t.front() == '(' && t.back() == ')') t = TrimControl(t.mid(1, t.size() - 2));
    return t;
}

}  // namespace

QString StripBrackets(const QString& text) {
    const QStringView t = StripView(text);
    return t.size() == text.size() ? text : t.toString();
}

bool IsNumber(const QString& text) {
    double v;
    return TryStrToFloat(text, v);
}

// ---- parsing ---------------------------------------------------------------------------

namespace {

// The message an error node raises: parsing keeps it, evaluation throws it.
template <class Raise>
QString MessageOf(Raise raise) {
    // raise is expected to throw a platform::Exception; its message is kept so that evaluation can
    // throw it later.
    try {
        raise();
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

TContestExpr::TContestExpr(const QString& text) { root_ = Parse(QStringView(text)); }

// Children are always added before their parent, so a parent's kids have lower indices.
int TContestExpr::Add(Node node) {
    nodes_.push_back(std::move(node));
    return int(nodes_.size() - 1);
}

// Layers I and II. The rightmost operator splits, so the left operand is the text before it:
// the operators of one level are collected in a loop into one chain, evaluated left to right,
// exactly as the recursion into the left side evaluates them.
// The left side stays a view of the text: nothing is copied for it.
int TContestExpr::Parse(QStringView text) {
    // Right operands collected from the rightmost operator leftwards; the left part is parsed
    // again in the next round.
    std::vector<std::pair<QChar, int>> rights;  // from the rightmost operator leftwards
    int first = -1;
    QStringView cur = text;
    for (;;) {
        // Operators have no precedence and run left to right: "1+2*3" and "(1+2)*3" both evaluate
        // to 9.
        const QStringView t = StripView(cur);
        if (t.isEmpty()) {
            Node e;
            e.text = MessageOf([] { RaiseEmpty(); });
            first = Add(std::move(e));
            break;
        }
        bool quote = false;
        int level = 0;
        qsizetype split = -1;
        QString error;
        // Scanning backwards, ')' opens a level and '('  closes one; text inside double quotes is
        // skipped.
        for (qsizetype i = t.size() - 1; i >= 0; --i) {
            const QChar c = t[i];
            if (c == '"') { quote = !quote; continue; }
            if (quote) continue;
            if (c == ')') {
                if (++level > 255) { error = MessageOf([&] { RaiseTooDeep(t.toString()); }); break; }
            } else if (c == '(') {
                // A '(' with no ')' to its right takes the level below zero.
                if (--level < 0) { error = MessageOf([&] { RaiseUnmatched(t.toString()); }); break; }
            } else if (level == 0 && IsOperator(c)) {
                split = i;
                break;
            }
        }
        if (!error.isEmpty()) {
            Node e;
            e.text = error;
            first = Add(std::move(e));
            break;
        }
        if (split < 0) {
            first = ParseSingle(t);
            break;
        }
        // The right operand holds no operator at level 0, so its own Parse ends in ParseSingle.
        rights.emplace_back(t[split], Parse(t.mid(split + 1)));
        cur = t.left(split);
    }
    if (rights.empty()) return first;
    Node chain;
    chain.kind = Node::Chain;
    chain.kids.push_back(first);
    // Reversed so that kids[0] ops[0] kids[1] ops[1] ... reads left to right.
    for (auto it = rights.rbegin(); it != rights.rend(); ++it) {
        chain.ops += it->first;
        chain.kids.push_back(it->second);
    }
    return Add(std::move(chain));
}

// Layer III: a function, a quoted text, a number, a variable, or the error.
int TContestExpr::ParseSingle(QStringView t) {
    // Seven characters are enough for the longest name, "length(".
    const QString lower = LowerAscii(t.left(7).toString());
    struct Fn { const char* name; Node::Kind kind; int places; };
    static const Fn fns[] = {{"pos(", Node::Pos, 2}, {"copy(", Node::Copy, 3}, {"length(", Node::Length, 1}};
    for (const Fn& fn : fns) {
        const QString name = QString::fromLatin1(fn.name);
        if (!lower.startsWith(name)) continue;
        bool quote = false;
        int level = 0;
        qsizetype argStart = name.size();
        std::vector<QStringView> args;
        bool closed = false;
        // Starts at the name's '(' so that the level is 1 inside the arguments. Only commas at
        // level 1 outside quotes separate arguments, and length has no commas, so any comma
        // belongs to its single argument.
        for (qsizetype i = name.size() - 1; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == '"') { quote = !quote; continue; }
            if (quote) continue;
            if (c == '(') {
                ++level;
            } else if (c == ')') {
                if (--level == 0) {
                    args.push_back(t.mid(argStart, i - argStart));
                    closed = true;
                    break;
                }
            } else if (c == ',' && level == 1 && fn.kind != Node::Length) {
                args.push_back(t.mid(argStart, i - argStart));
                argStart = i + 1;
                // Reaching the count at a comma means another argument follows: "pos(a,b,c)"
                // becomes an error node.
                if (int(args.size()) == fn.places) {  // a further argument begins
                    Node e;
                    e.text = MessageOf([&] { RaiseTooManyArguments(name, t.toString()); });
                    return Add(std::move(e));
                }
            }
        }
        // With no matching ')', the text is tried as a quoted text, a number or a column name
        // instead.
        if (!closed) break;  // goes on as a single value
        // An absent argument is parsed as empty and becomes an error node, which raises only when
        // it is evaluated.
        args.resize(size_t(fn.places));  // a missing argument is empty
        Node f;
        f.kind = fn.kind;
        for (QStringView a : args) f.kids.push_back(Parse(a));
        return Add(std::move(f));
    }
    // hasInt lets "\"5\"" act as the integer 5 in a chain. A lone '"' has the same front and back
    // and yields empty text.
    if (t.front() == '"' && t.back() == '"') {
        Node n;
        n.kind = Node::Text;
        n.text = t.size() >= 2 ? t.mid(1, t.size() - 2).toString() : QString();
        n.hasInt = TryDecimal(n.text, n.intValue);
        return Add(std::move(n));
    }
    const QString whole = t.toString();
    // A number keeps its text; hasInt is set only for a plain decimal, so a value such as "1.5"
    // stays text only.
    if (IsNumber(whole)) {
        Node n;
        n.kind = Node::Text;
        n.text = whole;
        n.hasInt = TryDecimal(n.text, n.intValue);
        return Add(std::move(n));
    }
    const int col = ErgFieldIndex(whole);
    if (col >= 0) {
        Node n;
        n.kind = Node::Var;
        n.column = col;
        return Add(std::move(n));
    }
    Node e;
    e.text = MessageOf([&] { RaiseUnknown(whole); });
    return Add(std::move(e));
}

// ---- evaluation ------------------------------------------------------------------------

int TContestExpr::IntOf(int n, const ErgRow& row) const {
    // Integer constants and chains are computed without a round trip through text; any other node
    // is evaluated to text, and ToInt raises if that text is not decimal.
    const Node& node = nodes_[size_t(n)];
    if (node.kind == Node::Text && node.hasInt) return node.intValue;
    if (node.kind == Node::Chain) {
        int acc = IntOf(node.kids[0], row);
        for (size_t i = 1; i < node.kids.size(); ++i) acc = Apply(node.ops[qsizetype(i - 1)], acc, IntOf(node.kids[i], row));
        return acc;
    }
    return ToInt(Eval(n, row));
}

QString TContestExpr::Eval(int n, const ErgRow& row) const {
    const Node& node = nodes_[size_t(n)];
    switch (node.kind) {
        // The message stored at parse time is thrown only here, when the faulty part is actually
        // reached.
        case Node::Error: throw EContestError(node.text);
        case Node::Text: return node.text;
        case Node::Var: return row[size_t(node.column)];
        case Node::Chain: return QString::number(IntOf(n, row));
        case Node::Pos: {
            // The haystack is evaluated before the needle, and Copy reads count, then start, then
            // text. This order decides which error comes first, and ViewOf keeps it.
            const QString haystack = Eval(node.kids[1], row);
            return contestexpr::Pos(Eval(node.kids[0], row), haystack);
        }
        case Node::Copy: {
            const int count = ToInt(Eval(node.kids[2], row));
            const int start = ToInt(Eval(node.kids[1], row));
            return contestexpr::Copy(Eval(node.kids[0], row), start, count);
        }
        // The length in UTF-16 code units.
        case Node::Length: return QString::number(Eval(node.kids[0], row).size());
    }
    return QString();
}

QString TContestExpr::Value(const ErgRow& row) const {
    if (root_ < 0) RaiseEmpty();
    return Eval(root_, row);
}

// As Eval, in the same order with the same errors, without copying the texts it passes on.
QStringView TContestExpr::ViewOf(int n, const ErgRow& row, QString& scratch) const {
    // The returned view points into a node's text, a row cell or scratch, so it is valid only
    // while these are left unchanged.
    const Node& node = nodes_[size_t(n)];
    switch (node.kind) {
        case Node::Text: return node.text;
        case Node::Var: return row[size_t(node.column)];
        case Node::Copy: {
            const int count = IntOf(node.kids[2], row);
            int start = IntOf(node.kids[1], row);
            const QStringView s = ViewOf(node.kids[0], row, scratch);
            if (start < 1) start = 1;
            if (count < 1 || start > s.size()) return QStringView();
            // The count is clipped to the text's end, matching what mid does in contestexpr::Copy.
            return s.mid(start - 1, std::min<qsizetype>(count, s.size() - (start - 1)));
        }
        default:
            // Other kinds are evaluated into scratch, and the view points into it.
            scratch = Eval(n, row);
            return scratch;
    }
}

QStringView TContestExpr::View(const ErgRow& row, QString& scratch) const {
    if (root_ < 0) RaiseEmpty();
    return ViewOf(root_, row, scratch);
}

bool TContestExpr::NodeCanRaise(int n) const {
    // Copy can raise only through its text or through a start or count that is not an integer
    // constant: "copy(fCall,1,3)" cannot raise, but "copy(fCall,1,fRstTx)" can. Chains and error
    // nodes are always taken to raise.
    const Node& node = nodes_[size_t(n)];
    auto constant = [&](int k) { return nodes_[size_t(k)].kind == Node::Text && nodes_[size_t(k)].hasInt; };
    switch (node.kind) {
        case Node::Text:
        case Node::Var: return false;
        case Node::Pos: return NodeCanRaise(node.kids[0]) || NodeCanRaise(node.kids[1]);
        case Node::Length: return NodeCanRaise(node.kids[0]);
        case Node::Copy: return NodeCanRaise(node.kids[0]) || !constant(node.kids[1]) || !constant(node.kids[2]);
        default: return true;
    }
}

// A missing root counts as raising, as Value then calls RaiseEmpty.
bool TContestExpr::CanRaise() const { return root_ < 0 || NodeCanRaise(root_); }

// Every Var node is counted, in any branch, whether or not evaluation would reach it.
quint32 TContestExpr::Columns() const {
    quint32 bits = 0;
    for (const Node& node : nodes_)
        if (node.kind == Node::Var) bits |= quint32(1) << node.column;
    return bits;
}

bool TContestExpr::IsIntConstant(int& value) const {
    // True only when the whole expression is one decimal literal, such as "5" or "\"5\""; "2+3"
    // does not count.
    if (root_ < 0 || nodes_[size_t(root_)].kind != Node::Text || !nodes_[size_t(root_)].hasInt) return false;
    value = nodes_[size_t(root_)].intValue;
    return true;
}

// ---- conditions ------------------------------------------------------------------------

TContestConditions::Condition TContestConditions::ParseOne(const QString& text) {
    // " eq " is looked for before " neq ", each with spaces around it, and the first match splits
    // the text. Text with neither becomes Never, which fails the whole set; an empty piece keeps
    // the default Condition.
    Condition c;
    if (text.isEmpty()) return c;
    qsizetype i = text.indexOf(QLatin1String(" eq "));
    if (i >= 0) {
        c.kind = Condition::Eq;
        c.left = TContestExpr(text.left(i));
        c.right = TContestExpr(text.mid(i + 4));
        return c;
    }
    i = text.indexOf(QLatin1String(" neq "));
    if (i >= 0) {
        c.kind = Condition::Neq;
        c.left = TContestExpr(text.left(i));
        c.right = TContestExpr(text.mid(i + 5));
        return c;
    }
    c.kind = Condition::Never;
    return c;
}

TContestConditions TContestConditions::One(const QString& condition) {
    TContestConditions c;
    c.conditions_.push_back(ParseOne(condition));
    return c;
}

TContestConditions::TContestConditions(const QString& text) {
    // No text means no conditions, so Holds returns true. Pieces are not trimmed, and "a eq b;"
    // ends in an empty piece.
    if (text.isEmpty()) return;
    for (const QString& piece : text.split(';')) conditions_.push_back(ParseOne(piece));
}

bool TContestConditions::Holds(const ErgRow& row) const {
    // Two scratch strings are used because the left view must stay valid while the right side is
    // evaluated. The views are compared exactly, with case counting.
    QString scratchLeft, scratchRight;
    for (const Condition& c : conditions_) {
        switch (c.kind) {
            case Condition::Empty: break;
            case Condition::Never: return false;
            case Condition::Eq: {
                const QStringView l = c.left.View(row, scratchLeft);
                if (l != c.right.View(row, scratchRight)) return false;
                break;
            }
            case Condition::Neq: {
                const QStringView l = c.left.View(row, scratchLeft);
                if (l == c.right.View(row, scratchRight)) return false;
                break;
            }
        }
    }
    return true;
}

// Only eq and neq evaluate expressions, so only they can raise.
bool TContestConditions::CanRaise() const {
    for (const Condition& c : conditions_)
        if ((c.kind == Condition::Eq || c.kind == Condition::Neq) && (c.left.CanRaise() || c.right.CanRaise())) return true;
    return false;
}

quint32 TContestConditions::Columns() const {
    quint32 bits = 0;
    for (const Condition& c : conditions_) bits |= c.left.Columns() | c.right.Columns();
    return bits;
}

// Parses the text again on every call.
QString MakeValue(const QString& expr, const ErgRow& row) { return TContestExpr(expr).Value(row); }

bool CheckCondition(const QString& condition, const ErgRow& row) { return TContestConditions::One(condition).Holds(row); }

bool CheckConditions(const QString& conditions, const ErgRow& row) { return TContestConditions(conditions).Holds(row); }
