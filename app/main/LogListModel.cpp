#include "LogListModel.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/memory.h"

#include <cstring>
#include <limits>
#include <new>

TLogListModel::TLogListModel(QObject* parent) : QAbstractTableModel(parent) {}

TLogListModel::~TLogListModel() {
    emit LinesAboutToChange();
    JoinIndexThread();
}

void TLogListModel::StartIndex() {
    index_.Clear();
    index_.Reserve(rows_.size());
    auto build = [this] {
        try {
            for (int n = 1; n <= RecordCount(); ++n) IndexRow(n);
            index_.Squeeze();
        } catch (const std::bad_alloc&) {
            indexFailed_ = true;
        }
    };
    // A short list: a thread would cost more than it saves.
    if (rows_.size() < 20000 || !indexer_.Start(build)) build();
}

void TLogListModel::JoinIndexThread() const { indexer_.Wait(); }

void TLogListModel::JoinIndex() const {
    JoinIndexThread();
    if (indexFailed_ || indexLater_) {
        indexFailed_ = indexLater_ = false;
        const_cast<TLogListModel*>(this)->RebuildIndex();
    }
}

const QStringList& TLogListModel::Headings() {
    static const QStringList h = {"#", "Date", "UTC", "Band", "Mode", "Call", "RST TX", "RST RX",
                                  "DOK", "Name", "QTH", "Locator", "TX Pwr", "Comments", "QSL Out", "QSL In"};
    return h;
}

qint64 TLogListModel::PoolRoom(qint64 fileSize) { return fileSize + fileSize / 64 + 65536; }

void TLogListModel::ClearRows(qint64 sizeHint) {
    emit LinesAboutToChange();
    JoinIndexThread();
    indexFailed_ = indexLater_ = false;
    ++generation_;
    filling_ = false;
    // The bytes of the rows before keep their room when no one shares them: a refill of the
    // same log then touches no fresh pages.
    if (pool_.isDetached() && sizeHint > 0) pool_.resize(0);
    else pool_.clear();
    blocks_.clear();
    QObject::disconnect(rowsOfChange_);
    rowsOf_ = nullptr;
    rows_.clear();
    index_.Clear();
    sharedLines_ = false;
    ReserveForLog(sizeHint, pool_, rows_);
    if (sizeHint > 0 && sizeHint < std::numeric_limits<quint32>::max()) index_.Reserve(size_t(sizeHint / 64));
}

void TLogListModel::ReserveForLog(qint64 fileSize, QByteArray& bytes, std::vector<Row>& rows) {
    if (fileSize <= 0 || fileSize >= std::numeric_limits<quint32>::max()) return;
    // The file's bytes, line ends and all, and room for the QSOs saved next.
    bytes.reserve(qsizetype(PoolRoom(fileSize)));
    rows.reserve(size_t(fileSize / 64));  // a record line is rarely shorter
    platform::AdviseLargePages(bytes.data(), size_t(bytes.capacity()));
    platform::AdviseLargePages(rows.data(), rows.capacity() * sizeof(Row));
}

void TLogListModel::FinishRefill() {
    // The room reserved for the QSOs saved next stays; only a reservation far too large (a
    // file that shrank while it was read) is given back. Shared lines are not copied for it.
    if (!sharedLines_ && pool_.capacity() > PoolRoom(pool_.size()) + pool_.size() / 4) pool_.squeeze();
    // Shared rows (the reference list, filled anew on every key) keep their room for the next.
    if (!sharedLines_ && rows_.capacity() > 2 * rows_.size() + 1024) rows_.shrink_to_fit();
    filling_ = false;
    if (sharedLines_) {
        index_.Clear();
        indexLater_ = true;
    } else {
        StartIndex();
    }
    endResetModel();
}

void TLogListModel::CheckRoom(quint64 bytes, quint64 size) {
    if (bytes + size > std::numeric_limits<quint32>::max() || size > kSizeMask)
        throw platform::ERangeError("Die Liste kann nicht mehr als 4 GB an QSOs aufnehmen");
}

void TLogListModel::AddLine(const char* data, qsizetype size) {
    if (rowsOf_) Unshare();
    CheckRoom(quint64(pool_.size()), quint64(size));
    rows_.push_back({quint32(pool_.size()), quint32(size)});
    pool_.append(data, size);
    if (!filling_) IndexRow(RecordCount());
}

void TLogListModel::ReadLog(const QString& fileName, QByteArray& bytes, std::vector<Row>& rows) {
    // The file's bytes become the rows' bytes as they stand, line ends and all: the rows point
    // at their lines in them, and nothing is copied a second time.
    if (bytes.isEmpty() && rows.empty() && ReadWholeLog(fileName, bytes, rows)) return;
    ReadRecordLines(fileName, [&](const char* data, qsizetype size) {
        CheckRoom(quint64(bytes.size()), quint64(size));
        rows.push_back({quint32(bytes.size()), quint32(size)});
        bytes.append(data, size);
    });
}

void TLogListModel::AddLogFile(const QString& fileName) {
    if (sharedLines_) Unshare();
    ReadLog(fileName, pool_, rows_);
    if (!filling_) RebuildIndex();
}

void TLogListModel::IndexRow(int n) {
    index_.Add(FieldBytes(n, dsCall));
}

void TLogListModel::RebuildIndex() {
    index_.Clear();
    index_.Reserve(rows_.size());
    for (int n = 1; n <= RecordCount(); ++n) IndexRow(n);
}

void TLogListModel::ShareBlocks(const std::vector<QByteArray>& blocks) {
    if (blocks.size() > (size_t(1) << (32 - kBlockShift))) throw platform::ERangeError("Zu viele Teile der Liste");
    if (!blocks.empty()) pool_ = blocks.front();
    blocks_.assign(blocks.begin() + (blocks.empty() ? 0 : 1), blocks.end());
    sharedLines_ = true;
}

void TLogListModel::ReserveRows(size_t rows) {
    rows_.reserve(rows);
    platform::AdviseLargePages(rows_.data(), rows_.capacity() * sizeof(Row));  // filled right away
}

void TLogListModel::AddSharedLine(int block, quint32 start, quint32 size) {
    const QByteArray* b = block == 0 ? &pool_ : block >= 1 && size_t(block) <= blocks_.size() ? &blocks_[size_t(block - 1)] : nullptr;
    if (!b || size > kSizeMask || quint64(start) + size > quint64(b->size()))
        throw platform::ERangeError("Zeile au\u00dferhalb der Liste");
    rows_.push_back({start, size | (quint32(block) << kBlockShift)});
    if (!filling_) IndexRow(RecordCount());
}

void TLogListModel::AddRowOf(const TLogListModel& rows, int n) {
    const std::string_view line = rows.Line(n);
    const QByteArray& bytes = rows.pool_;
    // Shared only while every row is: a line outside the rows' own bytes (shared from
    // elsewhere), or rows that hold lines of their own already, take a copy.
    const bool inPool = line.data() >= bytes.constData() && line.data() + line.size() <= bytes.constData() + bytes.size();
    const bool shares = rowsOf_ == &rows || (!sharedLines_ && rows_.empty());
    if (!inPool || &rows == this || !shares) {
        AddLine(line.data(), qsizetype(line.size()));
        return;
    }
    if (!rowsOf_) {
        rowsOf_ = &rows;
        sharedLines_ = true;
        pool_ = QByteArray();  // the room reserved for lines of their own goes
        rowsOfChange_ = connect(&rows, &TLogListModel::LinesAboutToChange, this, [this] { Unshare(); });
    }
    rows_.push_back({quint32(line.data() - bytes.constData()), quint32(line.size())});
    if (!filling_) IndexRow(RecordCount());
}

void TLogListModel::Unshare() {
    if (!sharedLines_) return;
    emit LinesAboutToChange();
    // The index holds no bytes of the lines: one left for later stays for later.
    JoinIndexThread();
    ++generation_;
    // Only the lines shown are copied, not all the shared bytes.
    qint64 bytes = 0;
    for (const Row& r : rows_) bytes += r.size & kSizeMask;
    QByteArray own;
    own.reserve(qsizetype(bytes));
    for (Row& r : rows_) {
        const std::string_view line = LineOf(r);
        r = {quint32(own.size()), quint32(line.size())};
        own.append(line.data(), qsizetype(line.size()));
    }
    pool_ = own;
    blocks_.clear();
    QObject::disconnect(rowsOfChange_);
    rowsOf_ = nullptr;
    sharedLines_ = false;
}

void TLogListModel::StoreLine(const QByteArray& line) {
    JoinIndex();
    Unshare();
    AddLine(line.constData(), line.size());
}

void TLogListModel::Clear() {
    beginResetModel();
    ClearRows(0);
    endResetModel();
}

void TLogListModel::AppendRecord(const TDS& ds) {
    const int n = RecordCount();
    if (n == 0) {
        // The empty row 1 becomes the record: no row is inserted.
        StoreLine(TLogFile::BuildLine(ds));
        emit dataChanged(index(0, 0), index(0, kTdsFields - 1));
        return;
    }
    beginInsertRows(QModelIndex(), n, n);
    StoreLine(TLogFile::BuildLine(ds));
    endInsertRows();
}

std::string_view TLogListModel::FieldBytes(int n, int field) const {
    if (n < 1 || n > RecordCount() || field < 1 || field > kTdsFields) return {};
    return TLogFile::FieldOfLine(LineOf(rows_[size_t(n - 1)]), field);
}

QString TLogListModel::ShownField(std::string_view bytes, int field) {
    QString s = platform::FromAnsi(bytes);
    if (field == dsComments && s.contains("#13#10")) s.replace("#13#10", " ");
    return s;
}

QString TLogListModel::ShownCell(std::string_view bytes, int field) {
    // One byte is one character; a line break ("#13#10") shows as one blank, so a few more
    // bytes give the cell its full start.
    if (bytes.size() <= size_t(kMaxCellChars)) return ShownField(bytes, field);
    return ShownField(bytes.substr(0, size_t(6 * kMaxCellChars + 6)), field).left(kMaxCellChars);
}

QString TLogListModel::Field(int n, int field) const { return ShownField(FieldBytes(n, field), field); }

TDS TLogListModel::Record(int n) const {
    TDS ds;
    if (n < 1 || n > RecordCount()) return ds;
    const std::string_view line = LineOf(rows_[size_t(n - 1)]);
    TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
    return ds;
}

void TLogListModel::SetField(int n, int field, const QString& text) {
    if (n < 1 || n > RecordCount() || field < 1 || field > kTdsFields) return;
    JoinIndex();
    Unshare();
    emit LinesAboutToChange();
    ++generation_;
    TDS ds = Record(n);
    ds[field] = text;
    const QByteArray line = TLogFile::BuildLine(ds);
    Row& r = rows_[size_t(n - 1)];
    if (line.size() <= qsizetype(r.size)) {
        std::memcpy(pool_.data() + r.start, line.constData(), size_t(line.size()));
        r.size = quint32(line.size());
    } else {
        if (quint64(pool_.size()) + quint64(line.size()) > std::numeric_limits<quint32>::max())
            throw platform::ERangeError("Die Liste kann nicht mehr als 4 GB an QSOs aufnehmen");
        r = {quint32(pool_.size()), quint32(line.size())};
        pool_.append(line);
    }
    if (field == dsCall) RebuildIndex();  // rare: the chains keep their rows in order
    emit dataChanged(index(n - 1, field - 1), index(n - 1, field - 1));
}

qint64 TLogListModel::MemoryBytes() const {
    // What is held now: an index left for later is not built for it.
    if (indexLater_) JoinIndexThread();
    else JoinIndex();
    qint64 blocks = 0;
    for (const QByteArray& b : blocks_) blocks += b.capacity();
    return qint64(sizeof(*this)) + pool_.capacity() + blocks + qint64(rows_.capacity() * sizeof(Row)) + index_.MemoryBytes();
}

// ---- the duplicate check's view -------------------------------------------------------------

QStringView TLogDupRows::Field(int row, int column) const {
    if (!m_ || row < 1) return {};
    cell_ = m_->Field(row, column + 1);
    return cell_;
}

int TLogDupRows::FirstCandidate(QStringView call) const {
    if (!m_ || !index_) return TDupRows::FirstCandidate(call);
    return m_->CallIndex().First(call);
}

int TLogDupRows::NextCandidate(int row) const {
    if (!m_ || !index_) return TDupRows::NextCandidate(row);
    return m_->CallIndex().Next(row);
}

int TLogListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return RecordCount() > 0 ? RecordCount() : 1;  // an empty log shows one empty row
}

int TLogListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kTdsFields; }

QVariant TLogListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return Cell(index.row() + 1, index.column() + 1);
}

QVariant TLogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kTdsFields)
        return Headings()[section];
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QVariant();
}
