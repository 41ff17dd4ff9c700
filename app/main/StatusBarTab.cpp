/*
 * Builds the status bar options tab inside a given tab page: an edit holding the status bar
 * template, a read-only monospace help memo, and a timer with a five-second interval. Editing the
 * template starts or stops the timer as StatusBarTimerEnabled decides, and saves the template to
 * the ini file. Each tick gathers a StatusBarContext from the logbook, its grids, the
 * reference-log edits and the call-book version, and shows the text built from the template in the
 * main status bar. Double-clicking a word in the memo inserts it into the template at the edit's
 * caret.
 */
#include "StatusBarTab.h"

#include "LogGrid.h"
#include "Logbook.h"
#include "ReferenceSeams.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>

using namespace platform;

void TStatusBarMemo::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base handler runs first so the word is already selected when StatusBarMemoDblClick reads
    // the selection.
    QPlainTextEdit::mouseDoubleClickEvent(e);  // selects the word under the mouse
    emit DoubleClicked();
}

TStatusBarTab::TStatusBarTab(TLogbook& book, QWidget* tabPage) : QWidget(tabPage), book_(book) {
    setObjectName("StatusBarTS");
    // The tab page gets a margin-free layout holding this widget, so the tab fills the whole page.
    auto* pageLayout = new QGridLayout(tabPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 6, 6, 6);
    StatusBarLabel = new QLabel("Text der StatusBar ", this);
    StatusBarLabel->setObjectName("StatusBarLabel");
    StatusBarEdit = new QLineEdit(this);
    StatusBarEdit->setObjectName("StatusBarEdit");
    StatusBarMemo = new TStatusBarMemo(this);
    StatusBarMemo->setObjectName("StatusBarMemo");
    StatusBarMemo->setReadOnly(true);
    StatusBarMemo->setFocusPolicy(Qt::ClickFocus);
    StatusBarMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette p = StatusBarMemo->palette();
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    StatusBarMemo->setPalette(p);
    QFont mono = StatusBarMemo->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFamily("monospace");
    StatusBarMemo->setFont(mono);
    StatusBarMemo->setPlainText(StatusBarHelpLines().join('\n'));
    g->addWidget(StatusBarLabel, 0, 0);
    g->addWidget(StatusBarEdit, 0, 1);
    g->addWidget(StatusBarMemo, 1, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);

    StatusBarTimer = new QTimer(this);
    StatusBarTimer->setObjectName("StatusBarTimer");
    StatusBarTimer->setInterval(5000);
    connect(StatusBarTimer, &QTimer::timeout, this, [this] { StatusBarTimerTimer(); });
    connect(StatusBarEdit, &QLineEdit::textChanged, this, [this] { StatusBarEditChange(); });
    connect(StatusBarMemo, &TStatusBarMemo::DoubleClicked, this, [this] { StatusBarMemoDblClick(); });
}

void TStatusBarTab::StatusBarEditChange() {
    const QString templ = StatusBarEdit->text();
    if (StatusBarTimerEnabled(templ)) {
        // A running timer is left alone, so each keystroke does not restart its five-second
        // period.
        if (!StatusBarTimer->isActive()) StatusBarTimer->start();
    } else {
        StatusBarTimer->stop();
    }
    // The timer follows the template even without an ini file; only saving is skipped.
    if (!book_.Ini) return;
    book_.Ini->WriteString("StatusBar", "Text", templ);
    book_.SaveSettings();
}

StatusBarContext TStatusBarTab::Context() const {
    StatusBarContext c;
    c.now = Now();
    c.tickCount = SystemTickCount();
    c.logOpen = book_.LogFile != nullptr;
    if (c.logOpen) c.logFileName = book_.LogFile->FileName();
    const TLogGrid* list = book_.ListeStringGrid;
    const int rows = list->RowCount();
    c.qsoCount = GridQsoCount(rows, list->Cells(0, 1));
    c.lastCall = list->Cells(5, rows - 1);
    // The lower list counts as showing references only while it is painted in kRefListColor; a
    // list without a model counts 0 references.
    if (const TLogGrid* lower = book_.Liste2StringGrid; lower && lower->Color() == kRefListColor) {
        c.refListShown = true;
        c.refCount = lower->LogModel() ? lower->LogModel()->RecordCount() : 0;
    }
    // The reference-log fields are found by name, wherever their tab puts them.
    for (int i = 0; i < 4; ++i)
        if (auto* e = window()->findChild<QLineEdit*>(QString("rLog%1Edit").arg(i + 1))) c.refLogs[size_t(i)] = e->text();
    // An empty version lookup leaves racVersion unset, so that placeholder keeps its written text.
    if (const auto& version = ReferenceLookups().CallBookVersion) c.racVersion = version();
    return c;
}

void TStatusBarTab::StatusBarTimerTimer() {
    book_.StatusBar->showMessage(BuildStatusBarText(StatusBarEdit->text(), Context()));
}

void TStatusBarTab::StatusBarMemoDblClick() {
    const QString word = StatusBarMemo->textCursor().selectedText();
    const TemplateInsert ins = InsertPlaceholder(StatusBarEdit->text(), StatusBarEdit->cursorPosition(), word);
    StatusBarEdit->setFocus();
    StatusBarEdit->setText(ins.text);
    // The caret is placed after setText, because setText puts it at the end of the new text.
    StatusBarEdit->setCursorPosition(ins.caret);
}
