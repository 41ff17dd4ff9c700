/*
 * Turns the bytes of a language file into exactly kLineCount strings and splits list lines into
 * items.
 */
#include "LanguageFile.h"

#include "platform/codec.h"
#include "platform/fileio.h"

namespace language {

QStringList ParseLanguageLines(const QByteArray& bytes) {
    // The first Ctrl+Z ends the text; with none the whole array is read.
    qsizetype end = bytes.indexOf('\x1a');
    if (end < 0) end = bytes.size();
    QStringList lines;
    lines.reserve(kLineCount);
    qsizetype pos = 0;
    while (lines.size() < kLineCount && pos < end) {
        qsizetype lf = bytes.indexOf('\n', pos);
        // A line feed beyond the Ctrl+Z is clamped to it, so the last line stops at the end
        // marker.
        if (lf < 0 || lf > end) lf = end;
        qsizetype stop = lf;
        if (stop > pos && bytes[stop - 1] == '\r') --stop;
        QString line = platform::FromAnsi(std::string_view(bytes.constData() + pos, size_t(stop - pos)));
        // Decoding comes first, so the marker is matched in the decoded text.
        line.replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
        lines << line;
        pos = lf + 1;
    }
    while (lines.size() < kLineCount) lines << QString();
    return lines;
}

QStringList ReadLanguageFile(const QString& path) {
    return ParseLanguageLines(platform::ReadWholeFile(path));
}

QStringList SplitItems(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    // Only one break is chopped: "a\r\nb\r\n" gives ["a", "b"], while "a\n\n" gives ["a", ""].
    if (t.endsWith('\n')) t.chop(1);
    return t.split('\n');
}

}  // namespace language
