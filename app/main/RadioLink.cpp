/*
 * Couples the logbook to a radio conversation over TDdeClientConv, with one item for the frequency
 * in hertz and one for the mode. A checkable tool button and a Tools menu action both start
 * opening or closing the link. The open and close events set book_.HrdConnected, and ShowHrdState
 * makes both toggles show it. Item changes set the mask's band and mode labels and keep a
 * frequency line at the top of the comments. In the other direction, the logbook's HrdDdeSendBand
 * and HrdDdeSendMode callbacks turn band and mode choices into macros, which are sent only while
 * connected.
 */
#include "RadioLink.h"

#include "EingabePage.h"
#include "Logbook.h"
#include "SettingsKeys.h"
#include "app/language/UiText.h"
#include "app/links/HrdLink.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/dde.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

using namespace platform;

namespace {
const QString kHint = "mit Ham Radio Deluxe verbinden / trennen";
// This prefix lets the first comment line be recognised as the frequency line and replaced on the
// next change.
const QString kLinePrefix = "f = ";
}  // namespace

TRadioLink::TRadioLink(TLogbook& book, TEingabePage& mask, QWidget* buttonPanel, QMenu* tools, QAction* hiddenTool,
                       QObject* parent)
    : QObject(parent), book_(book), mask_(mask) {
    setObjectName("RadioLink");
    HrdDdeSpeedButton = new QToolButton(buttonPanel);
    HrdDdeSpeedButton->setObjectName("HrdDdeSpeedButton");
    HrdDdeSpeedButton->setText("HRD");
    HrdDdeSpeedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    HrdDdeSpeedButton->setToolTip(kHint);
    HrdDdeSpeedButton->setCheckable(true);
    HrdDdeSpeedButton->setAutoRaise(true);
    HrdDdeSpeedButton->setFocusPolicy(Qt::NoFocus);
    // The button joins a layout only when the panel has a box layout.
    if (auto* row = qobject_cast<QBoxLayout*>(buttonPanel->layout())) row->addWidget(HrdDdeSpeedButton);
    connect(HrdDdeSpeedButton, &QToolButton::clicked, this, [this] { HrdDdeSpeedButtonClick(); });

    HrdDdeMenu = new QAction("HRD-Verbindung", tools);
    HrdDdeMenu->setObjectName("HrdDdeMenu");
    HrdDdeMenu->setToolTip(kHint);
    HrdDdeMenu->setCheckable(true);
    // With the program's own commands, before the hidden maintainer's tool and its separator.
    QAction* before = nullptr;
    const QList<QAction*> actions = tools->actions();
    // If hiddenTool is not in the menu, before stays null and insertAction appends at the end.
    // Example: [A, separator, hidden] gives before = separator, so the item lands between A and
    // the separator.
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i] == hiddenTool) before = i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : actions[i];
    tools->insertAction(before, HrdDdeMenu);
    connect(HrdDdeMenu, &QAction::triggered, this, [this] { HrdDdeSpeedButtonClick(); });

    HrdDdeClientConv = new TDdeClientConv(this);
    HrdDdeClientConv->setObjectName("HrdDdeClientConv");
    HrdHertzDdeClientItem = new TDdeClientItem(HrdDdeClientConv, "HRD_HERTZ", this);
    HrdHertzDdeClientItem->setObjectName("HrdHertzDdeClientItem");
    HrdModeDdeClientItem = new TDdeClientItem(HrdDdeClientConv, "HRD_MODE", this);
    HrdModeDdeClientItem->setObjectName("HrdModeDdeClientItem");
    connect(HrdDdeClientConv, &TDdeClientConv::OnOpen, this, [this] { HrdDdeClientConvOpen(); });
    connect(HrdDdeClientConv, &TDdeClientConv::OnClose, this, [this] { HrdDdeClientConvClose(); });
    // A failed open resets both toggles, which the click had checked, before showing the server
    // that was tried.
    connect(HrdDdeClientConv, &TDdeClientConv::OnOpenFailed, this, [this] {
        ShowHrdState();
        MessageError(UiText()[89] + "\n" + ServerLine(Line::Tried));
    });
    // A dropped link only reports the reason here. The toggles are not touched.
    connect(HrdDdeClientConv, &TDdeClientConv::OnDropped, this, [this](TDdeClientConv::TDrop why) {
        MessageError(UiText()[89] + "\n" + ServerLine(why == TDdeClientConv::TDrop::TooMuch ? Line::TooMuch : Line::NoAnswer));
    });
    connect(HrdHertzDdeClientItem, &TDdeClientItem::OnChange, this, [this] { HrdHertzDdeClientItemChange(); });
    connect(HrdModeDdeClientItem, &TDdeClientItem::OnChange, this, [this] { HrdModeDdeClientItemChange(); });

    book_.HrdDdeSendBand = [this](const QString& band) { HrdDdeSendBand(band); };
    book_.HrdDdeSendMode = [this](const QString& mode) {
        // A conversion error ends the command with its message; the mask goes on.
        try {
            HrdDdeSendMode(mode);
        } catch (...) {
            TApplication::HandleCurrentException();
        }
    };
}

QString TRadioLink::ServerLine(Line line) const {
    // Not a line of the language file, whose format stays as it is: the program's language.
    const QString host = HrdDdeClientConv->RadioHost();
    // A host containing ':' is bracketed so the port separator stays readable. Example: "::1" with
    // port 4532 gives "[::1]:4532".
    const QString where = (host.contains(':') ? "[" + host + "]" : host) + ":" + QString::number(HrdDdeClientConv->RadioPort());
    switch (line) {
    case Line::Tried:
        return Tr("Versucht: rigctld auf %1 (aus \"Kivo.ini\", Abschnitt [HRD])", "Tried: rigctld at %1 (from \"Kivo.ini\", section [HRD])")
            .arg(where);
    case Line::TooMuch:
        return Tr("rigctld auf %1 hat mehr gesendet, als gefragt war; die Verbindung ist getrennt.",
                  "rigctld at %1 sent more than it was asked for; the link is closed.")
            .arg(where);
    // NoAnswer falls through to the final return.
    case Line::NoAnswer:
        break;
    }
    return Tr("rigctld auf %1 hat etwas gesendet, das keine Antwort von rigctld ist; die Verbindung ist getrennt.",
              "rigctld at %1 sent something that is no answer of rigctld; the link is closed.")
        .arg(where);
}

void TRadioLink::ShowHrdState() {
    // Both toggles follow HrdConnected, not their own click. So during an open that has not
    // finished they stay unchecked.
    HrdDdeSpeedButton->setChecked(book_.HrdConnected);
    HrdDdeMenu->setChecked(book_.HrdConnected);
}

void TRadioLink::HrdDdeSpeedButtonClick() {
    if (!book_.HrdConnected) {
        // Opening answers later, with the open event or UiText 89; a click while it is under
        // way waits for that answer.
        if (!HrdDdeClientConv->IsOpening()) {
            // Host and port are read from the settings on every open, so a change to section [HRD]
            // applies the next time.
            HrdDdeClientConv->SetRadioServer(settings::ReadText(*book_.Ini, "HRD", "RigctldHost"),
                                             settings::ReadInt(*book_.Ini, "HRD", "RigctldPort"));
            HrdDdeClientConv->SetLink("HRD_RADIO_000", "HRD_CAT");
            HrdDdeClientConv->OpenLink();
        }
    } else {
        // HrdConnected is cleared only by the close event handler, not here.
        HrdDdeClientConv->CloseLink();
    }
    ShowHrdState();
}

void TRadioLink::HrdDdeClientConvOpen() {
    book_.HrdConnected = true;
    ShowHrdState();
}

void TRadioLink::HrdDdeClientConvClose() {
    book_.HrdConnected = false;
    ShowHrdState();
}

void TRadioLink::HrdHertzDdeClientItemChange() {
    const QString text = HrdHertzDdeClientItem->Text();
    qint64 hz = 0;
    // Empty or non-numeric text leaves the mask unchanged.
    if (text.isEmpty() || !TryStrToInt64(text, hz)) return;
    const QString band = hrd::BandOfHertz(hz);
    // A frequency that maps to no band keeps the old label, but the comment line is still written.
    if (!band.isEmpty()) mask_.BandLabel->setText(band);
    QPlainTextEdit* memo = mask_.CommentsMemo;
    if (memo->isHidden()) return;
    // Edited in place, so what the operator is typing further down keeps its cursor.
    QTextDocument* doc = memo->document();
    QTextCursor cursor(doc);
    const QString first = doc->firstBlock().text();
    // The edit block makes the insert and replace one undo step.
    cursor.beginEditBlock();
    // Any other first line is pushed down by a new empty block, and the cursor returns to it.
    // Example: "DX" with 14074000 becomes "f = 14074000Hz" above "DX". An existing "f = 7000000Hz"
    // line is selected to its end and overwritten.
    if (!first.startsWith(kLinePrefix) && !first.isEmpty()) {
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
    }
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(kLinePrefix + text + "Hz");
    cursor.endEditBlock();
}

void TRadioLink::HrdModeDdeClientItemChange() {
    const QString mode = hrd::MaskMode(HrdModeDdeClientItem->Text());
    // An empty mapped mode keeps the old label.
    if (!mode.isEmpty()) mask_.ModeLabel->setText(mode);
}

void TRadioLink::HrdDdeSendBand(const QString& band) {
    if (!book_.HrdConnected) return;
    // The macros also depend on the mask's current mode and are sent in the order they are
    // returned.
    for (const QString& macro : hrd::BandMacros(band, mask_.ModeLabel->text())) HrdDdeSendMacro(macro);
}

void TRadioLink::HrdDdeSendMode(const QString& mode) {
    if (!book_.HrdConnected) return;
    // The macros use the last frequency text the radio reported.
    for (const QString& macro : hrd::ModeMacros(mode, HrdHertzDdeClientItem->Text())) HrdDdeSendMacro(macro);
}

void TRadioLink::HrdDdeSendMacro(const QString& text) { HrdDdeClientConv->ExecuteMacro(text, false); }
