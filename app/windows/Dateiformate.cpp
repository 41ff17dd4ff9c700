#include "Dateiformate.h"

TDateiformateForm* DateiformateForm = nullptr;

TDateiformateForm::TDateiformateForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DateiformateForm");
    setWindowTitle(QString::fromUtf8("Dateiformate"));
}
