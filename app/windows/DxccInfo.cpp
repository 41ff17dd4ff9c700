#include "DxccInfo.h"

TDxccInfoForm* DxccInfoForm = nullptr;

TDxccInfoForm::TDxccInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DxccInfoForm");
    setWindowTitle(QString::fromUtf8("DXCC"));
}
