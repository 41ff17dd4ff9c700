#include "HotKey.h"

THotKeyForm* HotKeyForm = nullptr;

THotKeyForm::THotKeyForm(QWidget* parent) : QDialog(parent) {
    setObjectName("HotKeyForm");
    setWindowTitle(QString::fromUtf8("Tastenkürzel"));
}
