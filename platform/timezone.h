#pragma once
// The system's time-zone bias in force now, as the Windows time-zone information gives it:
// minutes of UTC minus local time (-60 in German winter time, -120 in summer time).
#include <optional>

namespace platform {

// Empty when the system cannot tell its time zone.
std::optional<int> TimeZoneBiasMinutes();

// Test-only: fixes the answer (an empty inner value: the call fails); nullopt: the system again.
void SetTimeZoneBiasForTesting(std::optional<std::optional<int>> bias);

}  // namespace platform
