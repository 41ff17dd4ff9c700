#pragma once
// The options tab "StatusBar": the template of the status bar's text, its help memo and the
// timer that fills the status bar from it.
#include "app/logic/statusbar.h"

#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class TLogbook;

// The help memo: a double-click selects the word under the mouse, then reports it.
class TStatusBarMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
signals:
    void DoubleClicked();
protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TStatusBarTab : public QWidget {
    Q_OBJECT
public:
    // Builds its controls inside the given tab page.
    TStatusBarTab(TLogbook& book, QWidget* tabPage);

    QLabel* StatusBarLabel = nullptr;   // "Text der StatusBar "
    QLineEdit* StatusBarEdit = nullptr;
    TStatusBarMemo* StatusBarMemo = nullptr;
    QTimer* StatusBarTimer = nullptr;

    void StatusBarEditChange();
    void StatusBarTimerTimer();
    void StatusBarMemoDblClick();

    // What the window knows now, for the placeholders.
    StatusBarContext Context() const;

private:
    TLogbook& book_;
};
