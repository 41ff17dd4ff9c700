// Fuzz target: the daylight-saving rule reader of the DXCC information window. The input is
// rule A, time A, rule B and time B of a DXCC.csv line (Windows-1252), separated by newlines;
// the only failure a rule may give is the conversion error.
#include "app/reference/DstRules.h"
#include "app/reference/DxccAccess.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), size));
    const QStringList parts = text.split('\n');
    TDxccInfo info;
    info.DstRuleA = parts.value(0);
    info.DstTimeA = parts.value(1);
    info.DstRuleB = parts.value(2);
    info.DstTimeB = parts.value(3);
    info.UtcOffset = 1;
    info.DstOffset = 1;
    const int year = 1900 + int(size % 250);
    try {
        dst::EvaluateRule(info.DstRuleA, info.DstTimeA, year);
    } catch (const platform::EConvertError&) {
    }
    try {
        dst::EntityLocalTime(info, 46000.5, year);
    } catch (const platform::EConvertError&) {
    }
    return 0;
}
