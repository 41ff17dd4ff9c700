#pragma once
// The page "Suche": up to five conditions over the open log, and the query builder that the
// received-card entry and the evaluations fill and run.
#include "app/logic/search.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLogGrid;
class TLogListModel;
class TLogbook;

class TSuchePage : public QWidget, public SearchQueryBuilder {
    Q_OBJECT
public:
    explicit TSuchePage(TLogbook& book, QWidget* parent = nullptr);

    // Row n (1 to 5) is index n-1: sCheckBox1 .. sCheckBox5 and so on.
    std::array<QCheckBox*, kSearchRows> sCheckBox{};
    std::array<QComboBox*, kSearchRows> sFeldComboBox{};
    std::array<QComboBox*, kSearchRows> sOperatorComboBox{};
    std::array<QLineEdit*, kSearchRows> sEdit{};
    QPushButton* SearchBtn = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // The hits: heading row 0, one row per hit; one empty row when there is none.
    TLogGrid* sStringGrid = nullptr;

    // ---- handlers --------------------------------------------------------------------------
    void sCheckBoxClick();
    void sOperatorComboBox1Change();
    void sEditChange(int row);  // sEdit1Change .. sEdit5Change, row 1 .. 5
    bool sEdit1KeyPress(QKeyEvent* key);
    void SearchBtnClick();
    void sStringGridDblClick();
    void sStringGridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);
    // Another log is open: the hits of the last one are emptied.
    void OpenLogChanged();

    // The rows as the controls hold them.
    SearchQuery Query() const override;

    // ---- the query builder -----------------------------------------------------------------
    void SetQuery(const SearchQuery& query) override;
    bool Run() override;
    const std::vector<SearchHit>& Hits() const override;
    void ShowPage() override;
    // The number of hits of the last search (the grid's rows below its heading, if filled).
    int HitCount() const { return int(hitRecords_.size()); }
    // The record position of the hit in grid row `row` (from 1); 0 when the row holds none.
    int HitRecord(int row) const { return row >= 1 && row <= HitCount() ? hitRecords_[size_t(row - 1)] : 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();

    TLogbook& book_;
    TLogListModel* results_ = nullptr;
    std::vector<int> hitRecords_;                 // record position of each grid row
    mutable std::vector<SearchHit> hitsCache_;    // built when a caller asks for the records
    mutable bool hitsCacheValid_ = true;
};
