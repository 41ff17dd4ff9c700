#include "Doppelt.h"

TDoppeltForm* DoppeltForm = nullptr;

TDoppeltForm::TDoppeltForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DoppeltForm");
    setWindowTitle(QString::fromUtf8("Kivo"));
}
