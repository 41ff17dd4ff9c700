#pragma once
// The DXCC information window: what is known about a call sign's entity.
#include <QDialog>

class TDxccInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TDxccInfoForm(QWidget* parent = nullptr);
};

extern TDxccInfoForm* DxccInfoForm;
