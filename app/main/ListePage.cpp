/*
 * Builds the page "Liste" as one TLogGrid filling it with a 2-pixel margin. A double-click opens
 * the edit page, and a Ctrl release over the heading row fits every column to its content.
 */
#include "ListePage.h"

#include "LogGrid.h"
#include "Logbook.h"

#include <QTabWidget>
#include <QVBoxLayout>

TListePage::TListePage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("ListeTS");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ListeStringGrid = new TLogGrid("ListeStringGrid", this);
    layout->addWidget(ListeStringGrid);
    connect(ListeStringGrid, &QAbstractItemView::doubleClicked, this, [this] { ListeStringGridDblClick(); });
    connect(ListeStringGrid, &TLogGrid::MouseUp, this, &TListePage::ListeStringGridMouseUp);
}

void TListePage::ListeStringGridDblClick() {
    // The edit page reads the selected record itself when it is shown.
    book_.ShowPage(TLogbook::pgEditieren);
}

void TListePage::ListeStringGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, int row) {
    // TLogGrid reports row 0 only for a release on its heading, so a Ctrl release on a data row or
    // outside the cells changes nothing.
    if (row == 0 && (modifiers & Qt::ControlModifier)) ListeStringGrid->FitColumnsToContent();
}
