#include "codec.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return char(0x80 + i);
    return '?';
}

}  // namespace

QString FromAnsi(std::string_view bytes) {
    if (bytes.empty()) return QString();
    // Outside 0x80..0x9F the code page is Latin-1, which Qt converts fastest.
    bool latin1 = true;
    for (unsigned char b : bytes)
        if (b >= 0x80 && b < 0xA0) { latin1 = false; break; }
    if (latin1) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (unsigned char b : bytes) *d++ = QChar(char16_t(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b));
    return out;
}

void AppendAnsi(QByteArray& out, const QString& text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* d = out.data() + start;
    for (QChar c : text) *d++ = EncodeChar(c.unicode());
}

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    AppendAnsi(out, text);
    return out;
}

}  // namespace platform
