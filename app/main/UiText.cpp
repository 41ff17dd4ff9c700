/*
 * One shared array of run-time texts, built on first call.
 */
#include "UiText.h"

std::array<QString, kUiTextCount>& UiText() {
    static std::array<QString, kUiTextCount> texts;
    return texts;
}
