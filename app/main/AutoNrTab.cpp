/*
 * Holds the contest text appended to the sent report and its automatic-number switch, both kept in
 * the "ErgRstTx" section of the ini settings. A typed change stores and saves the text, tells the
 * mask through ContestTextChanged, and unchecks the number. The switch may only be on while the
 * text is a whole number. NextNumber advances that number after a QSO.
 */
#include "AutoNrTab.h"

#include "Logbook.h"
#include "app/language/UiText.h"
#include "app/logic/entrymask.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TAutoNrTab::TAutoNrTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("AutoNrTS");
    auto* layout = new QVBoxLayout(this);
    Label12 = new QLabel("In RST (+Nr) TX nach Eingabe automatisch folgendes Erg\u00e4nzen:", this);
    Label12->setObjectName("Label12");
    ErgRstTxTextEdit = new QLineEdit(this);
    ErgRstTxTextEdit->setObjectName("ErgRstTxTextEdit");
    ErgRstTxNummerCheckBox = new QCheckBox("Nummer automatisch weiterz\u00e4hlen", this);
    ErgRstTxNummerCheckBox->setObjectName("ErgRstTxNummerCheckBox");
    layout->addWidget(Label12);
    layout->addWidget(ErgRstTxTextEdit);
    layout->addWidget(ErgRstTxNummerCheckBox);
    layout->addStretch(1);
    connect(ErgRstTxTextEdit, &QLineEdit::textChanged, this, [this] { ErgRstTxTextEditChange(); });
    connect(ErgRstTxNummerCheckBox, &QCheckBox::toggled, this, [this] { ErgRstTxNummerCheckBoxClick(); });
}

void TAutoNrTab::ErgRstTxTextEditChange() {
    // This runs before the text is written. When the box was checked, its toggled signal already
    // stores false for "Nummer".
    ErgRstTxNummerCheckBox->setChecked(false);
    const QString text = ErgRstTxTextEdit->text();
    book_.Ini->WriteString("ErgRstTx", "Text", text);
    book_.SaveSettings();
    emit ContestTextChanged(text);
}

void TAutoNrTab::NextNumber() {
    // The order matters: setText fires textChanged, which unchecks the box. Checking it again
    // afterwards then validates the new number in the click handler.
    ErgRstTxTextEdit->setText(kivo::NextContestNumber(ErgRstTxTextEdit->text()));
    ErgRstTxNummerCheckBox->setChecked(true);
}

void TAutoNrTab::ErgRstTxNummerCheckBoxClick() {
    int number;
    // A non-number turns the box back off. That re-enters this handler unchecked, which writes
    // false without a second message. Only the ini is written here, not saved.
    if (ErgRstTxNummerCheckBox->isChecked() && !platform::TryStrToInt(ErgRstTxTextEdit->text(), number)) {
        platform::MessageError(UiText()[7]);
        ErgRstTxNummerCheckBox->setChecked(false);
    }
    book_.Ini->WriteBool("ErgRstTx", "Nummer", ErgRstTxNummerCheckBox->isChecked());
}
