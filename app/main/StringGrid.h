#pragma once
// A grid of texts addressed as the string grids it stands for: Cells(col, row), row 0 the
// heading row shown as the table's header, FixedCols columns on the left in the window colour.
// The cells live in a compact model, never one widget item per cell.
#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

class TGridCellsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int RowCount() const { return int(rows_.size()); }   // the heading row included
    int ColCount() const { return cols_; }
    void SetRowCount(int n);
    void SetColCount(int n);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    void SetFixedCols(int n) { fixedCols_ = n; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::vector<QString>> rows_{std::vector<QString>()};
    int cols_ = 0;
    int fixedCols_ = 0;
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    TStringGrid(const QString& name, int cols, QWidget* parent = nullptr);

    int RowCount() const { return model_->RowCount(); }
    void SetRowCount(int n) { model_->SetRowCount(n); }
    int ColCount() const { return model_->ColCount(); }
    void SetColCount(int n) { model_->SetColCount(n); }
    QString Cells(int col, int row) const { return model_->Cell(col, row); }
    void SetCells(int col, int row, const QString& text) { model_->SetCell(col, row, text); }
    void SetFixedCols(int n) { model_->SetFixedCols(n); }
    int Row() const;        // the selected row (1 when none is)
    int Col() const;
    void SetRow(int row);   // selects row (1 .. RowCount()-1)
    void SetCell(int col, int row);
    // The cell under a point of the viewport; (-1, -1) outside every cell. Row 0 is the
    // heading, which lies outside the viewport.
    QPoint CellAt(const QPoint& pos) const;
    TGridCellsModel* Model() const { return model_; }

signals:
    // A mouse button released over a cell (col, row >= 1) or outside every cell (-1, -1).
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int col, int row);
    void MouseMove(const QPoint& pos, int col, int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TGridCellsModel* model_;
};
