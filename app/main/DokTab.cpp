/*
 * Builds the DOK evaluation controls into a given page and runs them; the tab object is a QObject
 * child of that page and lives as long as it does. The start button runs DokEvaluate over the open
 * log under the filter strip's value, fills a green list of worked DOKs and a red list of
 * confirmed ones, and writes a result line. Selecting an entry in either list shows the "DOK.ini"
 * lines for it in the info memo, coloured like its list, and leaving a list clears both. Both
 * lists report focus loss and mouse releases through this object's event filter, and a
 * Ctrl+release starts a search for the selected DOK.
 */
#include "DokTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "app/language/UiText.h"
#include "app/logic/dokeval.h"
#include "app/reference/DokAccess.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The info memo takes the colour of the list its selection came from, so these must stay the same
// as the list colours set in the constructor.
const QColor kGreen(0, 128, 0), kRed(255, 0, 0);

// Each entry becomes one line of the read-only red note beside the filter.
const QStringList kFormatNotes = {"Formatvorschriften:", "B\u00e4nder:", "Komma (,) getrennt gew\u00fcnschte B\u00e4nder ",
                                  "eingeben, Stern (*) f\u00fcr alle", "Modes:", "Komma (,) getrennt gew\u00fcnschte Modes ",
                                  "eingeben, Stern (*) f\u00fcr alle", "#:", "Zahl zwischen 1 und 2147483647"};

// Only the Text role changes, which colours the entries of a list and the text of a plain text
// edit; a label's WindowText is untouched.
void SetTextColour(QWidget* w, QColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace

TDokTab::TDokTab(TLogbook& book, QWidget* page) : QObject(page), book_(book) {
    setObjectName("DokTab");
    TEvalTabHead head = BuildEvalTabHead(page, "dok", {"Label63", "Label72", "Label73", "Label74", "Label75", "Label76"},
                                         "Alle DOKs aus den OSOs auf den B\u00e4ndern", "dokOkBtn");
    QVBoxLayout* outer = head.Outer;
    QHBoxLayout* top = head.Top;
    Filter = head.Filter;
    dokOkBtn = head.StartBtn;
    // The note has a fixed size with both scroll bars off, so its nine lines must fit 300 by 170
    // pixels; NoFocus keeps it out of the Tab order.
    Memo7 = Make<QPlainTextEdit>(page, "Memo7");
    Memo7->setReadOnly(true);
    Memo7->setFocusPolicy(Qt::NoFocus);
    Memo7->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo7->setPlainText(kFormatNotes.join('\n'));
    Memo7->setFixedSize(300, 170);
    Memo7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTextColour(Memo7, kRed);
    top->addWidget(Memo7);

    auto* lists = new QGridLayout;
    outer->addLayout(lists, 1);
    dokGearbeitetListBox = Make<QListWidget>(page, "dokGearbeitetListBox");
    dokBestaetigtListBox = Make<QListWidget>(page, "dokBestaetigtListBox");
    dokInfoMemo = Make<QPlainTextEdit>(page, "dokInfoMemo");
    dokInfoMemo->setReadOnly(true);
    SetTextColour(dokGearbeitetListBox, kGreen);
    SetTextColour(dokBestaetigtListBox, kRed);
    lists->addWidget(MakeLabel(page, "Label77", "Gearbeitete DOKs:"), 0, 0);
    lists->addWidget(MakeLabel(page, "Label78", "Best\u00e4tigte DOKs:"), 0, 1);
    lists->addWidget(MakeLabel(page, "Label79", "DOK-Info:"), 0, 2);
    lists->addWidget(dokGearbeitetListBox, 1, 0);
    lists->addWidget(dokBestaetigtListBox, 1, 1);
    lists->addWidget(dokInfoMemo, 1, 2);
    // Only column 2 has a stretch factor, so the info memo takes the spare width and the two lists
    // keep their size.
    lists->setColumnStretch(2, 2);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    dokResultLabel = LegendLabel(page, "dokResultLabel", kEvalResultStart, QColor(128, 0, 0));
    bottom->addWidget(dokResultLabel, 1);
    bottom->addWidget(LegendLabel(page, "Label93", "gearbeitet", kGreen));
    bottom->addWidget(LegendLabel(page, "Label94", "gearbeitet und best\u00e4tigt", kRed));

    connect(dokOkBtn, &QPushButton::clicked, this, [this] { dokOkBtnClick(); });
    for (QListWidget* l : {dokGearbeitetListBox, dokBestaetigtListBox}) {
        // The list is captured so that one handler serves both lists. The filter goes on the list
        // for its focus loss and on its viewport, which is the widget that receives the mouse
        // release.
        connect(l, &QListWidget::itemSelectionChanged, this, [this, l] { dokGearbeitetListBoxClick(l); });
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
    }
    connect(&book_, &TLogbook::OpenLogChanged, this, &TDokTab::OpenLogChanged);
}

// The filter strip keeps its values; only the results of the last log go.
void TDokTab::OpenLogChanged() {
    dokGearbeitetListBox->clear();
    dokBestaetigtListBox->clear();
    dokInfoMemo->clear();
    dokResultLabel->setText(kEvalResultStart);
}

// The lists are emptied before the log check, so with no log open they stay empty while the result
// line keeps its old text.
void TDokTab::dokOkBtnClick() {
    TEvalHourGlass hourGlass;
    dokGearbeitetListBox->clear();
    dokBestaetigtListBox->clear();
    if (!book_.LogFile) return;
    DokEvalResult r;
    try {
        // r is filled as the log is read, so after an exception it holds the DOKs found so far.
        DokEvaluate(*book_.LogFile, Filter.Value(), r);
    } catch (...) {
        // What was found up to the bad QSO stays shown; the error goes on to the error box.
        dokGearbeitetListBox->addItems(r.worked);
        dokBestaetigtListBox->addItems(r.confirmed);
        throw;
    }
    dokGearbeitetListBox->addItems(r.worked);
    dokBestaetigtListBox->addItems(r.confirmed);
    // The total comes from r.Total() and the second number is the count of confirmed DOKs.
    dokResultLabel->setText(EvalResultLine(UiText()[55], r.Total(), UiText()[58], int(r.confirmed.size()), UiText()[56]));
}

// Only the first selected entry is looked up. With nothing selected, as after a list is left, the
// memo stays empty and goes back to black.
void TDokTab::dokGearbeitetListBoxClick(QListWidget* sender) {
    dokInfoMemo->clear();
    const QList<QListWidgetItem*> selected = sender->selectedItems();
    if (selected.isEmpty()) {
        SetTextColour(dokInfoMemo, Qt::black);
        return;
    }
    dokInfoMemo->setPlainText(DokInfoLines(selected.front()->text(), *DokIni()).join('\n'));
    SetTextColour(dokInfoMemo, sender == dokGearbeitetListBox ? kGreen : kRed);
}

void TDokTab::dokGearbeitetListBoxExit(QListWidget* sender) {
    sender->clearSelection();
    // Row -1 with Clear drops the current item too, not only the selection; clearing the selection
    // also runs the selection handler, which turns the memo black.
    sender->setCurrentRow(-1, QItemSelectionModel::Clear);
    dokInfoMemo->clear();
}

void TDokTab::dokGearbeitetListBoxMouseUp(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) SearchSelected(dokGearbeitetListBox, false);
}

void TDokTab::dokBestaetigtListBoxMouseUp(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) SearchSelected(dokBestaetigtListBox, true);
}

void TDokTab::SearchSelected(QListWidget* list, bool confirmed) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Only the first selected DOK is searched for. A DOK from the confirmed list also gets a
    // second condition, sfQslIn with soNotEquals.
    if (selected.isEmpty()) return;
    const QString dok = selected.front()->text();
    RunSearchFor(book_, confirmed ? SearchQuery::Of({Cond(sfDok, soEquals, dok), Cond(sfQslIn, soNotEquals)})
                                  : SearchQuery::Of({Cond(sfDok, soEquals, dok)}));
}

bool TDokTab::eventFilter(QObject* watched, QEvent* event) {
    // Both lists are checked for each event, and false is returned so that the lists still handle
    // their own events.
    for (QListWidget* l : {dokGearbeitetListBox, dokBestaetigtListBox}) {
        if (watched == l && event->type() == QEvent::FocusOut) {
            // Switching windows or opening a popup does not leave the list.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) dokGearbeitetListBoxExit(l);
        } else if (watched == l->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
            if (l == dokGearbeitetListBox) dokGearbeitetListBoxMouseUp(modifiers);
            else dokBestaetigtListBoxMouseUp(modifiers);
        }
    }
    return false;
}
