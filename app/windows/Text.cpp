#include "Text.h"

TTextForm* TextForm = nullptr;

TTextForm::TTextForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TextForm");
    setWindowTitle(QString::fromUtf8("Texteditor"));
}
