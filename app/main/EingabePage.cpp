/*
 * Builds the "Eingabe" page: a vertical splitter holds the entry panel, with the user memo beside
 * it, on top and the lower log list beneath. The panel's grid puts each caption above its value or
 * field in six columns, with name, comments and QSL dates below them and then the info row, the
 * call-book hint and the shortcut text. The memo helpers treat the memo as lines counted from 0,
 * and ShowContestText uses them for its fourth line. The lower list follows the logbook's upper
 * list: it copies that list's column widths when the focus enters the page, and a row picked in it
 * is selected there.
 */
#include "EingabePage.h"

#include "DateEdit.h"
#include "LogGrid.h"
#include "Logbook.h"
#include "NamedWidgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

TEingabePage::TEingabePage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("EingabeTS");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, this);
    outer->addWidget(split);

    auto* top = new QWidget(split);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    EingabePanel = Make<QFrame>(top, "EingabePanel");
    EingabePanel->setFrameShape(QFrame::StyledPanel);
    // Stretch 1 gives the panel all the width that the fixed-width memo leaves.
    topLayout->addWidget(EingabePanel, 1);
    UserMemo = Make<QPlainTextEdit>(top, "UserMemo");
    UserMemo->setFixedWidth(150);
    topLayout->addWidget(UserMemo);

    QWidget* p = EingabePanel;
    auto* g = new QGridLayout(p);
    g->setContentsMargins(6, 6, 6, 6);
    // Row of the labelled values: number, date, time, band, mode, power.
    Label1 = MakeLabel(p, "Label1", "#");
    NumberLabel = MakeLabel(p, "NumberLabel", "1");
    Label3 = MakeLabel(p, "Label3", "Date");
    DateLabel = MakeLabel(p, "DateLabel", QString());
    Label7 = MakeLabel(p, "Label7", "UTC");
    UtcLabel = MakeLabel(p, "UtcLabel", QString());
    Label9 = MakeLabel(p, "Label9", "Band");
    BandLabel = MakeLabel(p, "BandLabel", "20m");
    Label13 = MakeLabel(p, "Label13", "Mode");
    ModeLabel = MakeLabel(p, "ModeLabel", "SSB");
    Label2 = MakeLabel(p, "Label2", "TX Pwr");
    TxPwrLabel = MakeLabel(p, "TxPwrLabel", "100W");
    int col = 0;
    // Row 0 takes the captions and row 1 the values, one pair per column from 0 to 5.
    for (auto [cap, val] : {std::pair{Label1, NumberLabel}, {Label3, DateLabel}, {Label7, UtcLabel},
                            {Label9, BandLabel}, {Label13, ModeLabel}, {Label2, TxPwrLabel}}) {
        g->addWidget(cap, 0, col);
        g->addWidget(val, 1, col);
        ++col;
    }

    CallLabel = MakeLabel(p, "CallLabel", "Call");
    CallEdit = Make<QLineEdit>(p, "CallEdit");
    RstTxLabel = MakeLabel(p, "RstTxLabel", "RST (+Nr) TX");
    RstTxEdit = Make<QLineEdit>(p, "RstTxEdit");
    RstRxLabel = MakeLabel(p, "RstRxLabel", "RST (+Nr) RX");
    RstRxEdit = Make<QLineEdit>(p, "RstRxEdit");
    DokLabel = MakeLabel(p, "DokLabel", "DOK");
    DokEdit = Make<QLineEdit>(p, "DokEdit");
    LocatorLabel = MakeLabel(p, "LocatorLabel", "Locator");
    LocatorEdit = Make<QLineEdit>(p, "LocatorEdit");
    // Six characters is the length at which LocatorEditChange works out bearing and distance.
    LocatorEdit->setMaxLength(6);
    QthLabel = MakeLabel(p, "QthLabel", "QTH");
    QthEdit = Make<QLineEdit>(p, "QthEdit");
    NameLabel = MakeLabel(p, "NameLabel", "Name");
    NameEdit = Make<QLineEdit>(p, "NameEdit");
    col = 0;
    for (auto [cap, ed] : {std::pair{CallLabel, CallEdit}, {RstTxLabel, RstTxEdit}, {RstRxLabel, RstRxEdit},
                           {DokLabel, DokEdit}, {LocatorLabel, LocatorEdit}, {QthLabel, QthEdit}}) {
        g->addWidget(cap, 2, col);
        g->addWidget(ed, 3, col);
        ++col;
    }
    // Six columns of one width, whichever fields a function key hides: a hidden DOK must not pull
    // the band above it to the mode.
    for (int c = 0; c < 6; ++c) g->setColumnStretch(c, 1);
    // The row is as high as the comments memo; the one-line fields stay right under their captions.
    g->addWidget(NameLabel, 4, 0);
    g->addWidget(NameEdit, 5, 0, Qt::AlignTop);

    CommentsLabel = MakeLabel(p, "CommentsLabel", "Comments");
    CommentsMemo = Make<QPlainTextEdit>(p, "CommentsMemo");
    CommentsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommentsMemo->setMaximumHeight(48);
    g->addWidget(CommentsLabel, 4, 1);
    // The comments memo spans columns 1 to 3, which leaves columns 4 and 5 to the two QSL pickers.
    g->addWidget(CommentsMemo, 5, 1, 1, 3);

    QslOutLabel = MakeLabel(p, "QslOutLabel", "QSL out");
    QslOutPicker = Make<TDateEdit>(p, "QslOutPicker");
    QslOutPicker->setDisplayFormat("dd.MM.yyyy");
    QslInLabel = MakeLabel(p, "QslInLabel", "QSL in");
    QslInPicker = Make<TDateEdit>(p, "QslInPicker");
    QslInPicker->setDisplayFormat("dd.MM.yyyy");
    g->addWidget(QslOutLabel, 4, 4);
    g->addWidget(QslOutPicker, 5, 4, Qt::AlignTop);
    g->addWidget(QslInLabel, 4, 5);
    g->addWidget(QslInPicker, 5, 5, Qt::AlignTop);

    DxccLabel = MakeLabel(p, "DxccLabel", "DXCC:");
    DxccValueLabel = MakeLabel(p, "DxccValueLabel", QString());
    OvLabel = MakeLabel(p, "OvLabel", "OV:");
    OvValueLabel = MakeLabel(p, "OvValueLabel", QString());
    DistriktLabel = MakeLabel(p, "DistriktLabel", "Distrikt:");
    DistriktValueLabel = MakeLabel(p, "DistriktValueLabel", QString());
    BearingLabel = MakeLabel(p, "BearingLabel", "Richtung:");
    BearingValueLabel = MakeLabel(p, "BearingValueLabel", QString());
    DistanceLabel = MakeLabel(p, "DistanceLabel", "Entfernung:");
    DistanceValueLabel = MakeLabel(p, "DistanceValueLabel", QString());
    auto* info = new QHBoxLayout;
    for (QLabel* l : {DxccLabel, DxccValueLabel, OvLabel, OvValueLabel, DistriktLabel, DistriktValueLabel,
                      BearingLabel, BearingValueLabel, DistanceLabel, DistanceValueLabel})
        info->addWidget(l);
    info->addStretch(1);
    // The info row spans all six columns, and the trailing stretch keeps its labels packed at the
    // left.
    g->addLayout(info, 6, 0, 1, 6);
    CallbookLabel = MakeLabel(p, "CallbookLabel", "Im Callbook suchen ([Strg]+[B]ook)");
    g->addWidget(CallbookLabel, 7, 0, 1, 3);
    ShortCutLabel = MakeLabel(p, "ShortCutLabel",
                              "[RT] = n\u00e4chstes Feld bzw Eintragen    [ESC] = Eingabemaske l\u00f6schen    "
                              "[Ctrl] + [L] zur Liste unten springen");
    ShortCutLabel->setWordWrap(true);  // the window keeps its built-in width
    g->addWidget(ShortCutLabel, 8, 0, 1, 6);
    // The empty row 9 takes the spare height, so rows 0 to 8 stay at the top of the panel.
    g->setRowStretch(9, 1);

    Liste2StringGrid = new TLogGrid("Liste2StringGrid", split);
    split->addWidget(top);
    split->addWidget(Liste2StringGrid);
    // Index 1 is the lower list, so it gets the extra height when the splitter grows.
    split->setStretchFactor(1, 1);

    connect(Liste2StringGrid, &TLogGrid::SelectCell, this, &TEingabePage::Liste2StringGridSelectCell);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        // Only a move from outside the page counts, so moving between the page's own fields does
        // not copy the widths again.
        if (inside(now) && !inside(old)) EingabeTSEnter();
    });
    // Both run last, when every control above and the lower list exist.
    BuildEntryMask();
    BuildRefListeActions();
}

int TEingabePage::UserMemoLineCount() const {
    const QString text = UserMemo->toPlainText();
    // For example, "a\nb" gives 2, and "a\n" also gives 2 because the empty line after the last
    // newline counts. An empty memo gives 0, not the 1 that splitting would give.
    return text.isEmpty() ? 0 : int(text.count('\n')) + 1;
}

QString TEingabePage::UserMemoLine(int i) const {
    const QStringList lines = UserMemo->toPlainText().split('\n');
    // A negative index also gives an empty string, just as an index past the end does.
    return i >= 0 && i < lines.size() && !UserMemo->toPlainText().isEmpty() ? lines[i] : QString();
}

void TEingabePage::SetUserMemoLine(int i, const QString& text) {
    QStringList lines = UserMemo->toPlainText().isEmpty() ? QStringList() : UserMemo->toPlainText().split('\n');
    while (lines.size() <= i) lines << QString();
    lines[i] = text;
    UserMemo->setPlainText(lines.join('\n'));
}

void TEingabePage::ShowContestText(const QString& text) {
    const QString line4 = UserMemoLine(3);
    if (!text.isEmpty()) {
        RstTxLabel->setText("RST + " + text + " TX");
        // The fourth line is written only when it is empty or already holds a "TX# " line, so any
        // other text the operator put there stays.
        if (line4.isEmpty() || line4.startsWith("TX# ")) SetUserMemoLine(3, "TX# " + text);
        RstRxLabel->setText("RST + Nr RX");
    } else {
        RstTxLabel->setText("RST (+Nr) TX");
        // Only a "TX# " line is cleared. Any other text in the fourth line stays.
        if (line4.startsWith("TX# ")) SetUserMemoLine(3, QString());
        RstRxLabel->setText("RST (+Nr) RX");
    }
}

void TEingabePage::EingabeTSEnter() {
    // Copies each column width by index, up to the upper list's column count.
    for (int c = 0; c < book_.ListeStringGrid->ColCount(); ++c)
        Liste2StringGrid->SetColWidth(c, book_.ListeStringGrid->ColWidth(c));
}

void TEingabePage::Liste2StringGridSelectCell(int, int row) {
    // Row 0 and any row at or past the upper list's row count are ignored.
    if (row >= 1 && row < book_.ListeStringGrid->RowCount()) book_.ListeStringGrid->SetRow(row);
}
