#include "AdifTokens.h"

#include "platform/codec.h"

#include <array>
#include <cstring>

namespace adif {
namespace {

// What each byte is to the reader, looked up once per byte on the hot paths.
enum : unsigned char { kLetter = 1, kDigit = 2, kUnderscore = 4, kSpecEnd = 8 /* : > < */ };
constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = t[size_t(c + 32)] = kLetter;
    for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = kDigit;
    t['_'] = kUnderscore;
    t[':'] = t['>'] = t['<'] = kSpecEnd;
    return t;
}();
inline unsigned char ClassOf(char c) { return kClass[uchar(c)]; }
inline bool IsAsciiLetter(char c) { return ClassOf(c) & kLetter; }
inline bool IsDigit(char c) { return ClassOf(c) & kDigit; }

inline TMarker MarkerOf(const char* name, qsizetype len) {
    if (len != 3) return TMarker::None;
    const char a = char(name[0] & ~0x20), b = char(name[1] & ~0x20), c = char(name[2] & ~0x20);
    if (a != 'E' || b != 'O') return TMarker::None;
    return c == 'R' ? TMarker::Eor : c == 'H' ? TMarker::Eoh : TMarker::None;
}

// One data specifier: "<" name [":" length [":" type]] ">".
struct Spec {
    qsizetype nameFrom = 0, nameTo = 0;
    qint64 length = -1;          // -1: none or unreadable
    qsizetype valueFrom = 0;     // just after ">"
    TMarker marker = TMarker::None;
    bool wellFormed = false;     // <NAME:LEN> or <NAME:LEN:T>, or <EOR> / <EOH>
};

// Parses the specifier that the "<" at p opens; false when there is none (no ">" before the
// next "<" or the end, or an empty name). ranOut: false because the data ended first.
[[gnu::always_inline]] inline bool ParseSpec(const char* d, qsizetype n, qsizetype p, Spec& s, bool& ranOut) {
    qsizetype q = p + 1;
    s.nameFrom = q;
    bool plainName = true;
    for (unsigned char k; q < n && !((k = ClassOf(d[q])) & kSpecEnd); ++q)
        if (k == 0) plainName = false;
    ranOut = q >= n;
    if (q >= n || d[q] == '<' || q == s.nameFrom) return false;
    s.nameTo = q;
    s.length = -1;
    s.marker = MarkerOf(d + s.nameFrom, s.nameTo - s.nameFrom);
    if (d[q] == '>') {
        s.valueFrom = q + 1;
        s.wellFormed = s.marker != TMarker::None;
        return true;
    }
    ++q;  // ':'
    const qsizetype digitsFrom = q;
    qint64 len = 0;
    while (q < n && IsDigit(d[q])) {
        if (len < kLongestLength) len = len * 10 + (d[q] - '0');
        ++q;
    }
    bool lengthOk = q > digitsFrom && q < n && (d[q] == '>' || d[q] == ':');
    bool typeOk = true;
    if (q < n && d[q] == ':') {
        ++q;
        while (q < n && IsAsciiLetter(d[q])) ++q;
    }
    while (q < n && d[q] != '>' && d[q] != '<') { typeOk = false; ++q; }
    ranOut = q >= n;
    if (q >= n || d[q] == '<') return false;
    s.valueFrom = q + 1;
    if (lengthOk) s.length = len;
    s.wellFormed = lengthOk && typeOk && plainName;
    return true;
}

// A value whose length was counted right ends where a word ends: at a blank, a line end, a
// "<" or the end of the data.
inline bool EndsAWord(const char* d, qsizetype n, qsizetype at) { return at >= n || IsBlank(d[at]) || d[at] == '<'; }

// Where `count` UTF-8 characters from `from` end (at most the end of the data).
qsizetype AfterCharacters(const char* d, qsizetype n, qsizetype from, qint64 count) {
    qsizetype q = from;
    for (qint64 c = 0; c < count && q < n; ++c) {
        const uchar b = uchar(d[q]);
        q += b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    return qMin(q, n);
}

// The first "<" of the n bytes at d, or null. Values and the gaps between items are mostly a
// few bytes long: those are looked at directly.
inline const void* FindLt(const char* d, qsizetype n) {
    const qsizetype direct = n < 16 ? n : 16;
    for (qsizetype i = 0; i < direct; ++i)
        if (d[i] == '<') return d + i;
    return n > direct ? std::memchr(d + direct, '<', size_t(n - direct)) : nullptr;
}

bool WellFormedAt(const char* d, qsizetype n, qsizetype p, bool& ranOut) {
    Spec s;
    return ParseSpec(d, n, p, s, ranOut) && s.wellFormed;
}

}  // namespace

TStep TTokenizer::Next(const char* d, qsizetype n, qsizetype& pos, bool final, bool utf8, TItem& item) {
    while (pos < n) {
        const void* lt = FindLt(d + pos, n - pos);
        if (!lt) {
            if (!final) return TStep::More;
            pos = n;
            break;
        }
        const qsizetype p = static_cast<const char*>(lt) - d;
        Spec s;
        bool ranOut = false;
        if (!ParseSpec(d, n, p, s, ranOut)) {
            if (ranOut && !final) return TStep::More;
            if (ranOut && unclosedAt_ < 0) unclosedAt_ = p;
            pos = p + 1;
            continue;
        }
        item.nameFrom = s.nameFrom;
        item.nameTo = s.nameTo;
        item.length = s.length;
        item.marker = s.marker;
        item.pastEnd = s.length > n - s.valueFrom;
        if (s.marker != TMarker::None) {
            pos = item.valueFrom = item.valueTo = s.valueFrom;
            return TStep::Item;
        }
        // The value: by its declared length, unless that would run into the next specifier.
        qsizetype end;
        bool fallback = false;
        if (s.length >= 0) {
            // The byte after the value tells whether it ends a word.
            if (!final && s.length >= n - s.valueFrom) return TStep::More;
            end = s.valueFrom + qsizetype(qMin<qint64>(s.length, n - s.valueFrom));
            // UTF-8 whose writer counted characters: the length, read as bytes, stops inside a
            // word, and read as characters it ends one. Read it as characters then.
            if (utf8 && !EndsAWord(d, n, end)) {
                const qsizetype chars = AfterCharacters(d, n, s.valueFrom, s.length);
                if (chars >= n && !final) return TStep::More;
                if (EndsAWord(d, n, chars)) end = chars;
            }
            for (qsizetype q = s.valueFrom; q < end;) {
                const void* next = FindLt(d + q, end - q);
                if (!next) break;
                const qsizetype at = static_cast<const char*>(next) - d;
                bool specRanOut = false;
                if (WellFormedAt(d, n, at, specRanOut)) { end = at; fallback = true; break; }
                if (specRanOut && !final) return TStep::More;
                q = at + 1;
            }
        } else {
            const void* next = std::memchr(d + s.valueFrom, '<', size_t(n - s.valueFrom));
            if (!next && !final) return TStep::More;
            end = next ? static_cast<const char*>(next) - d : n;
            fallback = true;
        }
        pos = end;
        // The line break and blanks that end the data are never part of a value, also where a
        // declared length runs past them; without a usable length, the blanks and line breaks
        // before the next specifier are separators.
        if (fallback || end == n)
            while (end > s.valueFrom && IsBlank(d[end - 1])) --end;
        item.valueFrom = s.valueFrom;
        item.valueTo = end;
        return TStep::Item;
    }
    return final ? TStep::End : TStep::More;
}

bool IsValidUtf8(const char* data, qsizetype n, bool& nonAscii) {
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    nonAscii = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = d[i];
        if (c < 0x80) { ++i; continue; }
        nonAscii = true;
        int extra;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else return false;
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((d[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d[i + k] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool DataIsUtf8(const char* d, qsizetype n) {
    bool nonAscii = false;
    return IsValidUtf8(d, n, nonAscii) && nonAscii;
}

QString Decode(const char* d, qsizetype n, bool utf8) {
    return utf8 ? QString::fromUtf8(d, n) : platform::FromAnsi(std::string_view(d, size_t(n)));
}

qsizetype ByteOrderMark(const char* d, qsizetype n) {
    return n >= 3 && std::memcmp(d, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

bool StartsWithHeader(const char* d, qsizetype n) {
    qsizetype i = 0;
    while (i < n && IsBlank(d[i])) ++i;
    return i < n && d[i] != '<';
}

}  // namespace adif
