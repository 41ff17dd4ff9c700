#pragma once
// The tab "DXCC" of the evaluations page: the entities worked and confirmed under the filter,
// alone and among all entities of "DXCC.csv", and a Ctrl+click that lists an entity's QSOs.
#include "EvalTab.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TLogbook;
struct DxccStateEntry;

class TDxccTab : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls into page (TabSheet4).
    TDxccTab(TLogbook& book, QWidget* page);

    TEvalFilterStrip Filter;
    QPushButton* dxccStartBtn = nullptr;
    QTabWidget* dxccPageControl = nullptr;
    QWidget* dxccAllTS = nullptr;
    QWidget* dxccWorkedTS = nullptr;
    QTextEdit* dxccAllRichEdit = nullptr;
    QTextEdit* dxccWorkedRichEdit = nullptr;
    QLabel* dxccResultLabel = nullptr;

    // ---- handlers --------------------------------------------------------------------------
    void dxccStartBtnClick();
    // Either rich text; the caret goes to the clicked line first.
    void dxccAllRichEditMouseUp(QTextEdit* sender, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    // Another log is open: the lists of the last one are emptied.
    void OpenLogChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void WriteEntries(QTextEdit* edit, const std::vector<DxccStateEntry>& entries);

    TLogbook& book_;
};
