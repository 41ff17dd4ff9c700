#pragma once
// The tab "DOK" of the evaluations page: the DOKs worked and confirmed under the filter, what
// "DOK.ini" says of a selected one, and a Ctrl+click that lists its QSOs on the search page.
#include "EvalTab.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TLogbook;

class TDokTab : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls into page (TabSheet3).
    TDokTab(TLogbook& book, QWidget* page);

    TEvalFilterStrip Filter;
    QPushButton* dokOkBtn = nullptr;
    QListWidget* dokGearbeitetListBox = nullptr;  // green
    QListWidget* dokBestaetigtListBox = nullptr;  // red
    QPlainTextEdit* dokInfoMemo = nullptr;
    QPlainTextEdit* Memo7 = nullptr;              // the format notes of the filter
    QLabel* dokResultLabel = nullptr;

    // ---- handlers --------------------------------------------------------------------------
    void dokOkBtnClick();
    void dokGearbeitetListBoxClick(QListWidget* sender);  // both lists
    void dokGearbeitetListBoxExit(QListWidget* sender);   // both lists
    void dokGearbeitetListBoxMouseUp(Qt::KeyboardModifiers modifiers);
    void dokBestaetigtListBoxMouseUp(Qt::KeyboardModifiers modifiers);
    // Another log is open: the lists of the last one are emptied.
    void OpenLogChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SearchSelected(QListWidget* list, bool confirmed);

    TLogbook& book_;
};
