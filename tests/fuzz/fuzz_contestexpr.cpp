// The contest expressions: the parsed tree, its view and the text read afresh at every level
// give the same value or the same error for any text and any row.
#include "app/logic/contestexpr.h"
#include "contest_reference.h"
#include "fuzzutil.h"
#include "platform/codec.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

struct Outcome {
    int kind = 0;  // 0 a value, else the exception
    QString text;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome Capture(F f) {
    Outcome o;
    try {
        o.text = f();
    } catch (const EContestError& e) { o = {1, e.Message()};
    } catch (const platform::EConvertError& e) { o = {2, e.Message()};
    } catch (const platform::EIntOverflow& e) { o = {3, e.Message()};
    } catch (const platform::EDivByZero& e) { o = {4, e.Message()};
    }
    return o;
}

QString Text(FuzzedDataProvider& p, size_t max) {
    const std::string s = p.ConsumeRandomLengthString(max);
    return platform::FromAnsi(std::string_view(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider p(data, size);
    ErgRow row;
    for (int c = 0; c < kErgColumns; ++c) row[size_t(c)] = Text(p, 12);
    const QString expr = Text(p, 2000);
    const TContestExpr tree(expr);
    const Outcome t = Capture([&] { return tree.Value(row); });
    const Outcome r = Capture([&] { return contestref::MakeValue(expr, row); });
    FUZZ_CHECK(t == r);
    // The view gives the same; an expression that cannot raise gives a value.
    QString scratch;
    FUZZ_CHECK(Capture([&] { return tree.View(row, scratch).toString(); }) == t);
    if (!tree.CanRaise()) FUZZ_CHECK(t.kind == 0);
    // Conditions parse and run without any other exception.
    Capture([&] { return QString::number(CheckConditions(expr, row)); });
    return 0;
}
