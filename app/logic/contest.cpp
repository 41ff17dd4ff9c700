#include "contest.h"

#include "parallel.h"
#include "platform/codec.h"
#include "platform/sysutils.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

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
        x = 10 * (int(loc[0].unicode()) - 64) + contestexpr::ToInt(QString(loc[2]));
        y = 10 * (int(loc[1].unicode()) - 64) + contestexpr::ToInt(QString(loc[3]));
    };
    int x1, y1, x2, y2;
    square(own, x1, y1);
    square(other, x2, y2);
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2)) + 1;
}

// ---- the result table ------------------------------------------------------------------

namespace {

constexpr size_t kBlockSize = size_t(1) << 18;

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

}  // namespace

TErgTable::TErgTable() { Clear(); }

void TErgTable::Encode(const ErgRow& cells, std::string& out) {
    out.clear();
    for (const QString& c : cells) {
        if (FitsLatin1(c)) {
            PutLength(out, quint64(c.size()) << 1);
            for (QChar ch : c) out += char(ch.unicode());
        } else {
            const size_t bytes = size_t(c.size()) * sizeof(char16_t);
            PutLength(out, (quint64(bytes) << 1) | 1);
            out.append(reinterpret_cast<const char*>(c.utf16()), bytes);
        }
    }
}

size_t TErgTable::EncodedSize(const char* p) {
    const char* q = p;
    for (int c = 0; c < kErgColumns; ++c) SkipCell(q);
    return size_t(q - p);
}

TErgTable::Ref TErgTable::Store(const std::string& bytes) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes.size()) {
        if (blocks_.size() >= std::numeric_limits<quint32>::max()) throw std::bad_alloc();
        Block b;
        // Small blocks first, so a table of a few rows stays small.
        const size_t size = blocks_.size() < 8 ? (kBlockSize >> (8 - blocks_.size())) : kBlockSize;
        b.capacity = std::max(size, bytes.size());
        b.data.reset(new char[b.capacity]);
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    std::memcpy(b.data.get() + b.size, bytes.data(), bytes.size());
    const Ref ref{quint32(blocks_.size() - 1), quint32(b.size)};
    b.size += bytes.size();
    return ref;
}

const char* TErgTable::RowData(int row) const {
    const Ref& r = rows_[size_t(row)];
    return blocks_[r.block].data.get() + r.offset;
}

QString TErgTable::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kErgColumns) return QString();
    const char* p = RowData(row);
    for (int c = 0; c < column; ++c) SkipCell(p);
    return DecodeCell(p);
}

ErgRow TErgTable::Row(int row) const {
    ErgRow cells;
    if (row < 0 || row >= RowCount()) return cells;
    const char* p = RowData(row);
    for (QString& c : cells) c = DecodeCell(p);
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

void TErgTable::Put(int row, const std::string& bytes) {
    if (row < RowCount()) {
        char* p = const_cast<char*>(RowData(row));
        if (bytes.size() <= EncodedSize(p)) {  // in place: the rest of the old bytes is left unused
            std::memcpy(p, bytes.data(), bytes.size());
            return;
        }
        rows_[size_t(row)] = Store(bytes);
        return;
    }
    rows_.push_back(Store(bytes));
}

void TErgTable::SetRows(int first, const ErgRow* cells, int n) {
    std::vector<std::string> encoded(size_t(std::max(n, 0)));
    kivo::ParallelFor(n, [&](int i) { Encode(cells[i], encoded[size_t(i)]); });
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
    scratch_.clear();
    scratch_.shrink_to_fit();
    SetRow(0, ErgRow{});
}

void TErgTable::Truncate(int rows) {
    rows = std::max(rows, 1);
    if (rows >= RowCount()) return;
    TErgTable kept;
    for (int r = 0; r < rows; ++r) kept.SetRow(r, Row(r));
    *this = std::move(kept);
}

qint64 TErgTable::MemoryBytes() const {
    qint64 bytes = qint64(sizeof(*this)) + qint64(blocks_.capacity() * sizeof(Block)) +
                   qint64(rows_.capacity() * sizeof(Ref)) + qint64(scratch_.capacity());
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
    qint64 Find(QStringView v) const {
        if (v.isEmpty()) return 0;
        for (size_t i = Hash(v) & (buckets_.size() - 1);; i = (i + 1) & (buckets_.size() - 1)) {
            const quint32 id = buckets_[i];
            if (id == 0) return -1;
            if (Text(id) == v) return id;
        }
    }
    quint32 Intern(QStringView v) {
        const qint64 found = Find(v);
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
    size_t seed_ = QHashSeed::globalSeed();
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

void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    const QString& loc = ds[dsLocator];
    if (loc.size() == 6) {
        const QString distance = lookups.Distance ? lookups.Distance(ownLocator, loc) : QString();
        row[ecDistance] = distance.isEmpty() ? QString() : distance.left(distance.size() - 3);
        row[ecGrdDistance] = QString::number(GrdDistance(ownLocator, loc));
    } else {
        row[ecDistance] = QStringLiteral("0");
        row[ecGrdDistance] = QStringLiteral("0");
    }
    row[ecPrefix].clear();
    row[ecContinent].clear();
    if (lookups.Dxcc) lookups.Dxcc(ds[dsCall], row[ecPrefix], row[ecContinent]);
    row[ecPkt] = QStringLiteral("0");
    row[ecMlt] = QStringLiteral("0");
}

namespace {

// FillErgRow for a worker thread: false, with nothing shown, when the distance has a message,
// which the row's turn then shows.
bool FillErgRowQuiet(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    const QString& loc = ds[dsLocator];
    if (loc.size() == 6 && !lookups.DistanceQuiet(ownLocator, loc)) return false;
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    if (loc.size() == 6) {
        const QString distance = lookups.Distance ? lookups.Distance(ownLocator, loc) : QString();
        row[ecDistance] = distance.isEmpty() ? QString() : distance.left(distance.size() - 3);
        row[ecGrdDistance] = QString::number(GrdDistance(ownLocator, loc));
    } else {
        row[ecDistance] = QStringLiteral("0");
        row[ecGrdDistance] = QStringLiteral("0");
    }
    row[ecPrefix].clear();
    row[ecContinent].clear();
    if (lookups.Dxcc) lookups.Dxcc(ds[dsCall], row[ecPrefix], row[ecContinent]);
    row[ecPkt] = QStringLiteral("0");
    row[ecMlt] = QStringLiteral("0");
    return true;
}

}  // namespace

int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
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
        const int slice = parallel ? 8192 : 1;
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

int SumErgColumn(const TErgTable& table, int rows, int column) {
    int sum = 0;
    for (int r = 0; r < rows && r < table.RowCount(); ++r)
        sum = contestexpr::Apply('+', sum, contestexpr::ToInt(table.Cell(r, column)));
    return sum;
}

int MultiplyTotals(int points, int multis) { return contestexpr::Apply('*', points, multis); }
