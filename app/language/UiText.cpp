/*
 * One function-local static array holds the run-time texts; UiText hands it out read-only.
 */
#include "UiText.h"

namespace language {
std::array<QString, kUiTextCount>& MutableUiText() {
    static std::array<QString, kUiTextCount> texts;
    return texts;
}
}  // namespace language

const std::array<QString, kUiTextCount>& UiText() { return language::MutableUiText(); }
