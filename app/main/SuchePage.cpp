#include "SuchePage.h"

#include "MainForm.h"

TSuchePage::TSuchePage(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("SucheTS");
    (void)form_;
}
