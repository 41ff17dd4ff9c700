/*
 * Keeps the grid's strings in TGridCellsModel as one vector of cells per row, with row 0 the
 * heading row. The model shows grid row r as view row r-1 and serves row 0 through headerData, so
 * every step between grid and view rows adds or subtracts one. TStringGrid puts a QTableView over
 * its own model, turns the current index back into grid coordinates, and reports mouse releases
 * and moves with the grid cell under the pointer.
 */
#include "StringGrid.h"

#include "LogGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>

void TGridCellsModel::SetRowCount(int n) {
    // The heading row is always kept, so SetRowCount(0) leaves one row and no view rows, and
    // rowCount never goes negative.
    n = std::max(n, 1);
    if (n == RowCount()) return;
    beginResetModel();
    // New rows are created with cols_ cells already; shrinking drops rows from the end.
    rows_.resize(size_t(n), std::vector<QString>(size_t(cols_)));
    endResetModel();
}

void TGridCellsModel::SetColCount(int n) {
    beginResetModel();
    cols_ = std::max(n, 0);
    for (auto& r : rows_) r.resize(size_t(cols_));
    endResetModel();
}

QString TGridCellsModel::Cell(int col, int row) const {
    // Cells outside the grid read as empty text.
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return {};
    return rows_[size_t(row)][size_t(col)];
}

void TGridCellsModel::SetCell(int col, int row, const QString& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return;
    rows_[size_t(row)][size_t(col)] = text;
    // A heading cell is reported as a header change; other rows map to view row row-1.
    if (row == 0) emit headerDataChanged(Qt::Horizontal, col, col);
    else emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

// The heading row is not a view row, so 3 grid rows show as 2.
int TGridCellsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount() - 1; }
int TGridCellsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TGridCellsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Displayed text is cut to TLogListModel::kMaxCellChars; Cell still returns the full text.
    if (role == Qt::DisplayRole) return Cell(index.column(), index.row() + 1).left(TLogListModel::kMaxCellChars);  // as the log list's cells
    // The FixedCols columns take the application palette's window brush.
    if (role == Qt::BackgroundRole && index.column() < fixedCols_) return QApplication::palette().window();
    return {};
}

QVariant TGridCellsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Cell(section, 0);
    return {};
}

TStringGrid::TStringGrid(const QString& name, int cols, QWidget* parent)
    : QTableView(parent), model_(new TGridCellsModel(this)) {
    setObjectName(name);
    model_->SetColCount(cols);
    // Two rows: the heading and one empty data row.
    model_->SetRowCount(2);
    setModel(model_);
    SetUpGridView(*this);
}

int TStringGrid::Row() const {
    const QModelIndex i = currentIndex();
    // Without a current index the first data row, 1, is reported.
    return i.isValid() ? i.row() + 1 : 1;
}

int TStringGrid::Col() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void TStringGrid::SetRow(int row) { SetCell(std::max(0, Col()), row); }

void TStringGrid::SetCell(int col, int row) {
    // Row 0 and anything outside the grid are ignored, since the heading cannot be selected.
    if (row < 1 || row >= RowCount() || col < 0 || col >= ColCount()) return;
    const QModelIndex i = model_->index(row - 1, col);
    const auto flags = selectionBehavior() == SelectRows ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                         : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(i, flags);
    scrollTo(i);
}

QPoint TStringGrid::CellAt(const QPoint& pos) const {
    const QModelIndex i = indexAt(pos);
    // View row 0 is grid row 1; a point between or beyond the cells gives (-1, -1).
    return i.isValid() ? QPoint(i.column(), i.row() + 1) : QPoint(-1, -1);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QPoint c = CellAt(event->position().toPoint());
    emit MouseUp(event->button(), event->modifiers(), c.x(), c.y());
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    const QPoint c = CellAt(event->position().toPoint());
    emit MouseMove(event->position().toPoint(), c.x(), c.y());
}
