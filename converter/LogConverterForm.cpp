#include "LogConverterForm.h"

#include "ConverterText.h"

TLogConverterForm::TLogConverterForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("LogConverterForm");
    setWindowTitle("LogConverter");
}
