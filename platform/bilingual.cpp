/*
 * Picks between the two literals of a pair by whether the toolkit language is "en"; any other
 * code, "de" included, gives German.
 */
#include "bilingual.h"

#include "application.h"

namespace platform {

bool EnglishLoaded() { return ToolkitLanguage() == QLatin1String("en"); }

QString Tr(const char* de, const char* en) { return Tr(EnglishLoaded(), de, en); }

QString Tr(const char16_t* de, const char16_t* en) { return QString::fromUtf16(EnglishLoaded() ? en : de); }

QString Tr(bool english, const char* de, const char* en) { return QString::fromUtf8(english ? en : de); }

}  // namespace platform
