#include "AutoNrTab.h"

#include "EingabePage.h"
#include "MainForm.h"
#include "app/language/UiText.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TAutoNrTab::TAutoNrTab(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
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
    ErgRstTxNummerCheckBox->setChecked(false);
    const QString text = ErgRstTxTextEdit->text();
    form_.Ini->WriteString("ErgRstTx", "Text", text);
    form_.SaveSettings();
    TEingabePage& e = *form_.EingabeTS;
    const QString line4 = e.UserMemoLine(3);
    if (!text.isEmpty()) {
        e.RstTxLabel->setText("RST + " + text + " TX");
        if (line4.isEmpty() || line4.startsWith("TX# ")) e.SetUserMemoLine(3, "TX# " + text);
        e.RstRxLabel->setText("RST + Nr RX");
    } else {
        e.RstTxLabel->setText("RST (+Nr) TX");
        if (line4.startsWith("TX# ")) e.SetUserMemoLine(3, QString());
        e.RstRxLabel->setText("RST (+Nr) RX");
    }
}

void TAutoNrTab::ErgRstTxNummerCheckBoxClick() {
    int number;
    if (ErgRstTxNummerCheckBox->isChecked() && !platform::TryStrToInt(ErgRstTxTextEdit->text(), number)) {
        platform::MessageError(UiText()[7]);
        ErgRstTxNummerCheckBox->setChecked(false);
    }
    form_.Ini->WriteBool("ErgRstTx", "Nummer", ErgRstTxNummerCheckBox->isChecked());
}
