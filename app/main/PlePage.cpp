#include "PlePage.h"

#include "Logbook.h"

TPlePage::TPlePage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("PleTS");
    (void)book_;
}
