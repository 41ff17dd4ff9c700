#include "ListePage.h"

#include "EditierenPage.h"
#include "LogGrid.h"
#include "MainForm.h"

#include <QTabWidget>
#include <QVBoxLayout>

TListePage::TListePage(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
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
    form_.MainPageControl->setCurrentWidget(form_.EditierenTS);
}

void TListePage::ListeStringGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, int row) {
    if (row == 0 && (modifiers & Qt::ControlModifier)) ListeStringGrid->FitColumnsToContent();
}
