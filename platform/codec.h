#pragma once
// Windows-1252, the 8-bit encoding of every text file the programs write and read.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace platform {

QString FromAnsi(std::string_view bytes);
inline QString FromAnsi(const QByteArray& bytes) { return FromAnsi(std::string_view(bytes.constData(), size_t(bytes.size()))); }
// Characters that Windows-1252 cannot hold become "?".
QByteArray ToAnsi(const QString& text);
// Appends the encoding of text to out (saves an allocation per line on the hot paths).
void AppendAnsi(QByteArray& out, const QString& text);

}  // namespace platform
