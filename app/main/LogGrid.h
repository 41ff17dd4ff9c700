#pragma once
// A log list: a table view over a TLogListModel, addressed like the string grid it stands for:
// row 0 is the heading row, row N is record N, and a list without records has one empty row 1.
#include "LogListModel.h"

#include <QColor>
#include <QTableView>
#include <array>
#include <optional>

// The colour of the list under the entry mask while it shows the reference list.
inline const QColor kRefListColor = QColor(255, 255, 0);

// The look and behaviour the main window's grids share: whole-row single selection, no
// editing, 18-pixel rows without a row header, 64-pixel columns, a heading that takes no click,
// and no walking of the cells on Tab.
void SetUpGridView(QTableView& view);

class TLogGrid : public QTableView {
    Q_OBJECT
public:
    explicit TLogGrid(const QString& name, QWidget* parent = nullptr);

    // The rows the grid shows. The view itself takes them when it is first shown, selected or
    // scrolled: until then a grid on a page never opened holds nothing per row (the view's
    // row header keeps an entry for every row, megabytes and tens of milliseconds at 1M QSOs).
    void SetLogModel(TLogListModel* model);
    TLogListModel* LogModel() const { return model_; }

    int RowCount() const;          // the heading row included
    int ColCount() const { return kTdsFields; }
    QString Cells(int col, int row) const;
    int Row() const;               // the selected row (1 when none is)
    void SetRow(int row);          // selects row (1 .. RowCount()-1) and scrolls it into view

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // The background of the cells; white unless set.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // Every column as wide as its widest trimmed text, heading included, plus 10 pixels.
    void FitColumnsToContent();

    // A scroll of a grid whose view has not taken its rows yet is done when it takes them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // A mouse button released over the heading row or over a data row (row >= 1).
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);
    // A row became the selected one (grid numbering).
    void SelectCell(int col, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the view its rows if it has not got them yet.
    void Attach();
    TLogListModel* model_ = nullptr;
    bool attached_ = false;  // the view shows model_
    std::array<int, kTdsFields> widths_;  // the column widths while the view has no rows
    struct PendingScroll { int row; ScrollHint hint; };
    std::optional<PendingScroll> scroll_;
    QColor color_ = Qt::white;
};
