#include "Map.h"

TMapForm* MapForm = nullptr;

TMapForm::TMapForm(QWidget* parent) : QWidget(parent) {
    setObjectName("MapForm");
    setWindowTitle(QString::fromUtf8("Weltkarte"));
}
