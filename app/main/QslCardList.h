#pragma once
// The list of cards to send as one compact table: each card is kept as the bytes of its
// record's line (Windows-1252, fields joined by ";") and the record's position in the log;
// the nine cells are cut out and decoded only when the view or a reader asks for them. A card
// made from a row of the log list reads that row's bytes until they change, and copies them then.
#include "logfile/LogFileAccess.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <QTableView>
#include <string_view>
#include <vector>

class TLogListModel;

class TQslCardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // "#", "Call", "Date", "UTC", "Band", "Mode", "RST TX", "Comments", "QSL out".
    static const QStringList& Headings();
    static constexpr int kColumns = 9;

    // Builds the list anew: begins with no card, calls fill, then tells the views. An exception
    // from fill ends the build; the cards added so far stay.
    template <class Fill> void Refill(Fill&& fill) {
        beginResetModel();
        ClearCards();
        try {
            fill();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }
    // Inside Refill: the card of the record at `position`. It goes into the last row, which
    // grows by one row first unless the last card's "#" is empty (the list's rule: such a row
    // is taken by the next card).
    void AddCard(const TDS& ds, int position);
    // The same for a record's line as the file holds it.
    void AddCardLine(std::string_view line, int position);
    // The same for record `position` of rows, its line shared with rows, not copied.
    void AddCardOfRow(const TLogListModel& rows, int position);
    // Inside Refill: room for this many cards.
    void Reserve(size_t cards) { cards_.reserve(cards); }

    void Clear();
    int CardCount() const { return int(cards_.size()); }
    // The record position of the card in row (from 1); 0 when the row holds no card.
    int Position(int row) const;
    // Column col (0 .. 8) of row: row 0 the headings; a line break in Comments is a blank.
    QString Cell(int col, int row) const;
    // Field (1..16 of the record) of the card in row, as a mark changed it.
    void SetField(int row, int field, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // size's top bit: the line lies in the shared rows' bytes, not in pool_.
    struct Card {
        quint32 start;
        quint32 size;
        qint32 position;
    };
    static constexpr quint32 kShared = 0x80000000u;
    std::string_view LineOf(const Card& c) const;
    void ClearCards();
    void Store(Card& card, std::string_view line);
    // The last card goes when its "#" is empty: the next card takes its row.
    void DropEmptyLast();
    void Share(const TLogListModel* rows);
    // The shared lines copied into pool_: the rows they lie in are about to change.
    void CopySharedLines();

    QByteArray pool_;
    std::vector<Card> cards_;
    const TLogListModel* rows_ = nullptr;  // whose bytes the shared lines lie in
    QMetaObject::Connection rowsChange_;
};

// The view of the list, addressed as the string grid it stands for: row 0 the headings, row N
// the N-th card; a list without cards has one empty row 1.
class TQslCardGrid : public QTableView {
    Q_OBJECT
public:
    TQslCardGrid(const QString& name, QWidget* parent = nullptr);

    TQslCardModel* Cards() const { return model_; }
    int RowCount() const { return 1 + model_->rowCount(); }  // the heading row included
    int ColCount() const { return TQslCardModel::kColumns; }
    QString Cells(int col, int row) const { return model_->Cell(col, row); }
    int Row() const;       // the selected row (1 when none is)
    void SetRow(int row);  // selects row (1 .. RowCount()-1) and scrolls it into view

private:
    TQslCardModel* model_;
};
