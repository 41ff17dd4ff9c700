/*
 * Maps call-book error codes to the index of their interface text, and appends a line to a
 * comments text.
 */
#include "callbooklookup.h"

namespace kivo {

int CallBookErrorText(int errorCode) {
    switch (errorCode) {
    case -5: return 15;
    case -4: return 16;
    case -3: return 17;
    case -2: return 18;
    case 2: return 20;
    case 3: return 21;
    case 5: return 22;
    case 1101: return 23;
    case 32000: return 24;
    // Unlisted codes, 0 included, give 25.
    default: return 25;
    }
}

QString AppendLine(const QString& text, const QString& line) {
    if (text.isEmpty() || text.endsWith('\n')) return text + line;
    return text + '\n' + line;
}

}  // namespace kivo
