#include "PlePage.h"

#include "MainForm.h"

TPlePage::TPlePage(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("PleTS");
    (void)form_;
}
