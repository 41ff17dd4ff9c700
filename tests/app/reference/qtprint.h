/*
 * Gives GoogleTest printers for QString, QChar and QStringList, so a failed check shows the text
 * in quotes, a character as U+ and hex, and list items joined by "|".
 */
#pragma once
// Readable Qt values in failure messages of GoogleTest.
#include <QChar>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QChar& c, std::ostream* os) { *os << "U+" << std::hex << int(c.unicode()) << std::dec; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }
