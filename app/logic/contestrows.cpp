// The result rows: the compact table, a row filled from a QSO or its log line, the totals.
#include "contestinternal.h"

#include "platform/codec.h"
#include "platform/memory.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

using namespace platform;

// ---- evaluation ------------------------------------------------------------------------

int GrdDistance(const QString& own, const QString& other) {
    // Turns the first four characters of a locator into square coordinates: ten per letter,
    // counted from 'A' as 1, plus the digit. "JO31" gives x = 10 * (74 - 64) + 3 = 103 and y = 10
    // * (79 - 64) + 1 = 151. A character that is not 0 to 9 is handed to contestexpr::ToInt.
    auto square = [](const QString& loc, int& x, int& y) {
        // A locator shorter than four characters cannot be placed and throws instead of giving a
        // distance.
        if (loc.size() < 4) throw EConvertError(QString("Locator nicht m\u00f6glich (%1)").arg(loc));
        auto digit = [](QChar c) { return c >= '0' && c <= '9' ? c.unicode() - '0' : contestexpr::ToInt(QString(c)); };
        x = 10 * (int(loc[0].unicode()) - 64) + digit(loc[2]);
        y = 10 * (int(loc[1].unicode()) - 64) + digit(loc[3]);
    };
    int x1, y1, x2, y2;
    square(own, x1, y1);
    square(other, x2, y2);
    // This is the larger of the two square differences, plus one, so the own square counts as 1.
    // For JO31 against JO42, x goes 103 to 104 and y goes 151 to 152, giving max(1, 1) + 1 = 2.
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2)) + 1;
}

// ---- the result table ------------------------------------------------------------------

namespace {

// Blocks grow to 2 MB, each on a page of that size where the system offers them: a table of a
// million rows then takes its memory in a few dozen steps rather than tens of thousands.
constexpr size_t kBlockSize = size_t(1) << 21;

// Only full 2 MB blocks are aligned to their size and advised for huge pages, and a failed madvise
// is ignored. Smaller blocks come from malloc. Both kinds go back through std::free in FreeBlock,
// and both throw bad_alloc rather than return null.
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

// Writes a variable-length number, seven bits per byte with the low bits first and the high bit
// set on every byte but the last. 300 becomes 0xAC 0x02.
void PutLength(std::string& out, quint64 v) {
    while (v >= 0x80) {
        out += char(0x80 | (v & 0x7f));
        v >>= 7;
    }
    out += char(v);
}

// Reads back what PutLength wrote and leaves p on the first byte after the number. It stops only
// at a byte with the high bit clear.
quint64 GetLength(const char*& p) {
    quint64 v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
}

// True when each UTF-16 unit is at most 0xFF, so the cell can be stored as one byte per character.
bool FitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xff) return false;
    return true;
}

// The cell at p, and p moved past it.
QString DecodeCell(const char*& p) {
    // The header is the payload's byte count shifted left by one, with the low bit set for UTF-16
    // and clear for Latin-1. "Köln" gives header 8 and four bytes; three characters including '€'
    // give header 13 and six bytes.
    const quint64 h = GetLength(p);
    const size_t bytes = size_t(h >> 1);
    QString s;
    if (h & 1) {
        // UTF-16 payloads are copied raw in the machine's byte order, two bytes to a unit.
        s.resize(qsizetype(bytes / 2));
        std::memcpy(s.data(), p, bytes);
    } else {
        s = QString::fromLatin1(p, qsizetype(bytes));
    }
    p += bytes;
    return s;
}

// Jumps over a cell's payload without decoding it. Reaching column n therefore costs n header
// reads.
void SkipCell(const char*& p) { p += size_t(GetLength(p) >> 1); }

// The text QString::number gives for the value, and nothing else.
bool IsNumberText(const QString& s, qint32& v) {
    // Accepts only text that round-trips through qint32 and QString::number. That excludes "",
    // "-", "+5", "007", "-0" and "-05", and anything over 11 characters, where "-2147483648" is
    // the longest.
    const qsizetype n = s.size();
    if (n == 0 || n > 11) return false;
    qsizetype i = s[0] == '-' ? 1 : 0;
    // i == n catches a lone "-". A leading '0' is rejected when more digits follow or when it
    // comes after a minus sign.
    if (i == n || (s[i] == '0' && (n - i > 1 || i == 1))) return false;
    // With at most eleven digits the qint64 cannot overflow before the range check.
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

// Appends the header and payload, choosing one byte per character when FitsLatin1 allows it and
// raw UTF-16 otherwise.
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

// Writes the same layout as EncodeCell, but into space the caller has already sized, and returns
// the end of what it wrote.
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

// Matches both ways NewBlock allocates, since memory from posix_memalign is also released with
// free.
void TErgTable::FreeBlock::operator()(char* p) const { std::free(p); }

// Through Clear the table starts with one row, row 0, with every cell empty.
TErgTable::TErgTable() { Clear(); }

void TErgTable::Encode(const ErgRow& cells, Encoded& out) {
    out.bytes.clear();
    EncodeRow(cells, out.bytes, out.numbers, out.pkt, out.mlt);
}

// When Pkt and Mlt are both canonical numbers they travel as ints, and only the cells before ecPkt
// are encoded. Otherwise every column is stored as text and both ints are 0. "12" and "3" give pkt
// 12 and mlt 3, while "12 " makes the whole row text.
void TErgTable::EncodeRow(const ErgRow& cells, std::string& out, bool& numbers, qint32& pkt, qint32& mlt) {
    numbers = IsNumberText(cells[ecPkt], pkt) && IsNumberText(cells[ecMlt], mlt);
    if (!numbers) pkt = mlt = 0;
    const int n = numbers ? int(ecPkt) : kErgColumns;
    for (int c = 0; c < n; ++c) EncodeCell(cells[size_t(c)], out);
}

// Takes bytes that are already encoded, for example from FillErgRowFromLine. They must hold the
// cells EncodeRow would write for the same numbers flag. An existing row is rewritten through Put,
// row == RowCount() appends, and any other row is ignored.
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
        // kTextTotals is a flag bit kept in the block index. It marks rows whose Pkt and Mlt are
        // among the encoded cells.
        ref.block |= kTextTotals;
    }
    rows_.push_back(ref);
}

// Returns the byte length of the first `cells` cells starting at p, found by skipping their
// headers and payloads.
size_t TErgTable::EncodedSize(const char* p, int cells) {
    const char* q = p;
    for (int c = 0; c < cells; ++c) SkipCell(q);
    return size_t(q - p);
}

// Reserve always hands out space in the last block, which is why the copy goes to blocks_.back().
TErgTable::Ref TErgTable::Store(const char* bytes, size_t size) {
    const Ref ref = Reserve(size);
    if (size != 0) std::memcpy(blocks_.back().data.get() + ref.offset, bytes, size);
    return ref;
}

// Reserves exactly `size` bytes for the row and returns where the caller must write its encoding.
// The size cannot change afterwards, and a replaced row's old bytes stay unused in their block.
// Returns nullptr for a row outside 0..RowCount().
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

// Hands out space by moving forward in the last block, so a row never spans two blocks. Whatever
// the previous block had left over is abandoned when a new block is made.
TErgTable::Ref TErgTable::Reserve(size_t size) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < size) {
        // Stops before a block index could reach the kTextTotals bit.
        if (blocks_.size() >= kTextTotals - 1) throw std::bad_alloc();
        Block b;
        // Small blocks first, so a table of a few rows stays small.
        const size_t room = blocks_.size() < 11 ? (kBlockSize >> (11 - blocks_.size())) : kBlockSize;
        b.capacity = std::max(room, size);
        b.data.reset(NewBlock(b.capacity));
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    // pkt and mlt start at zero here; Store's and Room's callers set them or the flag afterwards.
    const Ref ref{quint32(blocks_.size() - 1), quint32(b.size), 0, 0};
    b.size += size;
    return ref;
}

// Masks off the flag to find the block. Callers check the row range first, because this does not.
const char* TErgTable::RowData(int row) const {
    const Ref& r = rows_[size_t(row)];
    return blocks_[r.block & ~kTextTotals].data.get() + r.offset;
}

// Out-of-range arguments give an empty string. Numeric totals are rebuilt from the ints, while
// every other cell is reached by skipping the cells before it. In a text-totals row, Pkt and Mlt
// are decoded like any other cell.
QString TErgTable::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kErgColumns) return QString();
    const Ref& r = rows_[size_t(row)];
    if (column >= ecPkt && !(r.block & kTextTotals)) return QString::number(column == ecPkt ? r.pkt : r.mlt);
    const char* p = RowData(row);
    for (int c = 0; c < column; ++c) SkipCell(p);
    return DecodeCell(p);
}

// Decodes into the caller's string so its buffer can be reused across calls. Only text columns
// before ecPkt take this path; everything else falls back to Cell.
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
        // Latin-1 bytes are widened one by one into UTF-16 units.
        for (size_t i = 0; i < bytes; ++i) d[i] = QChar(char16_t(static_cast<unsigned char>(p[i])));
    }
}

// Gives false for text-totals rows, so SumErgColumn then parses the cell text instead.
bool TErgTable::Total(int row, int column, int& value) const {
    if (row < 0 || row >= RowCount() || (column != ecPkt && column != ecMlt)) return false;
    const Ref& r = rows_[size_t(row)];
    if (r.block & kTextTotals) return false;
    value = column == ecPkt ? r.pkt : r.mlt;
    return true;
}

// Changes the ints without touching the encoded bytes. It refuses text-totals rows, whose totals
// live in those bytes.
bool TErgTable::SetTotals(int row, int pkt, int mlt) {
    if (row < 0 || row >= RowCount()) return false;
    Ref& r = rows_[size_t(row)];
    if (r.block & kTextTotals) return false;
    r.pkt = pkt;
    r.mlt = mlt;
    return true;
}

// An out-of-range row gives all cells empty. For a row with numeric totals, the last two cells are
// rebuilt as text.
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

// Encodes into scratch_ so its buffer is reused, and row == RowCount() appends.
void TErgTable::SetRow(int row, const ErgRow& cells) {
    if (row < 0 || row > RowCount()) return;
    Encode(cells, scratch_);
    Put(row, scratch_);
}

// An encoding that fits in the old row's bytes overwrites them and keeps their place. A longer one
// is stored anew and the old bytes are abandoned, so the blocks only grow until Clear or Truncate.
void TErgTable::Put(int row, const Encoded& e) {
    Ref ref;
    if (row < RowCount()) {
        const Ref old = rows_[size_t(row)];
        char* p = const_cast<char*>(RowData(row));
        if (e.bytes.size() <= EncodedSize(p, CellsOf(old))) {  // in place: the rest of the old bytes is left unused
            if (!e.bytes.empty()) std::memcpy(p, e.bytes.data(), e.bytes.size());
            ref = old;
            // The flag is cleared only to be set again below from e.numbers.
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
        // Text-totals rows keep their ints at zero.
        ref.pkt = ref.mlt = 0;
    }
    if (row < RowCount()) rows_[size_t(row)] = ref;
    else rows_.push_back(ref);
}

// Decodes the whole row, changes one cell and encodes it again. Writing "abc" into ecPkt therefore
// turns the row into a text-totals row.
void TErgTable::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kErgColumns) return;
    ErgRow cells = Row(row);
    cells[size_t(column)] = text;
    SetRow(row, cells);
}

// Frees all blocks and the row array, not just their contents, then puts back the empty row 0.
void TErgTable::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
    scratch_ = Encoded{};
    SetRow(0, ErgRow{});
}

// Never keeps fewer than one row, so Truncate(0) keeps row 0. The kept rows are copied into a
// fresh table, which also releases the bytes abandoned by earlier rewrites.
void TErgTable::Truncate(int rows) {
    rows = std::max(rows, 1);
    if (rows >= RowCount()) return;
    TErgTable kept;
    for (int r = 0; r < rows; ++r) kept.SetRow(r, Row(r));
    *this = std::move(kept);
}

// Only ever grows the array, and advises the whole reserved array, not only the rows in use.
void TErgTable::ReserveRows(size_t rows) {
    if (rows <= rows_.capacity()) return;
    rows_.reserve(rows);
    AdviseLargePages(rows_.data(), rows_.capacity() * sizeof(Ref));  // filled right away
}

// Counts capacities, so bytes abandoned inside blocks and unused reserve are included.
qint64 TErgTable::MemoryBytes() const {
    qint64 bytes = qint64(sizeof(*this)) + qint64(blocks_.capacity() * sizeof(Block)) +
                   qint64(rows_.capacity() * sizeof(Ref)) + qint64(scratch_.bytes.capacity());
    for (const Block& b : blocks_) bytes += qint64(b.capacity);
    return bytes;
}

namespace {

// The columns a row computes, once its fields are in place: `distance` is the lookup's text
// ("123 km"), taken without its unit as left(size - 3) gives it.
void FillComputedColumns(ErgRow& row, QString distance, const QString& ownLocator, const TContestLookups& lookups) {
    // Only a six-character locator gets a distance and a grid distance; anything else gets "0" for
    // both.
    const QString& loc = row[ecLocator];
    if (loc.size() == 6) {
        // Text shorter than three characters is kept whole.
        if (distance.size() >= 3) distance.chop(3);
        row[ecDistance] = std::move(distance);
        row[ecGrdDistance] = QString::number(GrdDistance(ownLocator, loc));
    } else {
        row[ecDistance] = QStringLiteral("0");
        row[ecGrdDistance] = QStringLiteral("0");
    }
    // Cleared before the lookup, so a missing Dxcc, or one that leaves them alone, cannot keep
    // stale values.
    row[ecPrefix].clear();
    row[ecContinent].clear();
    if (lookups.Dxcc) lookups.Dxcc(row[ecCall], row[ecPrefix], row[ecContinent]);
    // "0" passes IsNumberText, so a freshly filled row encodes with numeric totals.
    row[ecPkt] = QStringLiteral("0");
    row[ecMlt] = QStringLiteral("0");
}

// Whether the distance of `loc` comes without a message; `distance` gets it where the lookups
// give it quietly.
bool DistanceWithoutMessage(const QString& loc, const QString& ownLocator, const TContestLookups& lookups, QString& distance) {
    // A locator that is not six characters has no distance, so there is nothing to warn about.
    // QuietDistance both checks and supplies the text; DistanceQuiet only checks, and the text
    // comes later from Distance.
    if (loc.size() != 6) return true;
    if (lookups.QuietDistance) return lookups.QuietDistance(ownLocator, loc, distance);
    return lookups.DistanceQuiet(ownLocator, loc);
}

// The distance's text as the lookups give it, after the quiet check (or without one).
QString DistanceText(const ErgRow& row, QString quiet, const QString& ownLocator, const TContestLookups& lookups) {
    // For a locator that is not six characters this returns the empty quiet text, which
    // FillComputedColumns does not use.
    if (row[ecLocator].size() != 6 || lookups.QuietDistance) return quiet;
    return lookups.Distance ? lookups.Distance(ownLocator, row[ecLocator]) : QString();
}

}  // namespace

void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    // Record fields 1 to 12 land in columns 0 to 11.
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    // Takes the distance without the quiet check.
    const QString distance = row[ecLocator].size() == 6 && lookups.Distance ? lookups.Distance(ownLocator, row[ecLocator]) : QString();
    FillComputedColumns(row, distance, ownLocator, lookups);
}

bool contestdetail::FillErgRowQuiet(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    QString distance;
    // On false the row is left untouched.
    if (!DistanceWithoutMessage(ds[dsLocator], ownLocator, lookups, distance)) return false;
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    FillComputedColumns(row, DistanceText(row, std::move(distance), ownLocator, lookups), ownLocator, lookups);
    return true;
}

namespace {

// The record field of a row's column (0 to 12).
int FieldOfColumn(int column) { return column == ecComments ? dsComments : column + 1; }

// ORs all the bytes together, so any byte with its high bit set lifts the result to 0x80 or more.
// An empty field counts as ASCII.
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
    // ASCII bytes are already their Latin-1 cell and are copied straight in. Comments containing
    // "#13#10" must be decoded, because the replacement changes their text.
    if (PlainAscii(bytes) && !(comments && bytes.find("#13#10") != std::string_view::npos)) {
        d = PutLengthAt(d, quint64(bytes.size()) << 1);
        if (!bytes.empty()) std::memcpy(d, bytes.data(), bytes.size());  // a missing field has no bytes at all
        return d + bytes.size();
    }
    DecodeField(scratch, bytes, comments);
    return EncodeCellAt(scratch, d);
}

}  // namespace

// Decodes into `row` only the columns set in `columns`, plus call and locator, which the computed
// columns need. It then appends to `out` the encoded cells up to ecPkt, built from the raw field
// bytes, which is the layout of a row with numeric totals. On a failed quiet check it returns
// false and appends nothing, although row[ecLocator] may already be set.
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
    // Cuts the reserve back to what the cells actually took.
    out.resize(at + size_t(d - begin));
    return true;
}

// Adds up the first `rows` rows, capped at RowCount(). Stored ints are used where a row has them;
// otherwise the cell text goes through ToInt. The additions go through contestexpr::Apply.
int SumErgColumn(const TErgTable& table, int rows, int column) {
    int sum = 0;
    for (int r = 0; r < rows && r < table.RowCount(); ++r) {
        int v;
        if (!table.Total(r, column, v)) v = contestexpr::ToInt(table.Cell(r, column));
        sum = contestexpr::Apply('+', sum, v);
    }
    return sum;
}

// Multiplies through contestexpr::Apply, just as the sums add through it.
int MultiplyTotals(int points, int multis) { return contestexpr::Apply('*', points, multis); }
