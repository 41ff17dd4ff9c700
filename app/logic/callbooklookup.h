#pragma once
// What the call-book command takes from an answer into the entry mask, and which interface
// text names an error code.
#include <QString>

namespace kivo {

// The seven boxes of the option page "RAC", in the order of their keys.
struct TCallBookChoice {
    bool Name = false, Vorname = false, Adresse = false, Licence = false, Comment = false, FaxNr = false,
         EMail = false;
};

// The UiText index of the message for a call-book error code (never 0).
int CallBookErrorText(int errorCode);

// The comments text with line as a new last line: an empty text becomes the line, a text
// whose last line is complete (ends in a line break) gets it without a further break.
QString AppendLine(const QString& text, const QString& line);

}  // namespace kivo
