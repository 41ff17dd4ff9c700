/*
 * Runs the paper-log entry page: a grid over the log list's rows, a token field, a memo of the QSO
 * being built, two RST fields and a range editor with its button. Enter with a token applies it to
 * book_.PleQso and redraws the changed fields in the memo. Enter on an empty field commits the
 * record, selects it as the grid's new last row and carries the kept fields into the next QSO.
 * Each switch into the page resets the QSO, and each switch away refills the log list. A grid
 * selection enables the range button only when PleRangeSetAllowed accepts its columns.
 */
#include "PlePage.h"

#include "LogGrid.h"
#include "LogListModel.h"
#include "Logbook.h"
#include "NamedWidgets.h"
#include "app/language/UiText.h"
#include "app/logic/ple.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace kivo;

namespace {

// Shown one entry per line in the read-only format memo; the first entry is its heading, and the
// padded columns line up only because the memo uses a fixed-pitch font.
const char* const kFormatLines[] = {
    "Formatvorschriften", "Date       d.m.y", "TX Pwr     0,0W", "UTC        00:00:00", "           00:00",
    "           00",      "RST Tx/Rx  599 599", "           59-14 59-darc", "Name/QTH   Name@QTH",
    "Comments   #Comments", "QSL out    +d.m.y", "QSL in     -d.m.y",
};

// Restores the cursor when the scope ends, also when pleRangeSetBtnClick throws EInOutError after
// the cursor was set.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The TypeWriter style hint lets Qt fall back to some fixed-pitch font when no family named
// "monospace" exists.
QFont Monospace(QFont f) {
    f.setStyleHint(QFont::TypeWriter);
    f.setFamily("monospace");
    return f;
}

}  // namespace

TPlePage::TPlePage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("PleTS");
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    pleCaptionPanel = MakeLabel(this, "pleCaptionPanel", "Papier-Log-Eingabe");
    pleCaptionPanel->setFrameShape(QFrame::Panel);
    pleCaptionPanel->setFrameShadow(QFrame::Raised);
    pleCaptionPanel->setAlignment(Qt::AlignCenter);
    QFont bold = pleCaptionPanel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    pleCaptionPanel->setFont(bold);
    g->addWidget(pleCaptionPanel, 0, 0, 1, 4);

    pleStringGrid = new TLogGrid("pleStringGrid", this);
    pleStringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    pleStringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    pleStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // LogRows may still be null here; PleTSShow sets the model again each time the page comes to
    // the front.
    if (book_.LogRows) pleStringGrid->SetLogModel(book_.LogRows);
    g->addWidget(pleStringGrid, 1, 0, 1, 4);

    pleEdit = Make<QLineEdit>(this, "pleEdit");
    pleMemo = Make<QPlainTextEdit>(this, "pleMemo");
    pleMemo->setReadOnly(true);
    pleMemo->setTabStopDistance(70);
    pleRstTxLabel = MakeLabel(this, "pleRstTxLabel", "RST Tx");
    pleRstRxLabel = MakeLabel(this, "pleRstRxLabel", "RST Rx");
    pleRstTx = Make<QLineEdit>(this, "pleRstTx", "59");
    pleRstRx = Make<QLineEdit>(this, "pleRstRx", "59");
    pleRangeSetEdit = Make<QLineEdit>(this, "pleRangeSetEdit");
    pleRangeSetBtn = Make<QPushButton>(this, "pleRangeSetBtn", "alle selektierten Felder setzen");
    pleFormatMemo = Make<QPlainTextEdit>(this, "pleFormatMemo");
    pleFormatMemo->setReadOnly(true);
    pleFormatMemo->setFocusPolicy(Qt::NoFocus);
    pleFormatMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    pleFormatMemo->setFont(Monospace(pleFormatMemo->font()));
    QPalette red = pleFormatMemo->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    pleFormatMemo->setPalette(red);
    QStringList format;
    for (const char* line : kFormatLines) format << QString::fromLatin1(line);
    pleFormatMemo->setPlainText(format.join('\n'));

    auto* left = new QGridLayout;
    left->addWidget(pleEdit, 0, 0, 1, 2);
    left->addWidget(pleRstTxLabel, 1, 0);
    left->addWidget(pleRstTx, 1, 1);
    left->addWidget(pleRstRxLabel, 2, 0);
    left->addWidget(pleRstRx, 2, 1);
    left->addWidget(pleRangeSetEdit, 4, 0, 1, 2);
    left->addWidget(pleRangeSetBtn, 5, 0, 1, 2);
    left->setRowStretch(3, 1);
    g->addLayout(left, 2, 0);
    g->addWidget(pleMemo, 2, 1);
    g->addWidget(pleFormatMemo, 2, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(1, 3);
    g->setRowStretch(2, 2);

    // Enter in the token field and key releases in the grid both go through eventFilter.
    pleEdit->installEventFilter(this);
    pleStringGrid->installEventFilter(this);
    connect(pleStringGrid, &TLogGrid::MouseUp, this, [this] { pleCheckRangeSet(); });
    connect(pleRangeSetBtn, &QPushButton::clicked, this, [this] { pleRangeSetBtnClick(); });
    if (book_.MainPageControl)
        connect(book_.MainPageControl, &QTabWidget::currentChanged, this, [this] {
            // currentChanged fires on every tab switch; shown_ lets PleTSShow and PleTSHide run
            // only when the page actually comes to the front or leaves it.
            const bool now = book_.MainPageControl->currentWidget() == this;
            if (now == shown_) return;
            shown_ = now;
            if (now)
                PleTSShow();
            else
                PleTSHide();
        });
    memo_ = PleEmptyMemo();
    ShowMemo();
}

// Returning pleEditKeyPress's result swallows Enter only when it was handled; a grid key release,
// such as an arrow key moving the selection, rechecks the range button without being consumed.
bool TPlePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pleEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return pleEditKeyPress();
    }
    if (watched == pleStringGrid && event->type() == QEvent::KeyRelease) pleCheckRangeSet();
    return QWidget::eventFilter(watched, event);
}

void TPlePage::ShowMemo() { pleMemo->setPlainText(memo_.join('\n')); }

// ---- showing and leaving -----------------------------------------------------------------

void TPlePage::PleTSShow() {
    // The grid is a view of the log list's rows; the columns take that list's widths.
    pleStringGrid->SetLogModel(book_.LogRows);
    // Column c of this grid takes the width of column c of the log list's grid.
    for (int c = 0; c < pleStringGrid->ColCount(); ++c) pleStringGrid->SetColWidth(c, book_.ListeStringGrid->ColWidth(c));
    pleStringGrid->clearSelection();
    pleCheckRangeSet();
    // Tokens typed on an earlier visit do not carry over into the new QSO.
    book_.PleQso = TDS();
    memo_ = PleEmptyMemo();
    ShowMemo();
}

void TPlePage::PleTSHide() { book_.ListeNeuFuellen(); }

// ---- tokens and the commit ---------------------------------------------------------------

bool TPlePage::pleEditKeyPress() {
    // An empty field on Enter means the QSO is finished and is committed instead of being parsed
    // as a token.
    const QString token = pleEdit->text();
    if (token.isEmpty()) return Commit();
    const PleTokenResult r = ApplyPleToken(token, book_.PleQso);
    // r.fields lists only the fields the token changed, so only those lines of the memo are
    // rewritten.
    for (int field : r.fields) PleShowField(memo_, field, book_.PleQso[field]);
    ShowMemo();
    pleEdit->clear();
    return true;
}

bool TPlePage::Commit() {
    const QString number = book_.Session.NextNumber();
    // No record means the QSO cannot be committed; returning false lets the Enter key pass on.
    const std::optional<TDS> record = PleCommitRecord(book_.PleQso, pleRstTx->text(), pleRstRx->text(), number);
    if (!record) return false;
    // The grid shows the log list's rows: the record becomes their last row.
    book_.Session.Append(*record, QString::number(number.toInt() + 1));
    const int n = book_.LogRows->RecordCount();
    pleStringGrid->SetLogModel(book_.LogRows);
    // Row n-1 is the record just appended; columns 0 .. kTdsFields-1 span its whole line.
    const QModelIndex first = book_.LogRows->index(n - 1, 0), last = book_.LogRows->index(n - 1, kTdsFields - 1);
    // NoUpdate moves the current cell without touching the selection, which the next line replaces
    // with the new row.
    pleStringGrid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    pleStringGrid->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    pleStringGrid->scrollTo(first, QAbstractItemView::PositionAtBottom);
    // The memo is built from the full record before PleKeptFields trims PleQso for the next QSO;
    // swapping the two lines would show the trimmed one.
    memo_ = PleMemoAfterCommit(book_.PleQso);
    ShowMemo();
    book_.PleQso = PleKeptFields(book_.PleQso);
    pleEdit->clear();
    pleCheckRangeSet();
    return true;
}

// ---- the range setting -------------------------------------------------------------------

bool TPlePage::Selection(int& left, int& right, int& top, int& bottom) const {
    if (!pleStringGrid->selectionModel()) return false;
    const QItemSelection sel = pleStringGrid->selectionModel()->selection();
    if (sel.isEmpty()) return false;
    left = top = INT_MAX;
    right = bottom = -1;
    for (const QItemSelectionRange& r : sel) {
        left = std::min(left, r.left());
        right = std::max(right, r.right());
        top = std::min(top, r.top() + 1);
        bottom = std::max(bottom, r.bottom() + 1);
    }
    return true;
}

void TPlePage::pleCheckRangeSet() {
    int left, right, top, bottom;
    // The selection bounds are used only when Selection succeeds, because && stops at false.
    pleRangeSetBtn->setEnabled(Selection(left, right, top, bottom) && PleRangeSetAllowed(left, right));
}

void TPlePage::pleRangeSetBtnClick() {
    WaitCursor wait;
    // The selection may have changed since the button was last enabled, so the check runs again
    // before acting.
    pleCheckRangeSet();
    int col, right, r1, r2;
    // Only the left column is set; right serves just the permission check.
    if (!pleRangeSetBtn->isEnabled() || !Selection(col, right, r1, r2)) return;
    if (!book_.LogFile) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    bool filled = false;
    // The scan stops at the first non-empty cell of the column within the selected rows.
    for (int r = r1; r <= r2 && !filled; ++r) filled = !pleStringGrid->Cells(col, r).isEmpty();
    // The question names the open log file; declining leaves the file untouched.
    if (filled && !platform::MessageQuestion(UiText()[68] + book_.LogFile->FileName() + UiText()[69])) return;
    book_.Session.Rewrite([&](TLogFile& log) {
        // Grid column col shows record field col+1, so column 0 is field 1.
        PleSetRangeAndRepair(log, col + 1, r1, r2, pleRangeSetEdit->text());
        return true;
    });
    // Setting the model again redraws the grid from the rewritten rows.
    pleStringGrid->SetLogModel(book_.LogRows);
    pleCheckRangeSet();
}
