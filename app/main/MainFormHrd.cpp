// The radio link of the main window: a conversation with the radio program, whose frequency
// and mode set the mask's band and mode and the comments' frequency line, and which the band
// and mode chosen in the mask tune.
#include "EingabePage.h"
#include "MainForm.h"
#include "SettingsKeys.h"
#include "app/language/UiText.h"
#include "app/links/HrdLink.h"
#include "platform/application.h"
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
// The tooltip shared by the toggle button and the menu item.
const QString kHint = "mit Ham Radio Deluxe verbinden / trennen";
// Marks the frequency line, the first line of the comments, which each frequency change writes or
// overwrites.
const QString kLinePrefix = "f = ";
}  // namespace

// Builds the toggle button at the end of ButtonPanel's row, the Tools item, the conversation with
// its frequency and mode items, and hands the send functions to TLogbook, through which the pages,
// knowing only TLogbook, tune the radio.
void TMainForm::BuildHrdLink() {
    HrdDdeSpeedButton = new QToolButton(ButtonPanel);
    HrdDdeSpeedButton->setObjectName("HrdDdeSpeedButton");
    HrdDdeSpeedButton->setText("HRD");
    HrdDdeSpeedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    HrdDdeSpeedButton->setToolTip(kHint);
    HrdDdeSpeedButton->setCheckable(true);
    HrdDdeSpeedButton->setAutoRaise(true);
    HrdDdeSpeedButton->setFocusPolicy(Qt::NoFocus);
    if (auto* row = qobject_cast<QBoxLayout*>(ButtonPanel->layout())) row->addWidget(HrdDdeSpeedButton);
    connect(HrdDdeSpeedButton, &QToolButton::clicked, this, [this] { HrdDdeSpeedButtonClick(); });

    HrdDdeMenu = new QAction("HRD-Verbindung", Tools1);
    HrdDdeMenu->setObjectName("HrdDdeMenu");
    HrdDdeMenu->setToolTip(kHint);
    HrdDdeMenu->setCheckable(true);
    // With the program's own commands, before the hidden maintainer's tool and its separator.
    QAction* before = nullptr;
    const QList<QAction*> actions = Tools1->actions();
    // The loop keeps the last match; without CreateDxccMenu, before stays null and insertAction
    // appends the item at the end.
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i] == CreateDxccMenu) before = i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : actions[i];
    Tools1->insertAction(before, HrdDdeMenu);
    connect(HrdDdeMenu, &QAction::triggered, this, [this] { HrdDdeSpeedButtonClick(); });

    HrdDdeClientConv = new TDdeClientConv(this);
    HrdDdeClientConv->setObjectName("HrdDdeClientConv");
    HrdHertzDdeClientItem = new TDdeClientItem(HrdDdeClientConv, "HRD_HERTZ", this);
    HrdHertzDdeClientItem->setObjectName("HrdHertzDdeClientItem");
    HrdModeDdeClientItem = new TDdeClientItem(HrdDdeClientConv, "HRD_MODE", this);
    HrdModeDdeClientItem->setObjectName("HrdModeDdeClientItem");
    connect(HrdDdeClientConv, &TDdeClientConv::OnOpen, this, [this] { HrdDdeClientConvOpen(); });
    connect(HrdDdeClientConv, &TDdeClientConv::OnClose, this, [this] { HrdDdeClientConvClose(); });
    // A failed open reports UiText 89 and puts both toggles back to unconnected.
    connect(HrdDdeClientConv, &TDdeClientConv::OnOpenFailed, this, [this] {
        MessageError(UiText()[89]);
        ShowHrdState();
    });
    connect(HrdHertzDdeClientItem, &TDdeClientItem::OnChange, this, [this] { HrdHertzDdeClientItemChange(); });
    connect(HrdModeDdeClientItem, &TDdeClientItem::OnChange, this, [this] { HrdModeDdeClientItemChange(); });

    // Both senders do nothing while HrdConnected is false.
    Logbook->HrdDdeSendBand = [this](const QString& band) { HrdDdeSendBand(band); };
    Logbook->HrdDdeSendMode = [this](const QString& mode) {
        // A conversion error ends the command with its message; the mask goes on.
        try {
            HrdDdeSendMode(mode);
        } catch (...) {
            TApplication::HandleCurrentException();
        }
    };
}

void TMainForm::ShowHrdState() {
    // A checkable button or item flips itself on click; this sets both back to the link's real
    // state, so they read connected only after the open event.
    HrdDdeSpeedButton->setChecked(Logbook->HrdConnected);
    HrdDdeMenu->setChecked(Logbook->HrdConnected);
}

void TMainForm::HrdDdeSpeedButtonClick() {
    if (!Logbook->HrdConnected) {
        // Opening answers later, with the open event or UiText 89; a click while it is under
        // way waits for that answer.
        if (!HrdDdeClientConv->IsOpening()) {
            // Host and port are read from the section "HRD" of the settings at each connect, so a
            // changed setting applies at the next connect.
            HrdDdeClientConv->SetRadioServer(settings::ReadText(*Logbook->Ini, "HRD", "RigctldHost"),
                                             settings::ReadInt(*Logbook->Ini, "HRD", "RigctldPort"));
            HrdDdeClientConv->SetLink("HRD_RADIO_000", "HRD_CAT");
            HrdDdeClientConv->OpenLink();
        }
    } else {
        // HrdConnected is cleared by the close event, not here.
        HrdDdeClientConv->CloseLink();
    }
    ShowHrdState();
}

void TMainForm::HrdDdeClientConvOpen() {
    Logbook->HrdConnected = true;
    ShowHrdState();
}

void TMainForm::HrdDdeClientConvClose() {
    Logbook->HrdConnected = false;
    ShowHrdState();
}

void TMainForm::HrdHertzDdeClientItemChange() {
    const QString text = HrdHertzDdeClientItem->Text();
    qint64 hz = 0;
    // Empty or non-numeric text is ignored; a frequency outside every band leaves the band label
    // as it is but still writes the line.
    if (text.isEmpty() || !TryStrToInt64(text, hz)) return;
    const QString band = hrd::BandOfHertz(hz);
    if (!band.isEmpty()) EingabeTS->BandLabel->setText(band);
    QPlainTextEdit* memo = EingabeTS->CommentsMemo;
    if (memo->isHidden()) return;
    // Edited in place, so what the operator is typing further down keeps its cursor.
    QTextDocument* doc = memo->document();
    QTextCursor cursor(doc);
    const QString first = doc->firstBlock().text();
    // The edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    // A first line that is neither empty nor a frequency line is pushed down by a new empty line
    // at the top; otherwise the first line is overwritten. Example: "14074000" gives "f =
    // 14074000Hz".
    if (!first.startsWith(kLinePrefix) && !first.isEmpty()) {
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
    }
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(kLinePrefix + text + "Hz");
    cursor.endEditBlock();
}

void TMainForm::HrdModeDdeClientItemChange() {
    // An empty result means a mode the mask doesn't know, and the label keeps its mode.
    const QString mode = hrd::MaskMode(HrdModeDdeClientItem->Text());
    if (!mode.isEmpty()) EingabeTS->ModeLabel->setText(mode);
}

void TMainForm::HrdDdeSendBand(const QString& band) {
    if (!Logbook->HrdConnected) return;
    // The band macros depend also on the mode the mask shows now.
    for (const QString& macro : hrd::BandMacros(band, EingabeTS->ModeLabel->text())) HrdDdeSendMacro(macro);
}

void TMainForm::HrdDdeSendMode(const QString& mode) {
    if (!Logbook->HrdConnected) return;
    // The mode macros use the last frequency the radio reported.
    for (const QString& macro : hrd::ModeMacros(mode, HrdHertzDdeClientItem->Text())) HrdDdeSendMacro(macro);
}

void TMainForm::HrdDdeSendMacro(const QString& text) { HrdDdeClientConv->ExecuteMacro(text, false); }
