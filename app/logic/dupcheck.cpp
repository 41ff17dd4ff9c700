#include "dupcheck.h"

#include "platform/codec.h"

#include <QStringList>

namespace kivo {

namespace {

// The notice's own names: "QSL Out" and "QSL In" are spelled so there.
const char* const kNoticeNames[kTdsFields] = {"#",   "Date", "UTC",     "Band",   "Mode",     "Call",
                                              "RST TX", "RST RX", "DOK", "Name", "QTH",   "Locator",
                                              "TX Pwr", "Comments", "QSL Out", "QSL In"};

inline char16_t AsciiUpper(char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; }

bool EqualAsciiNoCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    for (qsizetype i = 0, n = a.size(); i < n; ++i)
        if (p[i] != q[i] && AsciiUpper(p[i]) != AsciiUpper(q[i])) return false;
    return true;
}

}  // namespace

int TDupRows::FirstCandidate(QStringView) const { return RowCount() > 1 ? 1 : 0; }

int TDupRows::NextCandidate(int row) const { return row + 1 < RowCount() ? row + 1 : 0; }

// ---- TCallIndex -----------------------------------------------------------------------------

void TCallIndex::Clear() {
    next_.clear();
    slots_.clear();
    used_ = 0;
}

void TCallIndex::Reserve(size_t rows) { next_.reserve(rows); }

void TCallIndex::Squeeze() {
    if (next_.capacity() > 2 * next_.size() + 1024) next_.shrink_to_fit();
}

qint64 TCallIndex::MemoryBytes() const {
    return qint64(next_.capacity() * sizeof(quint32) + slots_.capacity() * sizeof(Slot));
}

quint32 TCallIndex::Key(const char* p, size_t n) {
    // FNV-1a over the ASCII upper case. Calls of the same key share a ring; the check compares
    // every row it is given in full, so that costs time, never a result.
    quint32 h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}

size_t TCallIndex::SlotOf(quint32 key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t((key ^ (key >> 15)) * 2654435761u) & mask;
    while (slots_[i].last != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

void TCallIndex::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot());
    for (const Slot& s : old)
        if (s.last != 0) slots_[SlotOf(s.key)] = s;
}

void TCallIndex::Add(std::string_view call) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();  // at most three quarters full
    const quint32 key = Key(call.data(), call.size());
    const quint32 row = quint32(next_.size() + 1);
    Slot& s = slots_[SlotOf(key)];
    if (s.last == 0) {
        next_.push_back(row);  // a ring of one
        s = {key, row};
        ++used_;
    } else {
        const size_t last = s.last - 1;
        next_.push_back(next_[last]);  // the new last names the first
        next_[last] = row;
        s.last = row;
    }
}

int TCallIndex::First(QStringView call) const {
    if (slots_.empty()) return 0;
    // The call as the log would hold it: equal texts give equal bytes, and a character the
    // code page lacks only widens the rows looked at, which the check compares in full.
    const QByteArray bytes = platform::ToAnsi(call.toString());
    const Slot& s = slots_[SlotOf(Key(bytes.constData(), size_t(bytes.size())))];
    return s.last == 0 ? 0 : int(next_[s.last - 1]);
}

// ---- rows -----------------------------------------------------------------------------------

QStringView TRecordRows::Field(int row, int column) const {
    static const QStringList headings = QString::fromLatin1(kLogHeader).split(';');
    if (column < 0 || column >= kTdsFields || row < 0 || row >= RowCount()) return {};
    if (row == 0) return headings[column];
    return records_[size_t(row - 1)].f[size_t(column)];
}

int FindDuplicate(const TDupRows& rows, const DupQuery& query) {
    if (query.call.isEmpty()) return 0;
    for (int r = rows.FirstCandidate(query.call); r > 0; r = rows.NextCandidate(r)) {
        // The call decides nearly every row; the other columns are read only when it matches.
        if (!EqualAsciiNoCase(query.call, rows.Field(r, dsCall - 1))) continue;
        if ((query.mask & dcBand) && rows.Field(r, dsBand - 1) != query.band) continue;
        if ((query.mask & dcMode) && !EqualAsciiNoCase(query.mode, rows.Field(r, dsMode - 1))) continue;
        if ((query.mask & dcDate) && rows.Field(r, dsDate - 1) != query.date) continue;
        return r;
    }
    return 0;
}

std::vector<std::pair<QString, QString>> DuplicateNoticeValues(const TDupRows& rows, int row) {
    std::vector<std::pair<QString, QString>> lines;
    lines.reserve(kTdsFields);
    for (int c = 0; c < kTdsFields; ++c)
        lines.emplace_back(QString::fromLatin1(kNoticeNames[c]), rows.Field(row, c).toString());
    return lines;
}

DupAnswer DupAnswerFromResult(int modalResult) {
    switch (modalResult) {
        case 2: return DupAnswer::Discard;
        case 3: return DupAnswer::Correct;
        default: return DupAnswer::GoOn;
    }
}

int DupNoticeKeyResult(QChar key) {
    if (key == '1') return 1;
    if (key == '2') return 2;
    if (key == '3') return 3;
    return 0;
}

}  // namespace kivo
