#pragma once
// The one reading of ADIF's data items that every ADIF reader of the program shares (the
// converter's import, the LoTW/eQSL confirmations, the WSJT-X link's logged ADIF): where an
// item's name, declared length and value lie in the bytes, how the bytes are decoded, and the
// limits. What a reader makes of the items (its tags, its header, its records) is its own.
#include <QString>
#include <QtGlobal>

namespace adif {

// A declared length is read up to this much; longer ones run past any data anyway.
constexpr qint64 kLongestLength = qint64(1) << 40;

enum class TMarker { None, Eor, Eoh };

// One data specifier "<" name [":" length [":" type]] ">" and the value after it.
struct TItem {
    qsizetype nameFrom = 0, nameTo = 0;   // the name's bytes as written
    qint64 length = -1;                   // the declared length; -1 none or unreadable
    qsizetype valueFrom = 0, valueTo = 0; // the value's bytes
    TMarker marker = TMarker::None;       // <EOR> or <EOH> in any letter case
    bool pastEnd = false;                 // the declared length runs past the end of the data
};

enum class TStep {
    Item,  // one item read
    End,   // no further item
    More,  // the bytes end inside an item: call again with more of them from the same place
};

// Reads the items of ADIF bytes one after the other.
// - A specifier's name runs to the first ":", ">" or "<"; one that meets "<" first, or has no
//   name, is no specifier, and the reading goes on after its "<".
// - A value is read by its declared length, unless that would run into the next well-formed
//   specifier (<NAME:LEN>, <NAME:LEN:T>, <EOR>, <EOH>): it ends there. In UTF-8 bytes a length
//   that, read as bytes, ends inside a word and, read as characters, ends one (at a blank, a
//   line end, a "<" or the end) is read as characters.
// - An item without a readable length ends at the next "<". The blanks and line breaks that
//   end such a value, or that end the data, are no part of it.
class TTokenizer {
public:
    // The next item of d[0..n) from pos on, pos moved past it. final: d holds the data up to
    // its end (otherwise More asks for more where the item would reach beyond n). utf8: the
    // data is UTF-8 (see DataIsUtf8).
    TStep Next(const char* d, qsizetype n, qsizetype& pos, bool final, bool utf8, TItem& item);

    // Where the first "<" lies whose specifier was still open at the end of the data (no ">"
    // followed it); -1 when there is none.
    qsizetype UnclosedAt() const { return unclosedAt_; }

private:
    qsizetype unclosedAt_ = -1;
};

// Valid UTF-8 (shortest forms, no surrogates); nonAscii tells whether any byte is above 127.
bool IsValidUtf8(const char* d, qsizetype n, bool& nonAscii);
// The encoding of ADIF data: UTF-8 when it is valid UTF-8 with bytes beyond ASCII, else
// Windows-1252.
bool DataIsUtf8(const char* d, qsizetype n);
// Bytes as text by that encoding.
QString Decode(const char* d, qsizetype n, bool utf8);

// The length of a UTF-8 byte-order mark at d (3), else 0.
qsizetype ByteOrderMark(const char* d, qsizetype n);
// Text stands before the first "<" (after blanks and line breaks): the data has a header, which
// ends with <EOH>. False for data without any non-blank byte.
bool StartsWithHeader(const char* d, qsizetype n);

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace adif
