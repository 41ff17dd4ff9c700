#pragma once
// Windows-1252, the 8-bit encoding of every text file the programs write and read.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace platform {

QString FromAnsi(std::string_view bytes);
inline QString FromAnsi(const QByteArray& bytes) { return FromAnsi(std::string_view(bytes.constData(), size_t(bytes.size()))); }
// The same into text, reusing its storage where it is text's own and about the size (the
// readers of a log fill the same record line after line).
void AssignAnsi(QString& text, std::string_view bytes);

char AnsiCharOutsideLatin1(char16_t c);
// The Windows-1252 byte of one character; "?" where the code page has none.
inline char AnsiChar(char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? char(c) : AnsiCharOutsideLatin1(c); }
// Characters that Windows-1252 cannot hold become "?".
QByteArray ToAnsi(const QString& text);
// Appends the encoding of text to out (saves an allocation per line on the hot paths).
void AppendAnsi(QByteArray& out, const QString& text);

}  // namespace platform
