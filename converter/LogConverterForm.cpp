#include "LogConverterForm.h"

#include "ConverterText.h"

std::array<QString, kConverterTextCount>& ConverterText() {
    static std::array<QString, kConverterTextCount> texts;
    return texts;
}

TLogConverterForm::TLogConverterForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("LogConverterForm");
    setWindowTitle("LogConverter");
}
