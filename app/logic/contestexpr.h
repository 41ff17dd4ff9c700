#pragma once
// The contest rule expressions: every value is a text, arithmetic works on 32-bit integers and
// gives decimal text back, a variable is a cell of the QSO's row of the contest result table.
//
// An expression text is parsed once into a tree (TContestExpr) that evaluates to exactly what
// reading the text afresh for every row gives, with the same errors in the same order: the
// parse decides everything that depends on the text alone (where it splits, which function,
// which variable, which text is malformed), and an error the text holds is kept in the tree
// and raised only when evaluation reaches it. Parsing works on views of the text, so a long
// chain of operators or brackets costs time in proportion to its length.
#include "platform/exceptions.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

// The columns of the result table, which are the variables of the expressions.
enum ErgColumn {
    ecNumber = 0, ecDate, ecUtc, ecBand, ecMode, ecCall, ecRstTx, ecRstRx, ecDok, ecName, ecQth,
    ecLocator, ecComments, ecDistance, ecGrdDistance, ecPrefix, ecContinent, ecPkt, ecMlt,
};
constexpr int kErgColumns = 19;
using ErgRow = std::array<QString, kErgColumns>;

// "fNumber" .. "fContinent", "PKT", "MLT": the headings of the result table.
const QStringList& ErgHeadings();

// The column of a variable name (any case, not trimmed); -1 for any other text.
int ErgFieldIndex(const QString& name);
// Blanks and control characters off both ends, then outer "(" ")" pairs off, unpaired.
QString StripBrackets(const QString& text);
// The text reads as a number in the regional format (decimal comma); never raises.
bool IsNumber(const QString& text);

// The program's own errors of an expression (an empty operand, an unmatched bracket, too many
// arguments, a name that is no variable).
class EContestError : public platform::Exception { using Exception::Exception; };

extern const char* const kLayerIIIMessage;  // followed by the text that is no variable

class TContestExpr {
public:
    TContestExpr() = default;
    explicit TContestExpr(const QString& text);
    // The value for one row; raises the expression's error.
    QString Value(const ErgRow& row) const;
    // The same value as a view: of the row's cell, of the expression's own text, or of scratch,
    // which it may fill. Copies nothing for a variable, a text or a copy( of them.
    QStringView View(const ErgRow& row, QString& scratch) const;
    // False where no row can make it raise: no kept error, no text read as a number, no
    // arithmetic. Such an expression may be evaluated for any row in any order.
    bool CanRaise() const;
    // The columns its variables read, as bits (1 << column).
    quint32 Columns() const;
    // True, with the number, for a decimal text that is the whole expression.
    bool IsIntConstant(int& value) const;

    // One node: a kept error, a fixed text, a variable, a chain of operators of equal rank
    // (first operand, then each operator with its right operand), or a function.
    struct Node {
        enum Kind : unsigned char { Error, Text, Var, Chain, Pos, Copy, Length } kind = Error;
        unsigned char errorType = 0;  // Error: which exception
        bool hasInt = false;          // Text: it reads as an integer
        int intValue = 0;
        int column = -1;              // Var
        QString text;                 // Text: the value; Error: the message
        std::vector<int> kids;        // Chain: operands; functions: arguments in order
        QString ops;                  // Chain: ops[i] stands between kids[i] and kids[i + 1]
    };

private:
    int Parse(QStringView text);
    int ParseSingle(QStringView t);
    int Add(Node node);
    QString Eval(int n, const ErgRow& row) const;
    QStringView ViewOf(int n, const ErgRow& row, QString& scratch) const;
    int IntOf(int n, const ErgRow& row) const;
    bool NodeCanRaise(int n) const;

    std::vector<Node> nodes_;
    int root_ = -1;
};

// A list of conditions "A eq B" / "A neq B" separated by ";", parsed once.
class TContestConditions {
public:
    TContestConditions() = default;
    explicit TContestConditions(const QString& text);
    // One condition, the whole text, ";" included.
    static TContestConditions One(const QString& condition);
    // All hold; the first that fails ends the test, later ones are not evaluated.
    bool Holds(const ErgRow& row) const;
    bool CanRaise() const;  // as TContestExpr::CanRaise, for any of them
    quint32 Columns() const;

private:
    struct Condition {
        enum Kind { Empty, Eq, Neq, Never } kind = Empty;
        TContestExpr left, right;
    };
    static Condition ParseOne(const QString& text);
    std::vector<Condition> conditions_;
};

// The same operations on the text, for a single use.
QString MakeValue(const QString& expr, const ErgRow& row);
bool CheckCondition(const QString& condition, const ErgRow& row);
bool CheckConditions(const QString& conditions, const ErgRow& row);

// The error messages, shared with anything that must raise exactly the same.
namespace contestexpr {
[[noreturn]] void RaiseEmpty();
[[noreturn]] void RaiseUnmatched(const QString& text);
[[noreturn]] void RaiseTooDeep(const QString& text);
[[noreturn]] void RaiseTooManyArguments(const QString& function, const QString& text);
[[noreturn]] void RaiseUnknown(const QString& text);
[[noreturn]] void RaiseOverflow(qint64 l, QChar op, qint64 r);
[[noreturn]] void RaiseDivByZero(qint64 l);
// L op R in 32 bits, raising on overflow and division by zero; division truncates to zero.
int Apply(QChar op, int l, int r);
// copy( on the values, Start below 1 counting as 1.
QString Copy(const QString& s, int start, int count);
QString Pos(const QString& needle, const QString& haystack);
bool IsOperator(QChar c);
// Delphi's Trim: characters up to the blank off both ends.
QString TrimControl(const QString& text);
QStringView TrimControl(QStringView text);
// An operand, a copy( place, a rule's value, points and multipliers are decimal text: an
// optional sign and the digits 0 to 9, nothing else (no blanks, no "$" or "0x" forms), within
// 32 bits. ToInt raises EConvertError naming the text.
bool TryDecimal(QStringView text, int& out);
int ToInt(const QString& text);
[[noreturn]] void RaiseNotInteger(const QString& text);
}  // namespace contestexpr
