#pragma once
// Reading a language file: Windows-1252 text, one entry per line.
#include "LanguageTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace language {

// The first kLineCount lines of the file's bytes, always exactly kLineCount entries.
// A line ends at a line feed (a carriage return before it is dropped); a character 26
// (Ctrl+Z) ends the file; lines the file lacks are empty; lines after the last are ignored.
// Every "#13#10" becomes a carriage return and line feed; "#13" or "#10" alone stays.
QStringList ParseLanguageLines(const QByteArray& bytes);

// The same for a file; EInOutError naming the file when it cannot be opened or read.
QStringList ReadLanguageFile(const QString& path);

// The items of a list line: the text split at its line breaks; a break at the very end
// makes no empty last item, and an empty text has no items.
QStringList SplitItems(const QString& text);

}  // namespace language
