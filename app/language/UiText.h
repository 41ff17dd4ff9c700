#pragma once
// The 99 run-time texts of the logbook (message boxes, prompts, dialog titles and filters,
// composed labels). They have no built-in wording: every entry is empty until the first
// language file is loaded, and only the loader writes them.
#include <QString>
#include <array>

constexpr int kUiTextCount = 99;
const std::array<QString, kUiTextCount>& UiText();

namespace language {
// For the loader only.
std::array<QString, kUiTextCount>& MutableUiText();
}  // namespace language
