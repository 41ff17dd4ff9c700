#pragma once
// The shortcut list: which fields each function key opens or toggles.
#include <QDialog>

class THotKeyForm : public QDialog {
    Q_OBJECT
public:
    explicit THotKeyForm(QWidget* parent = nullptr);
};

extern THotKeyForm* HotKeyForm;
