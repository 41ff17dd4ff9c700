#pragma once
// The shortcut list: which fields each function key opens or toggles.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

class THotKeyForm : public QDialog {
    Q_OBJECT
public:
    explicit THotKeyForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    void SetLines(const QStringList& lines);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern THotKeyForm* HotKeyForm;
