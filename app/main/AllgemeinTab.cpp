#include "AllgemeinTab.h"

#include "MainForm.h"
#include "logfile/vru.h"
#include "platform/sysutils.h"
#include "platform/timezone.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TAllgemeinTab::TAllgemeinTab(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("AllgemeinTS");
    auto* g = new QGridLayout(this);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    Label5 = label("Label5", "Rufzeichen");
    EigCallEdit = edit("EigCallEdit");
    Label6 = label("Label6", "Locator");
    EigLocatorEdit = edit("EigLocatorEdit");
    Label8 = label("Label8", "Differenz UTC/Systemzeit");
    UtcDiffEdit = edit("UtcDiffEdit");
    UtcDiffEdit->setText("0");
    UtcDiffAutoCheckBox = new QCheckBox("automatisch", this);
    UtcDiffAutoCheckBox->setObjectName("UtcDiffAutoCheckBox");
    QslPathLabel = label("QslPathLabel", "Pfad f\u00fcr QSL-Karten");
    QslPathEdit = edit("QslPathEdit");
    QslPathBtn = new QPushButton("...", this);
    QslPathBtn->setObjectName("QslPathBtn");
    QslPathBtn->setFixedWidth(28);

    g->addWidget(Label5, 0, 0);
    g->addWidget(EigCallEdit, 0, 1);
    g->addWidget(Label6, 1, 0);
    g->addWidget(EigLocatorEdit, 1, 1);
    g->addWidget(Label8, 2, 0);
    g->addWidget(UtcDiffEdit, 2, 1);
    g->addWidget(UtcDiffAutoCheckBox, 2, 2);
    g->addWidget(QslPathLabel, 3, 0);
    g->addWidget(QslPathEdit, 3, 1, 1, 2);
    g->addWidget(QslPathBtn, 3, 3);
    g->setColumnStretch(4, 1);
    g->setRowStretch(4, 1);

    for (QLineEdit* e : {EigCallEdit, EigLocatorEdit, UtcDiffEdit, QslPathEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { EigEditChange(); });
    connect(UtcDiffAutoCheckBox, &QCheckBox::toggled, this, [this] { UtcDiffAutoCheckBoxClick(); });
    connect(QslPathBtn, &QPushButton::clicked, this, [this] { QslPathBtnClick(); });
}

void TAllgemeinTab::EigEditChange() {
    if (!form_.FormReady) return;
    form_.Ini->WriteString("Allgemein", "EigenesCall", EigCallEdit->text());
    form_.Ini->WriteString("Allgemein", "EigenerLocator", EigLocatorEdit->text());
    form_.Ini->WriteFloat("Allgemein", "UtcDiff", StrToFloat(UtcDiffEdit->text()));
    QString path = QslPathEdit->text();
    if (!path.endsWith('/')) path += '/';
    form_.Ini->WriteString("Allgemein", "QslPath", path);
    form_.SaveSettings();
    if (UtcDiffAutoCheckBox->isChecked()) FillUtcDiffEdit();
    form_.UtcOffsetDays = StrToFloat(UtcDiffEdit->text()) / 24;
}

void TAllgemeinTab::UtcDiffAutoCheckBoxClick() {
    UtcDiffEdit->setEnabled(!UtcDiffAutoCheckBox->isChecked());
    form_.Ini->WriteBool("Allgemein", "UtcDiffAuto", UtcDiffAutoCheckBox->isChecked());
    form_.SaveSettings();
    if (UtcDiffAutoCheckBox->isChecked()) FillUtcDiffEdit();
    form_.UtcOffsetDays = StrToFloat(UtcDiffEdit->text()) / 24;
}

void TAllgemeinTab::FillUtcDiffEdit() {
    const std::optional<int> bias = TimeZoneBiasMinutes();
    if (!bias) return;
    const QString text = FloatToStr(*bias / 60.0);
    if (UtcDiffEdit->text() != text) UtcDiffEdit->setText(text);
}

void TAllgemeinTab::QslPathBtnClick() {
    QString folder;
    if (!BrowseForFolder(QslPathLabel->text(), folder)) return;
    if (!folder.endsWith('/')) folder += '/';
    QslPathEdit->setText(folder);
}
