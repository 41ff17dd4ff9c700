#pragma once
// The 99 run-time texts of message boxes, prompts and composed captions. Empty until the
// language file is applied; readers take an entry at the moment they compose their text.
#include <QString>
#include <array>

constexpr int kUiTextCount = 99;
std::array<QString, kUiTextCount>& UiText();
