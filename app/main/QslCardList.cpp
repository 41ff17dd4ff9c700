/*
 * Holds the QSL card list as small Card entries: an offset, a byte size and the record's log
 * position, with the line bytes kept either in the model's own pool_ or in the pool of one shared
 * TLogListModel. AddCard and AddCardLine copy into pool_, while AddCardOfRow points into the rows'
 * bytes and listens for LinesAboutToChange, which copies every line into pool_ before those bytes
 * change. Cells are cut from a line and decoded only when read. SetField rewrites a line in place
 * when it still fits, else stores it anew. TQslCardGrid maps grid rows from 1 onto model rows from
 * 0.
 */
#include "QslCardList.h"

#include "LogGrid.h"
#include "LogListModel.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Column c of the list shows record field kCardFields[c], in the order of Headings.
const int kCardFields[TQslCardModel::kColumns] = {dsNr, dsCall, dsDate, dsUtc, dsBand, dsMode, dsRstTx, dsComments, dsQslOut};

}  // namespace

const QStringList& TQslCardModel::Headings() {
    static const QStringList h = {"#", "Call", "Date", "UTC", "Band", "Mode", "RST TX", "Comments", "QSL out"};
    return h;
}

// The kShared bit chooses the pool; masking it off leaves the true byte length.
std::string_view TQslCardModel::LineOf(const Card& c) const {
    const QByteArray& bytes = c.size & kShared ? rows_->Pool() : pool_;
    return std::string_view(bytes.constData() + c.start, c.size & ~kShared);
}

// Disconnecting first keeps a later change of the old rows from copying into the emptied list; the
// model reset is left to Clear and Refill.
void TQslCardModel::ClearCards() {
    QObject::disconnect(rowsChange_);
    rows_ = nullptr;
    pool_.clear();
    cards_.clear();
}

// Only one rows_ can be tracked, so the lines shared with a previous rows are copied before
// switching.
void TQslCardModel::Share(const TLogListModel* rows) {
    if (rows == rows_) return;
    CopySharedLines();
    rows_ = rows;
    if (rows) rowsChange_ = connect(rows, &TLogListModel::LinesAboutToChange, this, [this] { CopySharedLines(); });
}

// Own lines are copied too, so the new pool is compact and in card order, and every card loses its
// kShared bit.
void TQslCardModel::CopySharedLines() {
    if (!rows_) return;
    QObject::disconnect(rowsChange_);
    // All lines anew into one pool of their own, in the cards' order.
    qint64 bytes = 0;
    for (const Card& c : cards_) bytes += c.size & ~kShared;
    QByteArray own;
    // The reservation is capped at the quint32 range that start and size can address.
    own.reserve(qsizetype(std::min<qint64>(bytes, std::numeric_limits<quint32>::max())));
    size_t kept = 0;
    for (Card& c : cards_) {
        const std::string_view line = LineOf(c);
        if (quint64(own.size()) + line.size() > std::numeric_limits<quint32>::max()) break;  // never for lines of one log
        c = {quint32(own.size()), quint32(line.size()), c.position};
        own.append(line.data(), qsizetype(line.size()));
        ++kept;
    }
    rows_ = nullptr;
    // Cards that did not fit are dropped, which needs a model reset; when all fit, the cell text
    // is unchanged and swapping the pool is enough.
    if (kept < cards_.size()) {
        beginResetModel();
        cards_.resize(kept);
        pool_ = own;
        endResetModel();
        return;
    }
    pool_ = own;
}

void TQslCardModel::Clear() {
    beginResetModel();
    ClearCards();
    endResetModel();
}

// Offsets are quint32, so the pool may hold at most that many bytes; more throws ERangeError and
// leaves the card untouched.
void TQslCardModel::Store(Card& card, std::string_view line) {
    if (quint64(pool_.size()) + quint64(line.size()) > std::numeric_limits<quint32>::max())
        throw platform::ERangeError("Die QSL-Liste kann nicht mehr als 4 GB an QSOs aufnehmen");
    card.start = quint32(pool_.size());
    card.size = quint32(line.size());
    pool_.append(line.data(), qsizetype(line.size()));
}

void TQslCardModel::AddCard(const TDS& ds, int position) {
    const QByteArray line = TLogFile::BuildLine(ds);
    AddCardLine(std::string_view(line.constData(), size_t(line.size())), position);
}

void TQslCardModel::DropEmptyLast() {
    if (!cards_.empty() && TLogFile::FieldOfLine(LineOf(cards_.back()), dsNr).empty()) {
        // The last row is taken over: its own line was the last one stored.
        if (!(cards_.back().size & kShared)) pool_.truncate(qsizetype(cards_.back().start));
        cards_.pop_back();
    }
}

void TQslCardModel::AddCardLine(std::string_view line, int position) {
    DropEmptyLast();
    Card card{0, 0, position};
    Store(card, line);
    cards_.push_back(card);
}

void TQslCardModel::AddCardOfRow(const TLogListModel& rows, int position) {
    const std::string_view line = rows.Line(position);
    const QByteArray& bytes = rows.Pool();
    // A line outside the rows' own bytes (shared from elsewhere) is copied.
    if (line.data() < bytes.constData() || line.data() + line.size() > bytes.constData() + bytes.size() || line.size() >= kShared) {
        AddCardLine(line, position);
        return;
    }
    Share(&rows);
    DropEmptyLast();
    cards_.push_back({quint32(line.data() - bytes.constData()), quint32(line.size()) | kShared, position});
}

// Row 1 is cards_[0]; row 0 and rows past the last card give 0.
int TQslCardModel::Position(int row) const {
    return row >= 1 && row <= CardCount() ? cards_[size_t(row - 1)].position : 0;
}

QString TQslCardModel::Cell(int col, int row) const {
    if (col < 0 || col >= kColumns) return QString();
    if (row == 0) return Headings()[col];
    if (row < 1 || row > CardCount()) return QString();
    return TLogListModel::ShownField(TLogFile::FieldOfLine(LineOf(cards_[size_t(row - 1)]), kCardFields[col]), kCardFields[col]);
}

void TQslCardModel::SetField(int row, int field, const QString& text) {
    if (row < 1 || row > CardCount() || field < 1 || field > kTdsFields) return;
    Card& c = cards_[size_t(row - 1)];
    TDS ds;
    const std::string_view old = LineOf(c);
    TLogFile::SplitLine(old.data(), qsizetype(old.size()), ds);
    ds[field] = text;
    const QByteArray line = TLogFile::BuildLine(ds);
    // A shared line is never written: the card gets a line of its own.
    if (!(c.size & kShared) && line.size() <= qsizetype(c.size)) {
        std::memcpy(pool_.data() + c.start, line.constData(), size_t(line.size()));
        c.size = quint32(line.size());
    } else {
        Store(c, std::string_view(line.constData(), size_t(line.size())));
    }
    // Grid row row is model row row-1.
    emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1));
}

int TQslCardModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return CardCount() > 0 ? CardCount() : 1;  // a list without cards shows one empty row
}

int TQslCardModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TQslCardModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    // Model row r is grid row r+1, because Cell's row 0 is the heading row.
    return Cell(index.column(), index.row() + 1).left(TLogListModel::kMaxCellChars);  // as the log list's cells
}

QVariant TQslCardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Cell(section, 0);
    return QVariant();
}

TQslCardGrid::TQslCardGrid(const QString& name, QWidget* parent) : QTableView(parent), model_(new TQslCardModel(this)) {
    setObjectName(name);
    setModel(model_);
    SetUpGridView(*this);
    // A call with a prefix fits its column, as in the log lists.
    setColumnWidth(1, fontMetrics().horizontalAdvance("EA8/DL1ABC") + 10);
}

int TQslCardGrid::Row() const {
    const QModelIndex i = currentIndex();
    // With no current cell the first row counts as selected.
    return i.isValid() ? i.row() + 1 : 1;
}

void TQslCardGrid::SetRow(int row) {
    if (row < 1 || row > model_->rowCount()) return;
    // An invalid current index has column -1, so the column falls back to 0.
    const QModelIndex i = model_->index(row - 1, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}
