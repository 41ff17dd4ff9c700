#include "codec.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t DecodeByte(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b; }

}  // namespace

char AnsiCharOutsideLatin1(char16_t c) {
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return char(0x80 + i);
    return '?';
}

QString FromAnsi(std::string_view bytes) {
    if (bytes.empty()) return QString();
    // Outside 0x80..0x9F the code page is Latin-1, which Qt converts fastest.
    bool latin1 = true;
    for (unsigned char b : bytes)
        if (b >= 0x80 && b < 0xA0) { latin1 = false; break; }
    if (latin1) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (unsigned char b : bytes) *d++ = QChar(DecodeByte(b));
    return out;
}

void AssignAnsi(QString& text, std::string_view bytes) {
    const qsizetype n = qsizetype(bytes.size());
    // A buffer much larger than the text is not kept: a copy of the record would hold it.
    const bool reuse = text.isDetached() && text.capacity() <= 2 * n + 64;
    if (n == 0) {
        if (reuse) text.resize(0);
        else text.clear();
        return;
    }
    if (reuse) text.resize(n);
    else text = QString(n, Qt::Uninitialized);
    QChar* d = text.data();
    for (unsigned char b : bytes) *d++ = QChar(DecodeByte(b));
}

void AppendAnsi(QByteArray& out, const QString& text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* d = out.data() + start;
    for (QChar c : text) *d++ = AnsiChar(c.unicode());
}

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    AppendAnsi(out, text);
    return out;
}

}  // namespace platform
