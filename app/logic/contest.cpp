#include "contest.h"

#include "parallel.h"
#include "platform/codec.h"
#include "platform/memory.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <QHashFunctions>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <system_error>
#include <thread>

using namespace platform;

const QStringList& RuleHeadings() {
    static const QStringList h = {"NEU", "WERT", "ART", "BEDINGUNGEN"};
    return h;
}

const char* const kTooManyColumnsMessage =
    "Beim Laden der Regeln trat ein Fehler auf: Die Eingabedatei hat zu viele Spalten (mehr als vier). "
    "Der Vorgang wird abgebrochen!";

// ---- rule files ------------------------------------------------------------------------

bool IsRuleSectionLine(const QByteArray& line) {
    return line.size() > 2 && line.startsWith('[') && line.endsWith(']') && !line.contains('|') &&
           !line.mid(1, line.size() - 2).contains('[') && !line.mid(1, line.size() - 2).contains(']');
}

QByteArray BuildRuleFile(const std::vector<TRuleRow>& rows, const QByteArray& sections) {
    QByteArray out;
    for (const TRuleRow& r : rows) {
        for (int c = 0; c < kRuleColumns; ++c) {
            if (c > 0) out += '|';
            AppendAnsi(out, r[size_t(c)]);
        }
        out += "\r\n";
    }
    out += sections;
    return out;
}

RuleFileContent ReadRuleFile(const QByteArray& data) {
    RuleFileContent content;
    qsizetype end = data.indexOf('\x1a');
    if (end < 0) end = data.size();
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0 || nl > end) nl = end;
        qsizetype lineEnd = nl;
        if (lineEnd > pos && data[lineEnd - 1] == '\r') --lineEnd;
        if (IsRuleSectionLine(QByteArray::fromRawData(data.constData() + pos, lineEnd - pos))) {
            content.sections = data.mid(pos, end - pos);
            break;
        }
        const QStringList pieces = FromAnsi(std::string_view(data.constData() + pos, size_t(lineEnd - pos))).split('|');
        TRuleRow row;
        const int taken = int(std::min<qsizetype>(pieces.size(), kRuleColumns));
        const bool tooMany = pieces.size() > kRuleColumns;
        for (int c = 0; c < (tooMany ? kRuleColumns - 1 : taken); ++c) row[size_t(c)] = pieces[c];
        content.rows.push_back(row);
        if (tooMany) {
            content.tooManyColumns = true;
            break;
        }
        pos = nl + 1;
    }
    if (content.rows.empty()) content.rows.push_back(TRuleRow{});
    return content;
}

// ---- evaluation ------------------------------------------------------------------------

int GrdDistance(const QString& own, const QString& other) {
    auto square = [](const QString& loc, int& x, int& y) {
        if (loc.size() < 4) throw EConvertError(QString("Locator nicht m\u00f6glich (%1)").arg(loc));
        auto digit = [](QChar c) { return c >= '0' && c <= '9' ? c.unicode() - '0' : contestexpr::ToInt(QString(c)); };
        x = 10 * (int(loc[0].unicode()) - 64) + digit(loc[2]);
        y = 10 * (int(loc[1].unicode()) - 64) + digit(loc[3]);
    };
    int x1, y1, x2, y2;
    square(own, x1, y1);
    square(other, x2, y2);
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2)) + 1;
}

// ---- the result table ------------------------------------------------------------------

namespace {

// Blocks grow to 2 MB, each on a page of that size where the system offers them: a table of a
// million rows then takes its memory in a few dozen steps rather than tens of thousands.
constexpr size_t kBlockSize = size_t(1) << 21;

char* NewBlock(size_t size) {
    if (size == kBlockSize) {
        void* p = nullptr;
        if (posix_memalign(&p, kBlockSize, kBlockSize) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, kBlockSize, MADV_HUGEPAGE);
#endif
        return static_cast<char*>(p);
    }
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
}

void PutLength(std::string& out, quint64 v) {
    while (v >= 0x80) {
        out += char(0x80 | (v & 0x7f));
        v >>= 7;
    }
    out += char(v);
}

quint64 GetLength(const char*& p) {
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
}

bool FitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xff) return false;
    return true;
}

// The cell at p, and p moved past it.
QString DecodeCell(const char*& p) {
    const quint64 h = GetLength(p);
    const size_t bytes = size_t(h >> 1);
    QString s;
    if (h & 1) {
        s.resize(qsizetype(bytes / 2));
        std::memcpy(s.data(), p, bytes);
    } else {
        s = QString::fromLatin1(p, qsizetype(bytes));
    }
    p += bytes;
    return s;
}

void SkipCell(const char*& p) { p += size_t(GetLength(p) >> 1); }

// The text QString::number gives for the value, and nothing else.
bool IsNumberText(const QString& s, qint32& v) {
    const qsizetype n = s.size();
    if (n == 0 || n > 11) return false;
    qsizetype i = s[0] == '-' ? 1 : 0;
    if (i == n || (s[i] == '0' && (n - i > 1 || i == 1))) return false;
    qint64 x = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9') return false;
        x = x * 10 + (c - '0');
    }
    if (s[0] == '-') x = -x;
    if (x < std::numeric_limits<qint32>::min() || x > std::numeric_limits<qint32>::max()) return false;
    v = qint32(x);
    return true;
}

void EncodeCell(const QString& c, std::string& out) {
    if (FitsLatin1(c)) {
        PutLength(out, quint64(c.size()) << 1);
        const size_t at = out.size();
        out.resize(at + size_t(c.size()));
        char* d = out.data() + at;
        for (QChar ch : c) *d++ = char(ch.unicode());
    } else {
        const size_t bytes = size_t(c.size()) * sizeof(char16_t);
        PutLength(out, (quint64(bytes) << 1) | 1);
        out.append(reinterpret_cast<const char*>(c.utf16()), bytes);
    }
}

// The same, written at d, which has room for 3 + 2 * c.size() bytes; the end returned.
char* PutLengthAt(char* d, quint64 v) {
    while (v >= 0x80) {
        *d++ = char(0x80 | (v & 0x7f));
        v >>= 7;
    }
    *d++ = char(v);
    return d;
}

char* EncodeCellAt(const QString& c, char* d) {
    if (FitsLatin1(c)) {
        d = PutLengthAt(d, quint64(c.size()) << 1);
        for (QChar ch : c) *d++ = char(ch.unicode());
        return d;
    }
    const size_t bytes = size_t(c.size()) * sizeof(char16_t);
    d = PutLengthAt(d, (quint64(bytes) << 1) | 1);
    std::memcpy(d, c.utf16(), bytes);
    return d + bytes;
}

}  // namespace

void TErgTable::FreeBlock::operator()(char* p) const { std::free(p); }

TErgTable::TErgTable() { Clear(); }

void TErgTable::Encode(const ErgRow& cells, Encoded& out) {
    out.bytes.clear();
    EncodeRow(cells, out.bytes, out.numbers, out.pkt, out.mlt);
}

void TErgTable::EncodeRow(const ErgRow& cells, std::string& out, bool& numbers, qint32& pkt, qint32& mlt) {
    numbers = IsNumberText(cells[ecPkt], pkt) && IsNumberText(cells[ecMlt], mlt);
    if (!numbers) pkt = mlt = 0;
    const int n = numbers ? int(ecPkt) : kErgColumns;
    for (int c = 0; c < n; ++c) EncodeCell(cells[size_t(c)], out);
}

void TErgTable::SetEncoded(int row, const char* bytes, size_t size, bool numbers, qint32 pkt, qint32 mlt) {
    if (row < 0 || row > RowCount()) return;
    if (row < RowCount()) {
        Encoded e;
        e.bytes.assign(bytes, size);
        e.numbers = numbers;
        e.pkt = numbers ? pkt : 0;
        e.mlt = numbers ? mlt : 0;
        Put(row, e);
        return;
    }
    Ref ref = Store(bytes, size);
    if (numbers) {
        ref.pkt = pkt;
        ref.mlt = mlt;
    } else {
        ref.block |= kTextTotals;
    }
    rows_.push_back(ref);
}

size_t TErgTable::EncodedSize(const char* p, int cells) {
    const char* q = p;
    for (int c = 0; c < cells; ++c) SkipCell(q);
    return size_t(q - p);
}

TErgTable::Ref TErgTable::Store(const char* bytes, size_t size) {
    const Ref ref = Reserve(size);
    if (size != 0) std::memcpy(blocks_.back().data.get() + ref.offset, bytes, size);
    return ref;
}

char* TErgTable::Room(int row, size_t size, bool numbers, qint32 pkt, qint32 mlt) {
    if (row < 0 || row > RowCount()) return nullptr;
    Ref ref = Reserve(size);
    if (numbers) {
        ref.pkt = pkt;
        ref.mlt = mlt;
    } else {
        ref.block |= kTextTotals;
    }
    if (row < RowCount()) rows_[size_t(row)] = ref;
    else rows_.push_back(ref);
    return blocks_[ref.block & ~kTextTotals].data.get() + ref.offset;
}

TErgTable::Ref TErgTable::Reserve(size_t size) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < size) {
        if (blocks_.size() >= kTextTotals - 1) throw std::bad_alloc();
        Block b;
        // Small blocks first, so a table of a few rows stays small.
        const size_t room = blocks_.size() < 11 ? (kBlockSize >> (11 - blocks_.size())) : kBlockSize;
        b.capacity = std::max(room, size);
        b.data.reset(NewBlock(b.capacity));
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    const Ref ref{quint32(blocks_.size() - 1), quint32(b.size), 0, 0};
    b.size += size;
    return ref;
}

const char* TErgTable::RowData(int row) const {
    const Ref& r = rows_[size_t(row)];
    return blocks_[r.block & ~kTextTotals].data.get() + r.offset;
}

QString TErgTable::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kErgColumns) return QString();
    const Ref& r = rows_[size_t(row)];
    if (column >= ecPkt && !(r.block & kTextTotals)) return QString::number(column == ecPkt ? r.pkt : r.mlt);
    const char* p = RowData(row);
    for (int c = 0; c < column; ++c) SkipCell(p);
    return DecodeCell(p);
}

void TErgTable::CellInto(int row, int column, QString& out) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ecPkt) {
        out = Cell(row, column);
        return;
    }
    const char* p = RowData(row);
    for (int c = 0; c < column; ++c) SkipCell(p);
    const quint64 h = GetLength(p);
    const size_t bytes = size_t(h >> 1);
    if (h & 1) {
        out.resize(qsizetype(bytes / 2));
        std::memcpy(out.data(), p, bytes);
    } else {
        out.resize(qsizetype(bytes));
        QChar* d = out.data();
        for (size_t i = 0; i < bytes; ++i) d[i] = QChar(char16_t(static_cast<unsigned char>(p[i])));
    }
}

bool TErgTable::Total(int row, int column, int& value) const {
    if (row < 0 || row >= RowCount() || (column != ecPkt && column != ecMlt)) return false;
    const Ref& r = rows_[size_t(row)];
    if (r.block & kTextTotals) return false;
    value = column == ecPkt ? r.pkt : r.mlt;
    return true;
}

bool TErgTable::SetTotals(int row, int pkt, int mlt) {
    if (row < 0 || row >= RowCount()) return false;
    Ref& r = rows_[size_t(row)];
    if (r.block & kTextTotals) return false;
    r.pkt = pkt;
    r.mlt = mlt;
    return true;
}

ErgRow TErgTable::Row(int row) const {
    ErgRow cells;
    if (row < 0 || row >= RowCount()) return cells;
    const Ref& r = rows_[size_t(row)];
    const char* p = RowData(row);
    const int n = CellsOf(r);
    for (int c = 0; c < n; ++c) cells[size_t(c)] = DecodeCell(p);
    if (n == ecPkt) {
        cells[ecPkt] = QString::number(r.pkt);
        cells[ecMlt] = QString::number(r.mlt);
    }
    return cells;
}

std::vector<ErgRow> TErgTable::Rows() const {
    std::vector<ErgRow> all;
    all.reserve(rows_.size());
    for (int r = 0; r < RowCount(); ++r) all.push_back(Row(r));
    return all;
}

void TErgTable::SetRow(int row, const ErgRow& cells) {
    if (row < 0 || row > RowCount()) return;
    Encode(cells, scratch_);
    Put(row, scratch_);
}

void TErgTable::Put(int row, const Encoded& e) {
    Ref ref;
    if (row < RowCount()) {
        const Ref old = rows_[size_t(row)];
        char* p = const_cast<char*>(RowData(row));
        if (e.bytes.size() <= EncodedSize(p, CellsOf(old))) {  // in place: the rest of the old bytes is left unused
            if (!e.bytes.empty()) std::memcpy(p, e.bytes.data(), e.bytes.size());
            ref = old;
            ref.block &= ~kTextTotals;
        } else {
            ref = Store(e.bytes.data(), e.bytes.size());
        }
    } else {
        ref = Store(e.bytes.data(), e.bytes.size());
    }
    if (e.numbers) {
        ref.pkt = e.pkt;
        ref.mlt = e.mlt;
    } else {
        ref.block |= kTextTotals;
        ref.pkt = ref.mlt = 0;
    }
    if (row < RowCount()) rows_[size_t(row)] = ref;
    else rows_.push_back(ref);
}

void TErgTable::SetRows(int first, const ErgRow* cells, int n) {
    std::vector<Encoded> encoded(size_t(std::max(n, 0)));
    std::atomic<bool> short_{false};  // out of memory on a worker, told here
    kivo::ParallelFor(n, [&](int i) {
        try {
            Encode(cells[i], encoded[size_t(i)]);
        } catch (...) {
            short_ = true;
        }
    });
    if (short_) throw std::bad_alloc();
    for (int i = 0; i < n; ++i) {
        if (first + i < 0 || first + i > RowCount()) continue;
        Put(first + i, encoded[size_t(i)]);
    }
}

void TErgTable::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kErgColumns) return;
    ErgRow cells = Row(row);
    cells[size_t(column)] = text;
    SetRow(row, cells);
}

void TErgTable::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
    scratch_ = Encoded{};
    SetRow(0, ErgRow{});
}

void TErgTable::Truncate(int rows) {
    rows = std::max(rows, 1);
    if (rows >= RowCount()) return;
    TErgTable kept;
    for (int r = 0; r < rows; ++r) kept.SetRow(r, Row(r));
    *this = std::move(kept);
}

void TErgTable::ReserveRows(size_t rows) {
    if (rows <= rows_.capacity()) return;
    rows_.reserve(rows);
    AdviseLargePages(rows_.data(), rows_.capacity() * sizeof(Ref));  // filled right away
}

qint64 TErgTable::MemoryBytes() const {
    qint64 bytes = qint64(sizeof(*this)) + qint64(blocks_.capacity() * sizeof(Block)) +
                   qint64(rows_.capacity() * sizeof(Ref)) + qint64(scratch_.bytes.capacity());
    for (const Block& b : blocks_) bytes += qint64(b.capacity);
    return bytes;
}

// ---- the "NEU" test ----------------------------------------------------------------------

namespace {

// Numbers for texts: equal texts, equal numbers; 0 is the empty text. The texts are kept as
// UTF-16 in one pool, the table is open addressing over their numbers.
class TValueIds {
public:
    TValueIds() {
        starts_.push_back(0);
        starts_.push_back(0);  // number 0: the empty text
        buckets_.assign(1024, 0);
    }
    // The number of a text seen before, or -1.
    qint64 Find(QStringView v) const { return Find(v, v.isEmpty() ? 0 : Hash(v)); }
    // With the text's hash, HashOf(v).
    qint64 Find(QStringView v, size_t hash) const {
        if (v.isEmpty()) return 0;
        for (size_t i = hash & (buckets_.size() - 1);; i = (i + 1) & (buckets_.size() - 1)) {
            const quint32 id = buckets_[i];
            if (id == 0) return -1;
            if (Text(id) == v) return id;
        }
    }
    // Numbers given so far, the empty text's included: every number is below it.
    quint32 Count() const { return quint32(starts_.size() - 1); }
    static size_t HashOf(QStringView v) { return qHash(v, QHashSeed::globalSeed()); }
    quint32 Intern(QStringView v) { return Intern(v, v.isEmpty() ? 0 : Hash(v)); }
    quint32 Intern(QStringView v, size_t hash) {
        const qint64 found = Find(v, hash);
        if (found >= 0) return quint32(found);
        if (starts_.size() >= std::numeric_limits<quint32>::max()) throw std::bad_alloc();
        if (2 * (starts_.size() + 1) > buckets_.size()) Grow();
        const auto id = quint32(starts_.size() - 1);
        chars_.insert(chars_.end(), v.utf16(), v.utf16() + v.size());
        starts_.push_back(chars_.size());
        Place(buckets_, id);
        return id;
    }

private:
    // Seeded per run, so no log's texts can be made to collide on purpose.
    size_t Hash(QStringView v) const { return qHash(v, seed_); }
    QStringView Text(quint32 id) const {
        return QStringView(chars_.data() + starts_[id], qsizetype(starts_[id + 1] - starts_[id]));
    }
    void Place(std::vector<quint32>& buckets, quint32 id) const {
        size_t i = Hash(Text(id)) & (buckets.size() - 1);
        while (buckets[i] != 0) i = (i + 1) & (buckets.size() - 1);
        buckets[i] = id;
    }
    void Grow() {
        std::vector<quint32> bigger(buckets_.size() * 2, 0);
        for (quint32 id : buckets_)
            if (id != 0) Place(bigger, id);
        buckets_.swap(bigger);
    }

    std::vector<char16_t> chars_;
    std::vector<size_t> starts_;  // text i is chars_[starts_[i], starts_[i + 1])
    std::vector<quint32> buckets_;  // numbers, 0 free
    size_t seed_ = QHashSeed::globalSeed();  // as HashOf's
};

quint64 Mix(quint64 h, quint32 v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

}  // namespace

// The "NEU" keys of all rules. A key expression's values are numbered once for every row, on
// the row as it stands after its rules, when the next row first asks; a set of keys (one "NEU"
// text) keeps, for each choice of the keys that are not empty in the row asking, the rows with
// distinct values for those keys. The answers are those of comparing the row with every
// earlier one.
class TNewQsoIndex {
public:
    // The set of keys of a "NEU" text (not empty).
    int AddKeys(const QString& neu) {
        for (size_t i = 0; i < sets_.size(); ++i)
            if (sets_[i].text == neu) return int(i);
        KeySet set;
        set.text = neu;
        for (const QString& k : neu.split(';')) {
            size_t i = 0;
            while (i < keys_.size() && keys_[i].text != k) ++i;
            if (i == keys_.size()) keys_.push_back(Key{k, TContestExpr(k), {}});
            set.keys.push_back(int(i));
        }
        sets_.push_back(std::move(set));
        return int(sets_.size() - 1);
    }

    bool IsNew(int setIndex, const ErgRow& row, const ErgRow* previous, int index) {
        if (index == 0) return true;
        KeySet& set = sets_[size_t(setIndex)];
        const size_t n = set.keys.size();
        current_.resize(n);
        for (size_t k = 0; k < n; ++k) current_[k] = keys_[size_t(set.keys[k])].expr.Value(row);
        // The earlier rows are final now: their values are numbered and go into every set.
        for (int k : set.keys) {
            Key& key = keys_[size_t(k)];
            if (key.ids.size() >= size_t(index)) continue;
            if (key.ids.size() + 1 != size_t(index) || !previous) throw std::logic_error("NEU: rows out of order");
            key.ids.push_back(values_.Intern(key.expr.Value(*previous)));
        }
        for (; set.indexed < index; ++set.indexed)
            for (MaskSet& m : set.masks) Insert(set, m, quint32(set.indexed));
        std::vector<char>& mask = mask_;
        mask.assign(n, 0);
        bool any = false;
        for (size_t k = 0; k < n; ++k) any |= (mask[k] = !current_[k].isEmpty());
        if (!any) return false;  // every earlier row repeats this one
        ids_.resize(n);
        for (size_t k = 0; k < n; ++k) {
            if (!mask[k]) continue;
            const qint64 id = values_.Find(current_[k]);
            if (id < 0) return true;  // a value no earlier row has
            ids_[k] = quint32(id);
        }
        MaskSet* m = nullptr;
        for (MaskSet& candidate : set.masks)
            if (candidate.mask == mask) m = &candidate;
        if (!m) {
            MaskSet fresh;
            fresh.mask = mask;
            fresh.buckets.assign(1024, 0);
            set.masks.push_back(std::move(fresh));
            m = &set.masks.back();
            for (int r = 0; r < set.indexed; ++r) Insert(set, *m, quint32(r));
        }
        quint64 h = 0;
        for (size_t k = 0; k < n; ++k)
            if (mask[k]) h = Mix(h, ids_[k]);
        for (size_t i = size_t(h) & (m->buckets.size() - 1);; i = (i + 1) & (m->buckets.size() - 1)) {
            const quint32 slot = m->buckets[i];
            if (slot == 0) return true;
            bool same = true;
            for (size_t k = 0; k < n && same; ++k)
                if (mask[k]) same = keys_[size_t(set.keys[k])].ids[slot - 1] == ids_[k];
            if (same) return false;
        }
    }

private:
    struct Key {
        QString text;
        TContestExpr expr;
        std::vector<quint32> ids;  // the number of its value in each row numbered so far
    };
    // The rows with distinct values for the keys that the mask chooses, as row + 1 in an open
    // addressing table.
    struct MaskSet {
        std::vector<char> mask;
        std::vector<quint32> buckets;
        size_t count = 0;
    };
    struct KeySet {
        QString text;
        std::vector<int> keys;
        std::vector<MaskSet> masks;
        int indexed = 0;  // rows before this one are in every mask set
    };

    quint64 Hash(const KeySet& set, const MaskSet& m, quint32 row) const {
        quint64 h = 0;
        for (size_t k = 0; k < set.keys.size(); ++k)
            if (m.mask[k]) h = Mix(h, keys_[size_t(set.keys[k])].ids[row]);
        return h;
    }
    bool Same(const KeySet& set, const MaskSet& m, quint32 a, quint32 b) const {
        for (size_t k = 0; k < set.keys.size(); ++k) {
            const std::vector<quint32>& ids = keys_[size_t(set.keys[k])].ids;
            if (m.mask[k] && ids[a] != ids[b]) return false;
        }
        return true;
    }
    // Adds the row unless a row with the same values is there.
    void Insert(const KeySet& set, MaskSet& m, quint32 row) {
        if (2 * (m.count + 1) > m.buckets.size()) {
            std::vector<quint32> bigger(m.buckets.size() * 2, 0);
            for (quint32 slot : m.buckets) {
                if (slot == 0) continue;
                size_t i = size_t(Hash(set, m, slot - 1)) & (bigger.size() - 1);
                while (bigger[i] != 0) i = (i + 1) & (bigger.size() - 1);
                bigger[i] = slot;
            }
            m.buckets.swap(bigger);
        }
        for (size_t i = size_t(Hash(set, m, row)) & (m.buckets.size() - 1);; i = (i + 1) & (m.buckets.size() - 1)) {
            const quint32 slot = m.buckets[i];
            if (slot == 0) {
                m.buckets[i] = row + 1;
                ++m.count;
                return;
            }
            if (Same(set, m, slot - 1, row)) return;
        }
    }

    std::vector<Key> keys_;
    std::vector<KeySet> sets_;
    TValueIds values_;
    std::vector<QString> current_;  // the asking row's values, in the order of the set's keys
    std::vector<quint32> ids_;
    std::vector<char> mask_;
};

TContestRules::TContestRules(const std::vector<TRuleRow>& rows) : neu_(std::make_unique<TNewQsoIndex>()) {
    rules_.reserve(rows.size());
    for (const TRuleRow& r : rows) {
        Rule rule{r[rcNeu].isEmpty() ? -1 : neu_->AddKeys(r[rcNeu]), TContestExpr(r[rcWert]), -1,
                  TContestConditions(r[rcBedingungen])};
        const QString art = UpperAscii(r[rcArt]);
        if (art == "PKT") rule.target = ecPkt;
        else if (art == "MLT") rule.target = ecMlt;
        rules_.push_back(std::move(rule));
    }
}

TContestRules::~TContestRules() = default;

void TContestRules::Apply(ErgRow& row, const ErgRow* previous, int index) {
    for (Rule& rule : rules_) {
        if (rule.keys >= 0 && !neu_->IsNew(rule.keys, row, previous, index)) continue;
        if (!rule.conditions.Holds(row)) continue;
        if (rule.target < 0) continue;
        const int sofar = contestexpr::ToInt(row[size_t(rule.target)]);
        const int add = contestexpr::ToInt(rule.wert.Value(row));
        row[size_t(rule.target)] = QString::number(contestexpr::Apply('+', sofar, add));
    }
}

namespace {

// The columns a row computes, once its fields are in place: `distance` is the lookup's text
// ("123 km"), taken without its unit as left(size - 3) gives it.
void FillComputedColumns(ErgRow& row, QString distance, const QString& ownLocator, const TContestLookups& lookups) {
    const QString& loc = row[ecLocator];
    if (loc.size() == 6) {
        if (distance.size() >= 3) distance.chop(3);
        row[ecDistance] = std::move(distance);
        row[ecGrdDistance] = QString::number(GrdDistance(ownLocator, loc));
    } else {
        row[ecDistance] = QStringLiteral("0");
        row[ecGrdDistance] = QStringLiteral("0");
    }
    row[ecPrefix].clear();
    row[ecContinent].clear();
    if (lookups.Dxcc) lookups.Dxcc(row[ecCall], row[ecPrefix], row[ecContinent]);
    row[ecPkt] = QStringLiteral("0");
    row[ecMlt] = QStringLiteral("0");
}

// Whether the distance of `loc` comes without a message; `distance` gets it where the lookups
// give it quietly.
bool DistanceWithoutMessage(const QString& loc, const QString& ownLocator, const TContestLookups& lookups, QString& distance) {
    if (loc.size() != 6) return true;
    if (lookups.QuietDistance) return lookups.QuietDistance(ownLocator, loc, distance);
    return lookups.DistanceQuiet(ownLocator, loc);
}

// The distance's text as the lookups give it, after the quiet check (or without one).
QString DistanceText(const ErgRow& row, QString quiet, const QString& ownLocator, const TContestLookups& lookups) {
    if (row[ecLocator].size() != 6 || lookups.QuietDistance) return quiet;
    return lookups.Distance ? lookups.Distance(ownLocator, row[ecLocator]) : QString();
}

}  // namespace

void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    const QString distance = row[ecLocator].size() == 6 && lookups.Distance ? lookups.Distance(ownLocator, row[ecLocator]) : QString();
    FillComputedColumns(row, distance, ownLocator, lookups);
}

namespace {

// FillErgRow for a worker thread: false, with nothing shown, when the distance has a message,
// which the row's turn then shows.
bool FillErgRowQuiet(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    QString distance;
    if (!DistanceWithoutMessage(ds[dsLocator], ownLocator, lookups, distance)) return false;
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    FillComputedColumns(row, DistanceText(row, std::move(distance), ownLocator, lookups), ownLocator, lookups);
    return true;
}

// The record field of a row's column (0 to 12).
int FieldOfColumn(int column) { return column == ecComments ? dsComments : column + 1; }

bool PlainAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (unsigned char b : bytes) any |= b;
    return any < 0x80;
}

// A field's text as TLogFile::SplitLine decodes it.
void DecodeField(QString& text, std::string_view bytes, bool comments) {
    AssignAnsi(text, bytes);
    static const QString kBreak = QStringLiteral("#13#10"), kCrLf = QStringLiteral("\r\n");
    if (comments && text.contains(kBreak)) text.replace(kBreak, kCrLf);
}

// A field's cell straight from its bytes, written at d with room for 3 + 2 * bytes.size():
// plain ASCII is its own Latin-1; anything else goes through the decoder.
char* EncodeFieldAt(std::string_view bytes, bool comments, char* d, QString& scratch) {
    if (PlainAscii(bytes) && !(comments && bytes.find("#13#10") != std::string_view::npos)) {
        d = PutLengthAt(d, quint64(bytes.size()) << 1);
        if (!bytes.empty()) std::memcpy(d, bytes.data(), bytes.size());  // a missing field has no bytes at all
        return d + bytes.size();
    }
    DecodeField(scratch, bytes, comments);
    return EncodeCellAt(scratch, d);
}

}  // namespace

bool FillErgRowFromLine(std::string_view line, quint32 columns, const QString& ownLocator, const TContestLookups& lookups,
                        ErgRow& row, std::string& out) {
    TLogFile::LineFields fields;
    TLogFile::SplitFields(line, fields);
    const std::string_view loc = fields[size_t(dsLocator - 1)];
    QString distance;
    if (loc.size() == 6) {
        DecodeField(row[ecLocator], loc, false);
        if (!DistanceWithoutMessage(row[ecLocator], ownLocator, lookups, distance)) return false;
    }
    columns |= (quint32(1) << ecCall) | (quint32(1) << ecLocator);
    for (int c = 0; c <= ecComments; ++c)
        if (columns & (quint32(1) << c)) DecodeField(row[size_t(c)], fields[size_t(FieldOfColumn(c) - 1)], c == ecComments);
    FillComputedColumns(row, DistanceText(row, std::move(distance), ownLocator, lookups), ownLocator, lookups);
    // Room for the longest the cells can be, then cut to what they took.
    size_t room = 3 * ecPkt + 2 * line.size();
    for (int c = ecDistance; c < ecPkt; ++c) room += 2 * size_t(row[size_t(c)].size());
    const size_t at = out.size();
    out.resize(at + room);
    char* const begin = out.data() + at;
    char* d = begin;
    QString scratch;
    for (int c = 0; c <= ecComments; ++c) d = EncodeFieldAt(fields[size_t(FieldOfColumn(c) - 1)], c == ecComments, d, scratch);
    for (int c = ecDistance; c < ecPkt; ++c) d = EncodeCellAt(row[size_t(c)], d);
    out.resize(at + size_t(d - begin));
    return true;
}

namespace {

// The evaluation QSO by QSO: each row's rules run when its turn comes, on the row before it as
// it stands. It serves the rules whose "NEU" keys read PKT or MLT or can fail.
int EvaluateInTurn(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                   const TContestLookups& lookups, TErgTable& table, int* qsoRows) {
    int n = 0;
    if (qsoRows) *qsoRows = 0;
    try {
        table.Clear();
        TContestRules parsed(rules);
        struct Closer {
            TLogFile& log;
            ~Closer() { log.CloseFile(); }
        } closer{log};
        log.OpenForRead();
        // The QSOs go in slices: each row is filled on its own, on all cores where the lookups
        // allow it, then the rules run on the rows in order, each seeing the row before it.
        // Errors are told in the order of the QSOs, the rows before them in the table.
        const bool parallel = bool(lookups.DistanceQuiet);
        // Slices of up to 8192 QSOs, fewer for a short log, whose buffers stay small beside it.
        const int slice = parallel ? int(std::clamp<qint64>(QFileInfo(log.FileName()).size() >> 12, 64, 8192)) : 1;
        const size_t sliceSize = size_t(slice);
        std::vector<TDS> records(sliceSize);
        std::vector<ErgRow> rows(sliceSize + 1);  // rows[0]: the row before the slice
        std::vector<std::exception_ptr> errors(sliceSize);
        std::vector<char> filled(sliceSize);
        for (bool more = true; more;) {
            int count = 0;
            std::exception_ptr readError;
            try {
                while (count < slice && (more = log.ReadNext(records[size_t(count)]))) ++count;
            } catch (...) {
                readError = std::current_exception();
                more = false;
            }
            if (parallel) {
                kivo::ParallelFor(count, [&](int i) {
                    ErgRow& row = rows[size_t(i) + 1];
                    row = ErgRow{};
                    errors[size_t(i)] = nullptr;
                    try {
                        filled[size_t(i)] = FillErgRowQuiet(row, records[size_t(i)], ownLocator, lookups);
                    } catch (...) {
                        filled[size_t(i)] = 1;
                        errors[size_t(i)] = std::current_exception();
                    }
                }, 64);
            }
            int done = 0;  // rows of this slice in the table
            for (int i = 0; i < count; ++i) {
                ErgRow& row = rows[size_t(i) + 1];
                try {
                    if (!parallel || !filled[size_t(i)]) {
                        row = ErgRow{};
                        FillErgRow(row, records[size_t(i)], ownLocator, lookups);
                    } else if (errors[size_t(i)]) {
                        std::rethrow_exception(errors[size_t(i)]);
                    }
                    parsed.Apply(row, n > 0 ? &rows[size_t(i)] : nullptr, n);
                } catch (...) {
                    table.SetRows(n - i + done, &rows[size_t(done) + 1], i - done);
                    table.SetRow(n, row);  // the failing row as far as it got
                    if (qsoRows) *qsoRows = n + 1;
                    throw;
                }
                ++n;
                if (!parallel) {
                    table.SetRow(n - 1, row);
                    done = i + 1;
                    if (qsoRows) *qsoRows = n;
                }
            }
            if (parallel) {
                table.SetRows(n - count, &rows[1], count);
                if (qsoRows) *qsoRows = n;
            }
            if (count > 0) std::swap(rows[0], rows[size_t(count)]);
            if (readError) std::rethrow_exception(readError);
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(QString("Zu wenig Arbeitsspeicher: die Contest-Auswertung wurde beim QSO %1 abgebrochen.").arg(n + 1));
    }
    return n;
}

}  // namespace

// ---- the evaluation in three passes -----------------------------------------------------
//
// Where no "NEU" key reads PKT or MLT or can fail, a row's keys are fixed once it is filled, and
// whether it is new for a set of keys depends on the rows before it alone. So the log is read
// once into the table, the rows filled on all cores and each key's values numbered; then each
// set of keys finds on its own which rows are new for it, the sets on all cores; then each row's
// rules run, the rows on all cores, adding to its PKT and MLT. The table, the messages and the
// errors are those of the evaluation in turn. Rules that may fail (a condition or value that can
// raise) hand the evaluation to it before any distance message is shown, since in turn a failing
// rule before that QSO would end the evaluation first.

namespace {

struct FastKey {
    QString text;
    TContestExpr expr;
};

struct FastRule {
    int set = -1;  // -1: no "NEU" keys
    TContestExpr wert;
    bool wertConst = false;
    int wertInt = 0;
    int target = -1;
    TContestConditions conditions;
};

struct FastPlan {
    bool usable = true;      // the keys allow it
    bool mayRaise = false;   // a rule can fail on some row
    bool totalsRead = false; // a condition or value reads PKT or MLT
    quint32 columns = 0;     // the other columns the conditions and values read
    std::vector<FastKey> keys;
    std::vector<std::vector<int>> sets;  // the keys of each "NEU" text
    std::vector<FastRule> rules;

    explicit FastPlan(const std::vector<TRuleRow>& rows) {
        std::vector<QString> setTexts;
        constexpr quint32 totals = (quint32(1) << ecPkt) | (quint32(1) << ecMlt);
        qint64 sums[2] = {0, 0};
        for (const TRuleRow& r : rows) {
            FastRule rule;
            if (!r[rcNeu].isEmpty()) {
                auto found = std::find(setTexts.begin(), setTexts.end(), r[rcNeu]);
                rule.set = int(found - setTexts.begin());
                if (found == setTexts.end()) {
                    setTexts.push_back(r[rcNeu]);
                    std::vector<int> set;
                    for (const QString& k : r[rcNeu].split(';')) {
                        size_t i = 0;
                        while (i < keys.size() && keys[i].text != k) ++i;
                        if (i == keys.size()) keys.push_back(FastKey{k, TContestExpr(k)});
                        set.push_back(int(i));
                    }
                    if (set.size() > 8) usable = false;
                    sets.push_back(std::move(set));
                }
            }
            rule.wert = TContestExpr(r[rcWert]);
            rule.conditions = TContestConditions(r[rcBedingungen]);
            const QString art = UpperAscii(r[rcArt]);
            if (art == "PKT") rule.target = ecPkt;
            else if (art == "MLT") rule.target = ecMlt;
            quint32 reads = rule.conditions.Columns();
            mayRaise |= rule.conditions.CanRaise();
            if (rule.target >= 0) {
                reads |= rule.wert.Columns();
                rule.wertConst = rule.wert.IsIntConstant(rule.wertInt);
                if (rule.wertConst) sums[rule.target - ecPkt] += std::abs(qint64(rule.wertInt));
                else mayRaise = true;
            }
            totalsRead |= (reads & totals) != 0;
            columns |= reads & ~totals;
            rules.push_back(std::move(rule));
        }
        for (qint64 sum : sums) mayRaise |= sum > std::numeric_limits<int>::max();
        for (const FastKey& k : keys) usable &= !k.expr.CanRaise() && !(k.expr.Columns() & totals);
    }
};

quint64 Scramble(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Numbers other than 0, each kept once; seeded per run, so no log can make them collide. Codes
// below 2^32 take half the room.
template <class Code>
class TCodeSet {
public:
    explicit TCodeSet(size_t capacity = 1024) : slots_(capacity, 0) {}
    // True when the code was not there before.
    bool Insert(Code code) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(code) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == code) return false;
            if (slots_[i] == 0) {
                slots_[i] = code;
                ++count_;
                return true;
            }
        }
    }
    // Empty, with room for `expected` codes without growing.
    void Clear(size_t expected = 0) {
        size_t capacity = 1024;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.assign(0, 0);
        slots_.shrink_to_fit();
        slots_.assign(capacity, 0);
        count_ = 0;
    }

private:
    size_t Hash(Code code) const { return size_t(Scramble(quint64(code) ^ seed_)); }
    void Grow() {
        std::vector<Code> old(slots_.size() * 2, 0);
        old.swap(slots_);
        count_ = 0;
        for (Code c : old)
            if (c != 0) Insert(c);
    }
    std::vector<Code> slots_;
    size_t count_ = 0;
    quint64 seed_ = quint64(QHashSeed::globalSeed()) * 0x9e3779b97f4a7c15ULL + 1;
};

// Dense numbers from 1 for codes other than 0.
class TCodeNumbers {
public:
    quint32 Of(quint64 code) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(code) & mask;; i = (i + 1) & mask) {
            if (slots_[i].first == code) return slots_[i].second;
            if (slots_[i].first == 0) {
                if (count_ + 1 >= std::numeric_limits<quint32>::max()) throw std::bad_alloc();
                slots_[i] = {code, quint32(++count_)};
                return quint32(count_);
            }
        }
    }
    quint32 Count() const { return quint32(count_ + 1); }

private:
    size_t Hash(quint64 code) const { return size_t(Scramble(code ^ seed_)); }
    void Grow() {
        std::vector<std::pair<quint64, quint32>> old(std::max<size_t>(1024, slots_.size() * 2), {0, 0});
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const auto& e : old) {
            if (e.first == 0) continue;
            size_t i = Hash(e.first) & mask;
            while (slots_[i].first != 0) i = (i + 1) & mask;
            slots_[i] = e;
        }
    }
    std::vector<std::pair<quint64, quint32>> slots_;
    size_t count_ = 0;
    quint64 seed_ = quint64(QHashSeed::globalSeed()) * 0xc2b2ae3d27d4eb4fULL + 7;
};

// The rows (of n) that are new for a set of keys, given each key's numbers (0: empty) and how
// many numbers it has: row 0 always; a later row whose keys are all empty never; any other when
// no earlier row has its values for the keys that are not empty in it. An earlier row with one
// of those keys empty differs from it, so for each choice of keys, the rows that have all of
// them are enough.
void FindNewRows(const std::vector<const std::vector<quint32>*>& ids, const std::vector<quint32>& counts, int n,
                 std::vector<quint64>& fresh) {
    fresh.assign((size_t(n) + 63) / 64, 0);
    if (n == 0) return;
    fresh[0] |= 1;
    const size_t m = ids.size();
    std::vector<quint8> masks(size_t(n), 0);
    bool present[256] = {};
    for (int j = 0; j < n; ++j) {
        quint8 mask = 0;
        for (size_t k = 0; k < m; ++k)
            if ((*ids[k])[size_t(j)] != 0) mask |= quint8(1u << k);
        masks[size_t(j)] = mask;
        if (j > 0) present[mask] = true;
    }
    TCodeSet<quint32> seen32;
    TCodeSet<quint64> seen64;
    for (int mask = 1; mask < 256; ++mask) {
        if (!present[mask]) continue;
        std::vector<size_t> chosen;
        for (size_t k = 0; k < m; ++k)
            if (mask & (1 << k)) chosen.push_back(k);
        // The values of the chosen keys as one number: mixed radix while it fits, else the
        // keys folded into dense numbers first.
        std::vector<quint32> folded;
        std::vector<quint64> strides;
        unsigned __int128 product = 1;
        for (size_t k : chosen) {
            strides.push_back(quint64(product));
            product *= counts[k];
            if (product > (unsigned __int128)(1) << 62) break;
        }
        const bool fits = product <= (unsigned __int128)(1) << 62;
        quint64 space = quint64(product);
        if (!fits) {
            TCodeNumbers numbers;
            folded.assign(size_t(n), 0);
            for (int j = 0; j < n; ++j) {
                if ((masks[size_t(j)] & mask) != mask) continue;
                quint32 g = (*ids[chosen[0]])[size_t(j)];
                for (size_t c = 1; c < chosen.size(); ++c) g = numbers.Of((quint64(g) << 32) | (*ids[chosen[c]])[size_t(j)]);
                folded[size_t(j)] = g;
            }
            space = numbers.Count();
        }
        auto code = [&](int j) -> quint64 {
            if (!fits) return folded[size_t(j)];
            quint64 c = 0;
            for (size_t i = 0; i < chosen.size(); ++i) c += quint64((*ids[chosen[i]])[size_t(j)]) * strides[i];
            return c;
        };
        // A bit for every code where that takes no more than a few bytes a row, else a table.
        const bool small = space <= std::max<quint64>(quint64(1) << 16, quint64(32) * quint64(n));
        std::vector<quint64> bits(small ? size_t(space / 64 + 1) : 0);
        const bool narrow = space <= std::numeric_limits<quint32>::max();
        if (!small) {
            size_t rows = 0;  // at most that many codes
            for (int j = 0; j < n; ++j) rows += (masks[size_t(j)] & mask) == mask;
            const size_t expected = size_t(std::min<quint64>(rows, space));
            seen32.Clear(narrow ? expected : 0);
            seen64.Clear(narrow ? 0 : expected);
        }
        for (int j = 0; j < n; ++j) {
            if ((masks[size_t(j)] & mask) != mask) continue;
            const quint64 c = code(j);
            bool inserted;
            if (small) {
                quint64& w = bits[size_t(c / 64)];
                inserted = !(w & (quint64(1) << (c % 64)));
                w |= quint64(1) << (c % 64);
            } else {
                inserted = narrow ? seen32.Insert(quint32(c)) : seen64.Insert(c);
            }
            if (inserted && masks[size_t(j)] == mask) fresh[size_t(j) / 64] |= quint64(1) << (j % 64);
        }
    }
}

// Rows encoded and their keys' values, in the buffers of one chunk of rows.
struct Emitted {
    std::string bytes;
    std::vector<char16_t> chars;
};
struct EmittedRow {
    int buffer = 0;
    size_t at = 0, size = 0;
    char* to = nullptr;  // its room in the table
    bool numbers = false;
    qint32 pkt = 0, mlt = 0;
};
// A key's value in its chunk's characters.
struct KeySpan {
    size_t hash = 0;
    quint32 at = 0, size = 0;
};

// Threads kept for one evaluation: each Run hands the indices out to them and to the calling
// thread, as ParallelFor does, without starting threads anew for every slice. A Run ends when
// its indices are done, not when every thread has come by: a thread the system lets wait keeps
// no Run waiting, and finds nothing left of it when it comes.
class TWorkers {
public:
    // `threads` in all, the calling one included.
    explicit TWorkers(int threads) {
        for (int t = 1; t < threads; ++t) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (...) {
                break;  // no more threads to be had: the ones there share the work
            }
        }
    }
    ~TWorkers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    // fn(i) for every i in [0, n); fn must not throw.
    void Run(int n, const std::function<void(int)>& fn) {
        if (n <= 0) return;
        if (threads_.empty() || n == 1) {
            for (int i = 0; i < n; ++i) fn(i);
            return;
        }
        quint32 generation;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &fn;
            count_ = n;
            generation = ++generation_;
            done_.store(0);
            next_.store(quint64(generation) << 32);
        }
        wake_.notify_all();
        Work(generation, fn, n);
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_.load() >= n; });
    }

private:
    // The indices of one Run: the generation in the high half of next_ keeps a thread that is
    // late from taking those of the next one.
    void Work(quint32 generation, const std::function<void(int)>& fn, int n) {
        quint64 v = next_.load();
        for (;;) {
            if (quint32(v >> 32) != generation || int(quint32(v)) >= n) return;
            if (!next_.compare_exchange_weak(v, v + 1)) continue;
            fn(int(quint32(v)));
            if (done_.fetch_add(1) + 1 == n) {
                const std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_one();
            }
            v = next_.load();
        }
    }
    void Loop() {
        quint32 seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int n;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                job = job_;
                n = count_;
            }
            Work(seen, *job, n);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    quint32 generation_ = 0;
    std::atomic<quint64> next_{0};
    std::atomic<int> done_{0};
    bool quit_ = false;
};

struct LogCloser {
    TLogFile& log;
    ~LogCloser() { log.CloseFile(); }
};

// The three passes; false, with the table empty and the log closed, where the rules must run in
// turn after all (a distance message to show while a rule may fail).
bool EvaluateInPasses(TLogFile& log, const FastPlan& plan, const QString& ownLocator, const TContestLookups& lookups,
                      TErgTable& table, int* qsoRows, int& n) {
    n = 0;
    table.Clear();
    const size_t keyCount = plan.keys.size();
    std::vector<std::vector<quint32>> ids(keyCount);
    std::vector<quint32> counts(keyCount, 1);
    std::exception_ptr stop;  // the error that ended the reading
    bool stopRow = false;     // it came with a row, as far as it got
    ErgRow failing;
    // A thread for every 256 kB of the log, up to one a core: a short log is done on this one.
    const qint64 logBytes = QFileInfo(log.FileName()).size();
    TWorkers workers(int(std::clamp<qint64>(logBytes >> 18, 1, kivo::WorkerCount())));
    {
        LogCloser closer{log};
        log.CloseFile();
        // The lines are read as bytes, the next slice while this one is worked on; each row is
        // made from its line's bytes by the thread that works on it.
        TLogFile::LineReader lines(log.FileName());
        {
            const char* d;
            qsizetype size;
            lines.Next(d, size);  // the header, unread
        }
        const bool parallel = bool(lookups.DistanceQuiet);
        constexpr int kSlice = 8192, kChunk = 256, kChunks = kSlice / kChunk;
        // A slice also ends after a 64th of the file's bytes (64 kB to 1 MB): a short log's
        // buffers stay small beside it, and long lines end a slice sooner.
        const size_t sliceBytes = size_t(std::clamp<qint64>(logBytes / 64, qint64(64) << 10, qint64(1) << 20));
        struct Slice {
            std::string bytes;             // the lines one after another
            std::vector<size_t> starts{0};  // line i is bytes[starts[i], starts[i + 1])
            int count = 0;
            bool more = true;
            std::exception_ptr error;
            std::string_view Line(int i) const {
                return std::string_view(bytes).substr(starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)]);
            }
        };
        Slice slices[2];
        qint64 bytesRead = 0;  // of the first slice
        auto read = [&lines, &log, sliceBytes](Slice& sl) {
            sl.count = 0;
            sl.bytes.clear();
            sl.starts.assign(1, 0);
            sl.error = nullptr;
            try {
                const char* d;
                qsizetype size;
                while (sl.count < kSlice && sl.bytes.size() < sliceBytes && (sl.more = lines.Next(d, size))) {
                    if (TLogFile::CountSeparators(d, size) >= kTdsFields)
                        throw ERangeError(TLogFile::TooManyFieldsText(log.FileName(), lines.LineNumber()));
                    sl.bytes.append(d, size_t(size));
                    sl.starts.push_back(sl.bytes.size());
                    ++sl.count;
                }
            } catch (...) {
                sl.error = std::current_exception();
                sl.more = false;
            }
        };
        struct Reader {
            std::thread thread;
            ~Reader() { Join(); }
            void Join() {
                if (thread.joinable()) thread.join();
            }
        } reader;
        read(slices[0]);
        int current = 0;
        // Each row is filled, encoded and its keys evaluated by one thread, into the buffers of
        // its chunk of rows, kept from slice to slice.
        std::vector<Emitted> out(kChunks + 1);  // the last: rows filled in turn
        std::vector<EmittedRow> rowOut;  // as many as the longest slice so far
        // Each key's values, key by key, so that each shard's thread reads its key's alone.
        std::vector<KeySpan> spans;
        std::vector<quint8> shardOf;  // the shard that numbers a value, kNoShard for an empty one
        size_t stride = 0;  // of a key's values in both
        constexpr quint8 kNoShard = 0xff;
        std::vector<char> state;  // 0 emitted, 1 to be filled in turn, 2 failed
        // The first row of each chunk that failed, with its error and as far as it got.
        struct Failure {
            std::exception_ptr error;
            ErgRow row;
        };
        std::vector<Failure> failures(kChunks);
        quint32 keyColumns = 0;
        for (const FastKey& k : plan.keys) keyColumns |= k.expr.Columns();
        constexpr int kShards = 8;
        std::vector<std::unique_ptr<TValueIds>> values;
        for (size_t k = 0; k < keyCount * kShards; ++k) values.push_back(std::make_unique<TValueIds>());
        std::vector<std::exception_ptr> keyErrors(keyCount * kShards);
        std::atomic<bool> shortOfMemory{false};
        auto putKeys = [&](const ErgRow& row, int i, int buffer, QString& scratch) {
            Emitted& o = out[size_t(buffer)];
            for (size_t k = 0; k < keyCount; ++k) {
                const QStringView v = plan.keys[k].expr.View(row, scratch);
                const size_t hash = v.isEmpty() ? 0 : TValueIds::HashOf(v);
                const size_t at = k * stride + size_t(i);
                spans[at] = {hash, quint32(o.chars.size()), quint32(v.size())};
                shardOf[at] = v.isEmpty() ? kNoShard : quint8((hash >> 40) & (kShards - 1));
                o.chars.insert(o.chars.end(), v.utf16(), v.utf16() + v.size());
            }
        };
        auto put = [&](const ErgRow& row, int i, int buffer, QString& scratch) {
            Emitted& o = out[size_t(buffer)];
            EmittedRow& r = rowOut[size_t(i)];
            r.buffer = buffer;
            r.at = o.bytes.size();
            TErgTable::EncodeRow(row, o.bytes, r.numbers, r.pkt, r.mlt);
            r.size = o.bytes.size() - r.at;
            putKeys(row, i, buffer, scratch);
        };
        for (bool more = true; more && !stop;) {
            reader.Join();
            Slice& sl = slices[current];
            const int count = sl.count;
            if (rowOut.size() < size_t(count)) {
                rowOut.resize(size_t(count));
                stride = size_t(count);
                spans.assign(stride * keyCount, KeySpan{});
                shardOf.assign(stride * keyCount, 0);
                state.resize(size_t(count));
            }
            const std::exception_ptr readError = sl.error;
            more = sl.more;
            if (n == 0) bytesRead = qint64(sl.bytes.size()) + 2 * qint64(count);
            if (more) {
                Slice& next = slices[1 - current];
                try {
                    reader.thread = std::thread([&read, &next] { read(next); });
                } catch (const std::system_error&) {
                    read(next);  // no thread to be had: read it now
                }
            }
            current = 1 - current;
            for (Emitted& o : out) {
                o.bytes.clear();
                o.chars.clear();
            }
            workers.Run((count + kChunk - 1) / kChunk, [&](int chunk) {
                ErgRow row;
                QString scratch;
                Emitted& o = out[size_t(chunk)];
                failures[size_t(chunk)] = Failure{};
                const int end = std::min(count, (chunk + 1) * kChunk);
                for (int i = chunk * kChunk; i < end; ++i) {
                    state[size_t(i)] = 1;
                    if (!parallel) continue;
                    EmittedRow& r = rowOut[size_t(i)];
                    r.buffer = chunk;
                    r.at = o.bytes.size();
                    try {
                        if (!FillErgRowFromLine(sl.Line(i), keyColumns, ownLocator, lookups, row, o.bytes)) continue;
                        r.size = o.bytes.size() - r.at;
                        r.numbers = true;  // PKT and MLT "0"
                        r.pkt = r.mlt = 0;
                        putKeys(row, i, chunk, scratch);
                        state[size_t(i)] = 0;
                    } catch (const std::bad_alloc&) {
                        shortOfMemory = true;
                        return;
                    } catch (...) {
                        // The whole row as far as it got, as the record fills it; the rows
                        // after it are not used.
                        Failure& f = failures[size_t(chunk)];
                        f.error = std::current_exception();
                        TDS ds;
                        const std::string_view line = sl.Line(i);
                        TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
                        try {
                            FillErgRowQuiet(f.row, ds, ownLocator, lookups);
                        } catch (const std::bad_alloc&) {
                            shortOfMemory = true;
                            return;
                        } catch (...) {
                            f.error = std::current_exception();
                        }
                        state[size_t(i)] = 2;
                        return;
                    }
                }
            });
            if (shortOfMemory) throw std::bad_alloc();
            int good = count;
            {
                ErgRow row;
                QString scratch;
                TDS ds;
                for (int i = 0; i < count; ++i) {
                    if (state[size_t(i)] == 0) continue;
                    if (state[size_t(i)] == 2) {
                        Failure& f = failures[size_t(i / kChunk)];
                        stop = f.error;
                        failing = std::move(f.row);
                        stopRow = true;
                        good = i;
                        break;
                    }
                    if (plan.mayRaise) {
                        table.Clear();
                        return false;
                    }
                    row = ErgRow{};
                    try {
                        const std::string_view line = sl.Line(i);
                        TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
                        FillErgRow(row, ds, ownLocator, lookups);
                    } catch (const std::bad_alloc&) {
                        throw;
                    } catch (...) {
                        stop = std::current_exception();
                        stopRow = true;
                        failing = std::move(row);
                        good = i;
                        break;
                    }
                    put(row, i, kChunks, scratch);
                }
            }
            for (Failure& f : failures) f = Failure{};
            if (n == 0 && more && good > 0) {
                // Room for the rows and the numbers of the whole log, from the size of the file
                // and of the lines so far, so that they are not copied as they grow.
                const qint64 fileBytes = logBytes;
                const double perRow = double(std::max<qint64>(bytesRead, 1)) / good;
                const double rows = std::min(double(fileBytes) / perRow * 1.02 + 1024, 4.0e9);
                for (std::vector<quint32>& v : ids) {
                    v.reserve(size_t(rows));
                    AdviseLargePages(v.data(), v.capacity() * sizeof(quint32));
                }
                table.ReserveRows(size_t(rows));
            }
            // The rows' room taken here; their bytes copied and their keys' values numbered on
            // all cores, in one go.
            for (int i = 0; i < good; ++i) {
                EmittedRow& r = rowOut[size_t(i)];
                r.to = table.Room(n + i, r.size, r.numbers, r.pkt, r.mlt);
            }
            for (std::vector<quint32>& v : ids) v.resize(size_t(n + good));
            const int keyTasks = int(keyCount) * kShards;
            // Each key's values are numbered in shards by their hash, each shard on its own
            // thread; a number is the shard's own times kShards plus the shard. The key tasks
            // come first, being the longest.
            workers.Run(keyTasks + (good + kChunk - 1) / kChunk, [&](int task) {
                if (task >= keyTasks) {
                    const int chunk = task - keyTasks;
                    const int end = std::min(good, (chunk + 1) * kChunk);
                    for (int i = chunk * kChunk; i < end; ++i) {
                        const EmittedRow& r = rowOut[size_t(i)];
                        if (r.size != 0) std::memcpy(r.to, out[size_t(r.buffer)].bytes.data() + r.at, r.size);
                    }
                    return;
                }
                const size_t k = size_t(task / kShards);
                const size_t shard = size_t(task % kShards);
                try {
                    quint32* to = ids[k].data() + n;
                    TValueIds& numbers = *values[k * kShards + shard];
                    const quint8* shards = shardOf.data() + k * stride;
                    for (int i = 0; i < good; ++i) {
                        if (shards[i] != shard) {
                            if (shards[i] == kNoShard && shard == 0) to[i] = 0;
                            continue;
                        }
                        const KeySpan& span = spans[k * stride + size_t(i)];
                        const std::vector<char16_t>& chars = out[size_t(rowOut[size_t(i)].buffer)].chars;
                        const quint32 id = numbers.Intern(QStringView(chars.data() + span.at, qsizetype(span.size)), span.hash);
                        if (id > (std::numeric_limits<quint32>::max() - kShards) / kShards) throw std::bad_alloc();
                        to[i] = id * kShards + quint32(shard);
                    }
                } catch (...) {
                    keyErrors[size_t(task)] = std::current_exception();
                }
            });
            for (const std::exception_ptr& e : keyErrors)
                if (e) std::rethrow_exception(e);
            n += good;
            if (qsoRows) *qsoRows = n;
            if (!stop) stop = readError;
        }
        // The shards' numbers made dense again: those of shard s follow those of the shards
        // before it.
        workers.Run(int(keyCount), [&](int k) {
            quint32 offsets[kShards];
            quint32 next = 1;
            for (int shard = 0; shard < kShards; ++shard) {
                offsets[shard] = next - 1;
                next += values[size_t(k) * kShards + size_t(shard)]->Count() - 1;
            }
            counts[size_t(k)] = next;
            for (quint32& id : ids[size_t(k)])
                if (id != 0) id = offsets[id % kShards] + id / kShards;
        });
    }
    for (std::vector<quint32>& v : ids) v.shrink_to_fit();

    // Which rows are new for each set of keys.
    const size_t setCount = plan.sets.size();
    std::vector<std::vector<quint64>> fresh(setCount);
    std::vector<std::exception_ptr> setErrors(setCount);
    // Four sets at a time: each may hold a table of all the rows while it works.
    constexpr int kLanes = 4;
    workers.Run(kLanes, [&](int lane) {
        for (size_t s = size_t(lane); s < setCount; s += kLanes) try {
            std::vector<const std::vector<quint32>*> setIds;
            std::vector<quint32> setCounts;
            for (int k : plan.sets[s]) {
                setIds.push_back(&ids[size_t(k)]);
                setCounts.push_back(counts[size_t(k)]);
            }
            FindNewRows(setIds, setCounts, n, fresh[s]);
        } catch (...) {
            setErrors[s] = std::current_exception();
        }
    });
    for (const std::exception_ptr& e : setErrors)
        if (e) std::rethrow_exception(e);
    ids.clear();
    ids.shrink_to_fit();

    // Each row's rules, adding to its PKT and MLT; the first row that fails ends it.
    constexpr int kChunk = 1024;
    std::atomic<int> firstFailing{std::numeric_limits<int>::max()};
    std::mutex failMutex;
    std::exception_ptr ruleError;
    workers.Run((n + kChunk - 1) / kChunk, [&](int chunk) {
        ErgRow row;
        const int end = std::min(n, (chunk + 1) * kChunk);
        for (int i = chunk * kChunk; i < end; ++i) {
            if (i > firstFailing.load(std::memory_order_relaxed)) return;
            int totals[2] = {0, 0};
            try {
                for (int c = 0; c < ecPkt; ++c)
                    if (plan.columns & (quint32(1) << c)) table.CellInto(i, c, row[size_t(c)]);
                if (plan.totalsRead) row[ecPkt] = row[ecMlt] = QStringLiteral("0");
                for (const FastRule& rule : plan.rules) {
                    if (rule.set >= 0 && !(fresh[size_t(rule.set)][size_t(i) / 64] & (quint64(1) << (i % 64)))) continue;
                    if (!rule.conditions.Holds(row)) continue;
                    if (rule.target < 0) continue;
                    const int add = rule.wertConst ? rule.wertInt : contestexpr::ToInt(rule.wert.Value(row));
                    int& total = totals[rule.target - ecPkt];
                    total = contestexpr::Apply('+', total, add);
                    if (plan.totalsRead) row[size_t(rule.target)] = QString::number(total);
                }
            } catch (...) {
                table.SetTotals(i, totals[0], totals[1]);  // as far as it got
                const std::lock_guard<std::mutex> lock(failMutex);
                if (i < firstFailing.load()) {
                    firstFailing.store(i);
                    ruleError = std::current_exception();
                }
                return;
            }
            if (totals[0] != 0 || totals[1] != 0) table.SetTotals(i, totals[0], totals[1]);
        }
    });
    if (ruleError) {
        const int k = firstFailing.load();
        table.Truncate(k + 1);
        n = k;
        if (qsoRows) *qsoRows = k + 1;
        std::rethrow_exception(ruleError);
    }
    if (stop) {
        if (stopRow) {
            table.SetRow(n, failing);
            if (qsoRows) *qsoRows = n + 1;
        }
        std::rethrow_exception(stop);
    }
    return true;
}

}  // namespace

int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                    const TContestLookups& lookups, TErgTable& table, int* qsoRows) {
    if (qsoRows) *qsoRows = 0;
    int n = 0;
    try {
        if (lookups.PrepareRun) {
            TContestLookups run = lookups;
            run.PrepareRun = nullptr;
            lookups.PrepareRun(run, ownLocator);
            return EvaluateContest(log, rules, ownLocator, run, table, qsoRows);
        }
        const FastPlan plan(rules);
        if (plan.usable && !(plan.mayRaise && !lookups.DistanceQuiet) &&
            EvaluateInPasses(log, plan, ownLocator, lookups, table, qsoRows, n))
            return n;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(QString("Zu wenig Arbeitsspeicher: die Contest-Auswertung wurde beim QSO %1 abgebrochen.").arg(n + 1));
    }
    return EvaluateInTurn(log, rules, ownLocator, lookups, table, qsoRows);
}

int SumErgColumn(const TErgTable& table, int rows, int column) {
    int sum = 0;
    for (int r = 0; r < rows && r < table.RowCount(); ++r) {
        int v;
        if (!table.Total(r, column, v)) v = contestexpr::ToInt(table.Cell(r, column));
        sum = contestexpr::Apply('+', sum, v);
    }
    return sum;
}

int MultiplyTotals(int points, int multis) { return contestexpr::Apply('*', points, multis); }
