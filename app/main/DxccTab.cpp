/*
 * Builds the DXCC evaluation controls into a given page and runs them. The start button reads the
 * open log under the filter strip's value into a DxccEvaluation, writes the entities it found into
 * one text view, adds every entity of "DXCC.csv" and writes the whole list into a second view,
 * then writes the counts into the result line. Each entity is one line whose colour and weight
 * show its state, and a Ctrl+click on a line reads that colour back to build a search for the
 * entity's QSOs. Both views report mouse releases through this object's event filter, and opening
 * another log empties them.
 */
#include "DxccTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "ReferenceSeams.h"
#include "app/language/UiText.h"
#include "app/logic/dxcceval.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0, 128, 0), kRed(255, 0, 0);

// Worked is green, confirmed is red, anything else black. Only dxNotWorked is drawn normal; every
// other state is bold. The red of a line is what the Ctrl+click handler reads back.
QTextCharFormat FormatOf(DxccState state) {
    QTextCharFormat f;
    f.setForeground(state == dxWorked ? kGreen : state == dxConfirmed ? kRed : QColor(Qt::black));
    f.setFontWeight(state == dxNotWorked ? QFont::Normal : QFont::Bold);
    return f;
}

// The view is read-only, takes only plain text and does not wrap, so each entity stays on one
// line.
QTextEdit* RichEdit(QWidget* page, const char* name) {
    auto* e = Make<QTextEdit>(page, name);
    e->setReadOnly(true);
    e->setAcceptRichText(false);
    e->setLineWrapMode(QTextEdit::NoWrap);
    FillPage(page, e);
    return e;
}

}  // namespace

TDxccTab::TDxccTab(TLogbook& book, QWidget* page) : QObject(page), book_(book) {
    setObjectName("DxccTab");
    TEvalTabHead head = BuildEvalTabHead(page, "dxcc", {"Label66", "Label80", "Label81", "Label82", "Label83", "Label84"},
                                         "Alle DXCCs aus den OSOs auf den B\u00e4ndern", "dxccStartBtn");
    QVBoxLayout* outer = head.Outer;
    Filter = head.Filter;
    dxccStartBtn = head.StartBtn;

    dxccPageControl = Make<QTabWidget>(page, "dxccPageControl");
    dxccPageControl->setDocumentMode(true);
    dxccAllTS = Make<QWidget>(dxccPageControl, "dxccAllTS");
    dxccWorkedTS = Make<QWidget>(dxccPageControl, "dxccWorkedTS");
    dxccPageControl->addTab(dxccAllTS, "alle DXCCs");
    dxccPageControl->addTab(dxccWorkedTS, "nur gearbeitete DXCCs");
    dxccAllRichEdit = RichEdit(dxccAllTS, "dxccAllRichEdit");
    dxccWorkedRichEdit = RichEdit(dxccWorkedTS, "dxccWorkedRichEdit");
    outer->addWidget(dxccPageControl, 1);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    dxccResultLabel = LegendLabel(page, "dxccResultLabel", kEvalResultStart, QColor(128, 0, 0));
    bottom->addWidget(dxccResultLabel, 1);
    bottom->addWidget(LegendLabel(page, "Label98", "noch nicht gearbeitet", Qt::black));
    bottom->addWidget(LegendLabel(page, "Label96", "gearbeitet", kGreen, true));
    bottom->addWidget(LegendLabel(page, "Label97", "gearbeitet und best\u00e4tigt", kRed, true));

    connect(dxccStartBtn, &QPushButton::clicked, this, [this] { dxccStartBtnClick(); });
    for (QTextEdit* e : {dxccAllRichEdit, dxccWorkedRichEdit}) e->viewport()->installEventFilter(this);
    connect(&book_, &TLogbook::OpenLogChanged, this, &TDxccTab::OpenLogChanged);
}

void TDxccTab::OpenLogChanged() {
    dxccAllRichEdit->clear();
    dxccWorkedRichEdit->clear();
    dxccResultLabel->setText(kEvalResultStart);
}

// A new block is started before every entry but the first, so there is no empty last line; the
// caret then goes to the start so the view shows the top of the list.
void TDxccTab::WriteEntries(QTextEdit* edit, const std::vector<DxccStateEntry>& entries) {
    edit->clear();
    QTextCursor c(edit->document());
    bool first = true;
    for (const DxccStateEntry& e : entries) {
        if (!first) c.insertBlock();
        first = false;
        c.insertText(e.name, FormatOf(e.state));
    }
    edit->moveCursor(QTextCursor::Start);
}

// With no log open it returns at once, and both views and the result line keep what they showed
// before.
void TDxccTab::dxccStartBtnClick() {
    TEvalHourGlass hourGlass;
    if (!book_.LogFile) return;
    const DxccNameLookup lookup = ReferenceLookups().DxccLookupName;
    DxccEvaluation ev;
    // The callback shows a message naming the call and number of the record that ReadLog passes to
    // it.
    ev.ReadLog(*book_.LogFile, Filter.Value(), lookup, [](const TDS& ds) {
        platform::ShowMessage(UiText()[64] + ds[dsCall] + UiText()[65] + ds[dsNr] + UiText()[66]);
    });
    WriteEntries(dxccWorkedRichEdit, ev.Entries());
    // A "DXCC.csv" that cannot be read ends it here: the worked list is new, the rest as before.
    ev.AddEntities(ReadDxccEntityNames(GetAppPath() + "DXCC.csv"));
    WriteEntries(dxccAllRichEdit, ev.Entries());
    // Worked and confirmed are counted apart, so the total is their sum: 40 worked and 10
    // confirmed give 50 and 10.
    const int confirmed = ev.Count(dxConfirmed);
    dxccResultLabel->setText(
        EvalResultLine(UiText()[55], ev.Count(dxWorked) + confirmed, UiText()[59], confirmed, UiText()[56]));
}

void TDxccTab::dxccAllRichEditMouseUp(QTextEdit* sender, Qt::KeyboardModifiers modifiers, const QPoint& pos) {
    if (!(modifiers & Qt::ControlModifier)) return;
    // pos is in viewport coordinates, which is what cursorForPosition expects.
    QTextCursor c = sender->cursorForPosition(pos);
    c.clearSelection();
    sender->setTextCursor(c);
    const QTextBlock line = c.block();
    QTextCursor inLine(line);
    // The format at a cursor is that of the character before it, so the cursor goes one character
    // into the line to read the format of the line's first character.
    inLine.movePosition(QTextCursor::NextCharacter);
    const bool red = inLine.charFormat().foreground().color() == kRed;
    const QString entity = line.text();
    // A red, confirmed entity also gets the condition sfQslIn with soNotEquals; any other colour
    // searches by entity alone.
    SearchQuery q = red ? SearchQuery::Of({Cond(sfDxcc, soEquals, entity), Cond(sfQslIn, soNotEquals)})
                        : SearchQuery::Of({Cond(sfDxcc, soEquals, entity)});
    RunSearchFor(book_, q);
    sender->setTextCursor(c);
}

bool TDxccTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (QTextEdit* e : {dxccAllRichEdit, dxccWorkedRichEdit})
            if (watched == e->viewport()) {
                auto* me = static_cast<QMouseEvent*>(event);
                // The event position is in the viewport's coordinates because the filter sits on
                // the viewport.
                dxccAllRichEditMouseUp(e, me->modifiers(), me->position().toPoint());
            }
    // Returns false so that the views still handle the release themselves.
    return false;
}
