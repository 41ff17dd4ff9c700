/*
 * Builds the general settings page in code: own call, locator, UTC difference with an automatic
 * option, a QSL folder, and a sun zenith group with four preset buttons. Each change handler
 * writes straight to the logbook's Ini, and the UTC difference also updates book_.UtcOffsetDays in
 * days. EigEditChange does nothing until book_.FormReady is set. A key filter on the call, locator
 * and zenith edits rewrites or refuses single typed characters before the edit sees them.
 */
#include "AllgemeinTab.h"

#include "Logbook.h"
#include "app/reference/Maidenhead.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"
#include "platform/timezone.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TAllgemeinTab::TAllgemeinTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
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

    SunGroupBox = new QGroupBox("Sonenauf- / untergang", this);
    SunGroupBox->setObjectName("SunGroupBox");
    auto* sg = new QGridLayout(SunGroupBox);
    SunLabel = new QLabel("Zenit der Sonne:", SunGroupBox);
    SunLabel->setObjectName("SunLabel");
    SunEdit = new QLineEdit(SunEditStartText(), SunGroupBox);
    SunEdit->setObjectName("SunEdit");
    sg->addWidget(SunLabel, 0, 0);
    sg->addWidget(SunEdit, 0, 1);
    // Each entry holds a reference to its member pointer, so the loop below creates and stores all
    // four buttons. tag is the degree number shown in the button's text.
    struct SunButton { QPushButton*& member; const char* name; const char* text; int tag; };
    const SunButton buttons[] = {
        {Sun90Btn, "Sun90Btn", "offiziell: 90° 50'  (empfohlen)", 90},
        {Sun96Btn, "Sun96Btn", "zivil: 96°  (Dämmerung)", 96},
        {Sun102Btn, "Sun102Btn", "nautisch: 102°", 102},
        {Sun108Btn, "Sun108Btn", "astronomisch: 108°  (totale Nacht)", 108},
    };
    int row = 1;
    for (const SunButton& b : buttons) {
        b.member = new QPushButton(QString::fromUtf8(b.text), SunGroupBox);
        b.member->setObjectName(b.name);
        sg->addWidget(b.member, row++, 0, 1, 2);
        // tag is copied into the lambda, so the lambda never refers to the local array after the
        // constructor returns.
        const int tag = b.tag;
        connect(b.member, &QPushButton::clicked, this, [this, tag] { Sun90BtnClick(tag); });
    }
    g->addWidget(SunGroupBox, 4, 0, 1, 4);
    g->setColumnStretch(4, 1);
    g->setRowStretch(5, 1);

    connect(SunEdit, &QLineEdit::textChanged, this, [this] { SunEditChange(); });
    // Only call, locator and zenith get the key filter; the UTC and path edits take keys
    // unchanged.
    for (QLineEdit* e : {EigCallEdit, EigLocatorEdit, SunEdit}) e->installEventFilter(this);

    // Each of the four edits rewrites every general setting on any change.
    for (QLineEdit* e : {EigCallEdit, EigLocatorEdit, UtcDiffEdit, QslPathEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { EigEditChange(); });
    connect(UtcDiffAutoCheckBox, &QCheckBox::toggled, this, [this] { UtcDiffAutoCheckBoxClick(); });
    connect(QslPathBtn, &QPushButton::clicked, this, [this] { QslPathBtnClick(); });
}

void TAllgemeinTab::EigEditChange() {
    // Nothing is written until the logbook marks its form ready.
    if (!book_.FormReady) return;
    book_.Ini->WriteString("Allgemein", "EigenesCall", EigCallEdit->text());
    book_.Ini->WriteString("Allgemein", "EigenerLocator", EigLocatorEdit->text());
    const double utcDiff = StrToFloat(UtcDiffEdit->text());
    // The throw comes after call and locator are written but before UtcDiff is written and before
    // SaveSettings.
    if (!UtcDiffInRange(utcDiff)) throw EConvertError(UtcDiffRangeText(UtcDiffEdit->text(), false, EnglishLoaded()));
    book_.Ini->WriteFloat("Allgemein", "UtcDiff", utcDiff);
    QString path = QslPathEdit->text();
    // The stored path always ends in a slash, while the edit keeps what was typed.
    if (!path.endsWith('/')) path += '/';
    book_.Ini->WriteString("Allgemein", "QslPath", path);
    book_.SaveSettings();
    // Refilling fires textChanged and re-enters this method once. On that pass FillUtcDiffEdit
    // finds the same text and sets nothing, which ends it.
    if (UtcDiffAutoCheckBox->isChecked()) FillUtcDiffEdit();
    // Hours become days: 2 gives 2/24 ≈ 0.0833.
    book_.UtcOffsetDays = StrToFloat(UtcDiffEdit->text()) / 24;
}

QString TAllgemeinTab::UtcDiffRangeText(const QString& value, bool fromFile, bool english) {
    const QString limit = FloatToStr(kUtcDiffLimit);
    if (english)
        return fromFile ? QString("The value \"%1\" of UtcDiff in Kivo.ini is not between -%2 and %2 hours; 0 is used.").arg(value, limit)
                        : QString("'%1' is no difference UTC/system time between -%2 and %2 hours").arg(value, limit);
    return fromFile ? QString("Der Wert \"%1\" von UtcDiff in Kivo.ini liegt nicht zwischen -%2 und %2 Stunden; es gilt 0.").arg(value, limit)
                    : QString("'%1' ist keine Differenz UTC/Systemzeit zwischen -%2 und %2 Stunden").arg(value, limit);
}

void TAllgemeinTab::UtcDiffAutoCheckBoxClick() {
    // The edit is locked while the difference is automatic.
    UtcDiffEdit->setEnabled(!UtcDiffAutoCheckBox->isChecked());
    book_.Ini->WriteBool("Allgemein", "UtcDiffAuto", UtcDiffAutoCheckBox->isChecked());
    book_.SaveSettings();
    if (UtcDiffAutoCheckBox->isChecked()) FillUtcDiffEdit();
    book_.UtcOffsetDays = StrToFloat(UtcDiffEdit->text()) / 24;
}

void TAllgemeinTab::FillUtcDiffEdit() {
    const std::optional<int> bias = TimeZoneBiasMinutes();
    if (!bias) return;
    // Minutes become hours: 120 gives 2.
    const QString text = FloatToStr(*bias / 60.0);
    // Setting the text only when it differs is what ends the re-entry through EigEditChange.
    if (UtcDiffEdit->text() != text) UtcDiffEdit->setText(text);
}

void TAllgemeinTab::QslPathBtnClick() {
    QString folder;
    // A cancelled dialog leaves the edit as it was.
    if (!BrowseForFolder(QslPathLabel->text(), folder)) return;
    if (!folder.endsWith('/')) folder += '/';
    QslPathEdit->setText(folder);
}

void TAllgemeinTab::SunEditChange() {
    const int caret = SunEdit->cursorPosition();
    const ::SunEditChange change = SunEditChanged(SunEdit->text());
    if (change.textChanged) {
        // With signals blocked, the rewrite does not run this handler again, and the caret is put
        // back where the user left it.
        const QSignalBlocker block(SunEdit);
        SunEdit->setText(change.text);
        SunEdit->setCursorPosition(caret);
    }
    if (change.store) book_.Ini->WriteFloat("Allgemein", "SunZenith", change.zenith);
}

void TAllgemeinTab::Sun90BtnClick(int tag) { SunEdit->setText(SunButtonText(tag)); }

bool TAllgemeinTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only a single printable character is filtered; editing keys, shortcuts and control keys pass
    // through.
    if (text.size() != 1 || !text[0].isPrint()) return QWidget::eventFilter(watched, event);
    auto* edit = static_cast<QLineEdit*>(watched);
    if (watched == SunEdit) {
        // Returning false lets the edit take the key; returning true swallows it after the beep.
        if (SunEditKeyAllowed(text[0])) return false;
        platform::Beep();
        return true;
    }
    // Own call and locator: every typed character in upper case.
    const QChar upper = OwnCallKey(text[0]);
    if (upper == text[0]) return false;
    // The typed key is swallowed and the mapped character is inserted at the caret, so textChanged
    // still reaches EigEditChange.
    edit->insert(QString(upper));
    return true;
}
