#include "EditierenPage.h"

#include "MainForm.h"

TEditierenPage::TEditierenPage(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("EditierenTS");
    (void)form_;
}
