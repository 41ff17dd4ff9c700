#include "timezone.h"

#include <QDateTime>
#include <QTimeZone>

namespace platform {
namespace {
std::optional<std::optional<int>>& TestBias() {
    static std::optional<std::optional<int>> bias;
    return bias;
}
}  // namespace

std::optional<int> TimeZoneBiasMinutes() {
    if (TestBias()) return *TestBias();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) return std::nullopt;
    // offsetFromUtc is local minus UTC in seconds, daylight saving included.
    return -zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) / 60;
}

void SetTimeZoneBiasForTesting(std::optional<std::optional<int>> bias) { TestBias() = bias; }

}  // namespace platform
