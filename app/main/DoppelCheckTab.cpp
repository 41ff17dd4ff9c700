/*
 * Shows the options for the duplicate check, which fields besides the call sign must be equal for
 * a QSO to count as a duplicate. Toggling Band, Mode or Date rebuilds a bit mask in
 * book_.DupCheckMask and a three-character option string in the ini, then saves the settings. The
 * call box cannot stay unchecked: unchecking it shows a message and checks it again.
 */
#include "DoppelCheckTab.h"

#include "Logbook.h"
#include "app/language/UiText.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

TDoppelCheckTab::TDoppelCheckTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("DoppelCheckTS");
    auto* layout = new QVBoxLayout(this);
    Label10 = new QLabel(
        "Welche Felder m\u00fcssen gleich sein, damit ein QSO als doppelt betrachtet wird und Kivo bei dem "
        "Versuch das doppelte QSO einzutragen eine Warnung ausgibt?",
        this);
    Label10->setObjectName("Label10");
    Label10->setWordWrap(true);
    layout->addWidget(Label10);
    auto box = [this, layout](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    dcCallCheckBox = box("dcCallCheckBox", "Call");
    dcCallCheckBox->setChecked(true);
    dcBandCheckBox = box("dcBandCheckBox", "Band");
    dcModeCheckBox = box("dcModeCheckBox", "Mode");
    dcDateCheckBox = box("dcDateCheckBox", "Date");
    layout->addStretch(1);
    for (QCheckBox* b : {dcBandCheckBox, dcModeCheckBox, dcDateCheckBox})
        connect(b, &QCheckBox::toggled, this, [this] { dcCheckBoxClick(); });
    connect(dcCallCheckBox, &QCheckBox::toggled, this, [this] { dcCallCheckBoxClick(); });
}

void TDoppelCheckTab::dcCheckBoxClick() {
    // While book_.FormReady is false, toggles change neither the mask nor the ini.
    if (!book_.FormReady) return;
    // Band is bit 1, Mode bit 2, Date bit 4: Band and Date checked give 1 | 4 = 5.
    quint8 mask = 0;
    if (dcBandCheckBox->isChecked()) mask |= 1;
    if (dcModeCheckBox->isChecked()) mask |= 2;
    if (dcDateCheckBox->isChecked()) mask |= 4;
    book_.DupCheckMask = mask;
    QString options;
    // One character per box in the order Band, Mode, Date: Band and Date checked give "101".
    for (QCheckBox* b : {dcBandCheckBox, dcModeCheckBox, dcDateCheckBox}) options += b->isChecked() ? '1' : '0';
    book_.Ini->WriteString("Doppel-Check", "Options", options);
    book_.SaveSettings();
}

void TDoppelCheckTab::dcCallCheckBoxClick() {
    if (dcCallCheckBox->isChecked()) return;
    platform::ShowMessage(UiText()[43]);
    // Checking it again emits toggled once more, and the handler then returns at its first line.
    dcCallCheckBox->setChecked(true);
}
