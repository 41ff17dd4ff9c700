#pragma once
// The texts the language file has no line for (the newer windows, the toolkit's boxes, messages):
// German, or English when the English language is loaded. Always German first, English second.
#include <QString>

namespace platform {

// Whether the English language is loaded: the toolkit's language is "en" (SetToolkitLanguage).
bool EnglishLoaded();

// The German or the English text, as the loaded language asks; literals are UTF-8 or UTF-16.
QString Tr(const char* de, const char* en);
QString Tr(const char16_t* de, const char16_t* en);
// The same for code that is told its language (logic without a window, tested in both).
QString Tr(bool english, const char* de, const char* en);

}  // namespace platform
