/*
 * Builds the clock options page and keeps section "Clock" in step with it. ReadSettings sets the
 * show box, the enabled state of the dependent controls, the time base and the format. After that,
 * each control's handler writes its key and saves the settings. The show box's handler also emits
 * ClockShowChanged, and it does nothing before the book's FormReady is set.
 */
#include "ClockTab.h"

#include "SettingsKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kSection = "Clock";
}

TClockTab::TClockTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("ClockTS");
    auto* page = new QVBoxLayout(this);
    auto* group = new QWidget(this);
    group->setObjectName("clockGroup");
    auto* g = new QGridLayout(group);
    clockShowChkBtn = new QCheckBox("analoge Uhr anzeigen", group);
    clockShowChkBtn->setObjectName("clockShowChkBtn");
    clockSystemRadioBtn = new QRadioButton("Systemzeit", group);
    clockSystemRadioBtn->setObjectName("clockSystemRadioBtn");
    clockUtcRadioBtn = new QRadioButton("UTC", group);
    clockUtcRadioBtn->setObjectName("clockUtcRadioBtn");
    // UTC is the checked time base until ReadSettings says otherwise.
    clockUtcRadioBtn->setChecked(true);
    clockFormatLabel = new QLabel("Format f\u00fcr digitale Anzeige", group);
    clockFormatLabel->setObjectName("clockFormatLabel");
    // The field starts with this format text; ReadSettings replaces it with the stored one.
    clockFormatEdit = new QLineEdit("dddd', der 'dd.mm.yyyy' 'hh:nn:ss", group);
    clockFormatEdit->setObjectName("clockFormatEdit");
    clockFormatEdit->setMinimumWidth(260);
    clockFormatLabel->setBuddy(clockFormatEdit);
    g->addWidget(clockShowChkBtn, 0, 0, 1, 2);
    g->addWidget(clockSystemRadioBtn, 1, 0);
    g->addWidget(clockUtcRadioBtn, 1, 1);
    g->addWidget(clockFormatLabel, 2, 0, 1, 2);
    g->addWidget(clockFormatEdit, 3, 0, 1, 2);
    g->setColumnStretch(2, 1);
    page->addWidget(group);
    page->addStretch(1);

    connect(clockShowChkBtn, &QCheckBox::toggled, this, [this] { clockShowChkBtnClick(); });
    // A radio button's click handler runs when it becomes checked, by the operator or the program.
    for (QRadioButton* b : {clockSystemRadioBtn, clockUtcRadioBtn})
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            // The handler stores whether the UTC button is checked, so either button writes the
            // same key with the right value.
            if (checked) clockUtcRadioBtnClick();
        });
    connect(clockFormatEdit, &QLineEdit::textChanged, this, [this] { clockFormatEditChange(); });
}

void TClockTab::EnableDependents() {
    const bool on = clockShowChkBtn->isChecked();
    // While the clock is not shown, the format and the time base cannot be changed.
    for (QWidget* w : std::initializer_list<QWidget*>{clockFormatLabel, clockFormatEdit, clockSystemRadioBtn, clockUtcRadioBtn})
        w->setEnabled(on);
}

void TClockTab::ReadSettings() {
    const platform::TMemIniFile& ini = *book_.Ini;
    clockShowChkBtn->setChecked(settings::ReadBool(ini, kSection, "Show"));
    // Called directly because clockShowChkBtnClick returns early while FormReady is not set, and
    // so would not update the controls.
    EnableDependents();
    const bool utc = settings::ReadBool(ini, kSection, "UTC");
    clockUtcRadioBtn->setChecked(utc);
    // The two buttons share a parent and so exclude each other; setting both keeps them right for
    // either stored value.
    clockSystemRadioBtn->setChecked(!utc);
    clockFormatEdit->setText(settings::ReadText(ini, kSection, "Format"));
}

void TClockTab::clockShowChkBtnClick() {
    if (!book_.FormReady) return;
    EnableDependents();
    const bool on = clockShowChkBtn->isChecked();
    emit ClockShowChanged(on);
    book_.Ini->WriteBool(kSection, "Show", on);
    book_.SaveSettings();
}

void TClockTab::clockUtcRadioBtnClick() {
    book_.Ini->WriteBool(kSection, "UTC", clockUtcRadioBtn->isChecked());
    book_.SaveSettings();
}

void TClockTab::clockFormatEditChange() {
    book_.Ini->WriteString(kSection, "Format", clockFormatEdit->text());
    book_.SaveSettings();
}
