#include "app/logic/contestexpr.h"
#include "contest_reference.h"

#include "testutil.h"

#include <gtest/gtest.h>
#include <random>

using namespace platform;

namespace {

ErgRow Row(const QString& call = "DL1ABC", const QString& band = "20m", const QString& mode = "CW") {
    ErgRow r;
    r[ecNumber] = "7";
    r[ecBand] = band;
    r[ecMode] = mode;
    r[ecCall] = call;
    r[ecName] = "";
    r[ecPkt] = "2";
    r[ecMlt] = "-3";
    return r;
}

// The outcome of an evaluation: its value, or the exception's kind and message.
struct Outcome {
    bool ok = false;
    QString value;
    std::string kind;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << (o.ok ? "value " : o.kind + " ") << '"' << o.value.toStdString() << '"';
}

template <class F>
Outcome Capture(F f) {
    Outcome o;
    try {
        o.value = f();
        o.ok = true;
    } catch (const EContestError& e) { o.kind = "EContestError"; o.value = e.Message();
    } catch (const EConvertError& e) { o.kind = "EConvertError"; o.value = e.Message();
    } catch (const EIntOverflow& e) { o.kind = "EIntOverflow"; o.value = e.Message();
    } catch (const EDivByZero& e) { o.kind = "EDivByZero"; o.value = e.Message();
    }
    return o;
}

Outcome Tree(const QString& expr, const ErgRow& row) { return Capture([&] { return TContestExpr(expr).Value(row); }); }
Outcome Reference(const QString& expr, const ErgRow& row) { return Capture([&] { return contestref::MakeValue(expr, row); }); }

struct Case {
    const char* expr;
    const char* value;  // nullptr: an error
    const char* kind = nullptr;
};

TEST(ContestExpr, EdgeCasesOfTheLanguage) {
    const Case cases[] = {
        {"2+3*4", "20"}, {"2+(3*4)", "14"}, {"(2+3)*4", "20"}, {"7/2", "3"}, {"8/2*2", "8"},
        {"10-2-3", "5"}, {"(2)+(3)", nullptr, "EContestError"}, {"(2)+3", "5"},
        {"-5", nullptr, "EContestError"}, {"0-5", "-5"}, {"0-7/2", "-3"},
        {"fCall", "DL1ABC"}, {"FCALL", "DL1ABC"}, {"fcall ", "DL1ABC"}, {"  (( fCall ))  ", "DL1ABC"},
        {"copy(fCall,1,2)", "DL"}, {"copy(fCall,0,2)", "DL"}, {"copy(fCall,9,2)", ""},
        {"copy(fCall,3,99)", "1ABC"}, {"copy(fCall,2,0)", ""}, {"COPY(fCall,2,1)", "L"},
        {"pos(\"/\",fCall)", "0"}, {"pos(\"1A\",fCall)", "3"}, {"pos(\"\",fCall)", "0"},
        {"copy(\"a,b\",2,2)", ",b"}, {"pos(\",\",\"x,y\")", "2"}, {"length(fName)", "0"},
        {"length(fCall)+1", "7"}, {"length(1,5)", "3"}, {"pos(\"a\",\"ba\")xyz", "2"},
        {"\"CW\"", "CW"}, {"\"FSK-R\"", "FSK-R"}, {"\"\"", ""}, {"\"", ""},
        {"1,5", "1,5"}, {"1,5+1", nullptr, "EConvertError"}, {"PKT*2", "4"}, {"MLT", "-3"},
        {"xyz", nullptr, "EContestError"}, {"", nullptr, "EContestError"}, {"()", nullptr, "EContestError"},
        {"2)", nullptr, "EContestError"}, {"(2", nullptr, "EContestError"},
        {"pos(a,b,c)", nullptr, "EContestError"}, {"copy(fCall,1,2,3)", nullptr, "EContestError"},
        {"pos(fCall)", nullptr, "EContestError"}, {"copy(fCall,\"x\",1)", nullptr, "EConvertError"},
        {"2147483647+1", nullptr, "EIntOverflow"}, {"0-2147483647-1", "-2147483648"},
        {"0-2147483647-1/(0-1)", nullptr, "EIntOverflow"}, {"1/0", nullptr, "EDivByZero"},
        {"65536*32768", nullptr, "EIntOverflow"}, {"fCall+1", nullptr, "EConvertError"},
        {"pos(\"DL\",copy(fCall,1,3))*10", "10"},
    };
    const ErgRow row = Row();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const Outcome got = Tree(QString::fromUtf8(c.expr), row);
        if (c.value) {
            EXPECT_TRUE(got.ok) << got.value.toStdString();
            EXPECT_EQ(got.value, QString::fromUtf8(c.value));
        } else {
            EXPECT_FALSE(got.ok);
            EXPECT_EQ(got.kind, c.kind);
        }
        EXPECT_EQ(got, Reference(QString::fromUtf8(c.expr), row));
    }
}

TEST(ContestExpr, UnknownNameNamesItInTheProgramsMessage) {
    const Outcome o = Tree("xyz", Row());
    EXPECT_EQ(o.value, "In LAYER III von MakeValue konnte folgende Variable nicht verarbeitet werden: xyz");
    // The operand that fails first is reported: the left side is evaluated before the right.
    EXPECT_EQ(Tree("abc+1/0", Row()).value, QString::fromLatin1(kLayerIIIMessage) + "abc");
}

TEST(ContestExpr, DepthBeyond255IsAnError) {
    const QString ok = QString(255, '(') + "1" + QString(255, ')');
    EXPECT_EQ(Tree(ok + "+1", Row()).value, "2");
    const QString deep = "1+" + QString(256, '(') + "1" + QString(256, ')') + "+1";
    EXPECT_EQ(Tree(deep, Row()).kind, "EContestError");
    EXPECT_EQ(Tree(deep, Row()), Reference(deep, Row()));
}

// An operand, a place of copy( and a quoted number read decimal text only: a sign and the
// digits 0 to 9. The "$" and "0x" forms the platform's integer reading takes are no numbers
// here, and a blank around the digits makes the text no number either.
TEST(ContestExpr, OperandsAreDecimalTextOnly) {
    const struct { const char* cell; const char* plus0; } cases[] = {
        {"10", "10"}, {"-10", "-10"}, {"+10", "10"}, {"007", "7"}, {"0", "0"},
        {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"}, {"00000000000000000012", "12"},
        {"$10", nullptr}, {"0x10", nullptr}, {"0X1a", nullptr}, {"-$10", nullptr}, {" 10", nullptr},
        {"10 ", nullptr}, {"\t10", nullptr}, {"", nullptr}, {"-", nullptr}, {"+-1", nullptr},
        {"2147483648", nullptr}, {"-2147483649", nullptr}, {"1,0", nullptr}, {"1e3", nullptr},
        {"\u0661\u0660", nullptr} /* Arabic-Indic digits */,
    };
    for (const auto& c : cases) {
        ErgRow row = Row();
        row[ecRstTx] = QString::fromUtf8(c.cell);
        SCOPED_TRACE(c.cell);
        const Outcome got = Tree("fRstTx+0", row);
        if (c.plus0) {
            EXPECT_EQ(got, (Outcome{true, c.plus0, ""}));
        } else {
            EXPECT_EQ(got.kind, "EConvertError");
            EXPECT_EQ(got.value, QString("'%1' ist kein g\u00fcltiger Integerwert").arg(row[ecRstTx]));
        }
        EXPECT_EQ(got, Reference("fRstTx+0", row));
        EXPECT_EQ(Tree("copy(fCall,fRstTx,2)", row).ok, c.plus0 != nullptr);
    }
    EXPECT_EQ(Tree("copy(fCall,\"$1\",2)", Row()).kind, "EConvertError");
    EXPECT_EQ(Tree("copy(fCall,1,\"0x2\")", Row()).kind, "EConvertError");
    EXPECT_EQ(Tree("\"$10\"+0", Row()).kind, "EConvertError");
    EXPECT_EQ(Tree("\"+10\"*2", Row()).value, "20");
    EXPECT_EQ(Tree("\"$10\"", Row()).value, "$10");  // as a text it stays what it is
}

// Long texts parse in one pass over them, and deep nesting stays within the limit of 255
// brackets, so no text can exhaust the stack.
TEST(ContestExpr, LongChainsAndDeepNesting) {
    EXPECT_EQ(Tree(QString("1+").repeated(200000) + "1", Row()).value, "200001");
    EXPECT_EQ(Tree(QString("2*").repeated(30) + "1-" + QString("1-").repeated(100000) + "0", Row()).value,
              QString::number((1 << 30) - 100000));
    EXPECT_EQ(Tree(QString(200000, '(') + "fCall" + QString(200000, ')'), Row()).value, "DL1ABC");
    EXPECT_EQ(Tree(QString(100000, '(') + "1" + QString("+1)").repeated(100000), Row()).value, "100001");
    const QString length255 = QString("length(").repeated(255) + "fCall" + QString(255, ')');
    EXPECT_EQ(Tree(length255, Row()).value, "1");
    const QString length256 = QString("length(").repeated(256) + "fCall" + QString(256, ')');
    EXPECT_EQ(Tree(length256, Row()).kind, "EContestError");
    EXPECT_EQ(Tree(length256, Row()), Reference(length256, Row()));
    // Nesting that the quotes hide from the backward scan is counted when its own text is read.
    const QString hidden = QString("copy(").repeated(2000) + "\"\"" + QString(",1,1)").repeated(2000) + "\"";
    EXPECT_EQ(Tree(hidden, Row()).kind, "EContestError");
    // Many operands, each nested to the limit: long and deep at once.
    const QString deep = QString(255, '(') + "1" + QString(255, ')');
    EXPECT_EQ(Tree("0" + QString("+" + deep).repeated(500), Row()).value, "500");
}

TEST(ContestExpr, HelpersAndVariableNames) {
    EXPECT_EQ(ErgFieldIndex("fNumber"), 0);
    EXPECT_EQ(ErgFieldIndex("fgrddistance"), 14);
    EXPECT_EQ(ErgFieldIndex("Mlt"), 18);
    EXPECT_EQ(ErgFieldIndex(" fCall"), -1);  // not trimmed here
    EXPECT_EQ(StripBrackets(" ( (a) ) "), "a");
    EXPECT_EQ(StripBrackets("(a)+(b)"), "a)+(b");
    EXPECT_TRUE(IsNumber("0,25"));
    EXPECT_FALSE(IsNumber("0.25"));
    EXPECT_FALSE(IsNumber(""));
    EXPECT_EQ(ErgHeadings().size(), kErgColumns);
}

TEST(ContestExpr, Conditions) {
    ErgRow r = Row("DL1ABC", "20m", "CW");
    EXPECT_TRUE(CheckCondition("fBand eq \"20m\"", r));
    EXPECT_FALSE(CheckCondition("fBand eq \"20M\"", r));
    EXPECT_FALSE(CheckCondition("fBand EQ \"20m\"", r));
    EXPECT_TRUE(CheckCondition("", r));
    EXPECT_FALSE(CheckCondition(" ", r));
    EXPECT_TRUE(CheckCondition("fDok eq \"\"", r));
    EXPECT_TRUE(CheckConditions("fMode eq \"CW\";fBand neq \"80m\"", r));
    EXPECT_TRUE(CheckConditions("fMode eq \"CW\";fBand neq \"80m\";", r));  // empty piece holds
    EXPECT_FALSE(CheckConditions("fMode eq \"CW\";fBand neq \"20m\"", r));
    EXPECT_FALSE(CheckConditions("fBand eq \"20m\";fMode eq \"CW\";fCall eq \"x\"", Row("X", "80m")));
    // The first failing condition ends the test: the broken one after it is not evaluated.
    EXPECT_FALSE(CheckConditions("fBand eq \"80m\";xyz eq 1", r));
    EXPECT_THROW(CheckConditions("fBand eq \"20m\";xyz eq 1", r), EContestError);
    // Quotes do not protect a ";".
    EXPECT_THROW(CheckConditions("fCall eq \"a;b\"", r), EContestError);
    EXPECT_FALSE(CheckCondition("fCall eq \"a;b\"", r));
}

// Random texts from the language's own pieces: the tree and the reference agree on all of them.
// What the evaluation in passes asks of an expression: whether some row can make it raise,
// which columns it reads, and its value as a view.
TEST(ContestExpr, CanRaiseColumnsAndView) {
    struct Case { const char* text; bool raises; quint32 columns; };
    const Case cases[] = {
        {"fCall", false, 1u << ecCall},
        {"\"x\"", false, 0},
        {"17", false, 0},
        {"copy(fCall,1,3)", false, 1u << ecCall},
        {"copy(fCall,fRstTx,3)", true, (1u << ecCall) | (1u << ecRstTx)},
        {"pos(\"L\",fCall)", false, 1u << ecCall},
        {"length(fName)", false, 1u << ecName},
        {"PKT", false, 1u << ecPkt},
        {"fRstTx+1", true, 1u << ecRstTx},
        {"xyz", true, 0},
        {"", true, 0},
        {"copy(fCall,1)", true, 1u << ecCall},  // the missing count is empty
    };
    ErgRow row = Row("DL1ABC", "20m", "CW");
    row[ecName] = "Hans";
    for (const Case& c : cases) {
        const TContestExpr e{QString(c.text)};
        EXPECT_EQ(e.CanRaise(), c.raises) << c.text;
        EXPECT_EQ(e.Columns(), c.columns) << c.text;
        if (c.raises) continue;
        QString scratch;
        EXPECT_EQ(e.View(row, scratch).toString(), e.Value(row)) << c.text;
    }
    int v = 0;
    EXPECT_TRUE(TContestExpr("12").IsIntConstant(v));
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(TContestExpr("-12").IsIntConstant(v));  // an operator with an empty operand
    EXPECT_FALSE(TContestExpr("fCall").IsIntConstant(v));
}

TEST(ContestExpr, TreeMatchesReadingTheTextEveryTime) {
    const char* pieces[] = {"1", "2", "0", "7", "1,5", "fCall", "fBand", "PKT", "MLT", "fName", "xyz", "+", "-",
                            "*", "/", "(", ")", "\"", ",", " ", "pos(", "copy(", "length(", "\"20m\"",
                            "2147483647", "$10", "fnumber"};
    std::mt19937 rng(4711);
    const ErgRow rows[] = {Row(), Row("OE/DL1ABC/P", "80m", "SSB"), Row("123", "", "")};
    int values = 0;
    for (int i = 0; i < 20000; ++i) {
        QString expr;
        const int len = 1 + int(rng() % 12);
        for (int k = 0; k < len; ++k) expr += QString::fromLatin1(pieces[rng() % std::size(pieces)]);
        const TContestExpr tree(expr);
        for (const ErgRow& row : rows) {
            const Outcome t = Capture([&] { return tree.Value(row); });
            ASSERT_EQ(t, Reference(expr, row)) << expr.toStdString();
            values += t.ok;
        }
    }
    EXPECT_GT(values, 2000);  // the cases are not all errors
}

}  // namespace
