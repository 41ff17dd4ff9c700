/*
 * Builds the QSL options tab, where the operator chooses a card for every QSO or only for the
 * first QSO with a call, narrowed by four boxes for band, mode, day and year. ShowOptions fills
 * the controls from the settings read by ReadQslCardOptions. Each click on any control makes
 * qslQsoRadioBtnClick write all five values to section "QSL" and save the settings. In both paths
 * the four boxes are enabled only while the first-QSO choice is checked.
 */
#include "QslOptionsTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "SettingsKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// The tab page gets a new margin-free vertical layout holding only this widget, so the panel fills
// the page.
TQslOptionsTab::TQslOptionsTab(TLogbook& book, QWidget* tabPage) : QWidget(tabPage), book_(book) {
    setObjectName("QslOptionsPanel");
    auto* pageLayout = new QVBoxLayout(tabPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);
    auto* g = new QGridLayout(this);
    Label91 = MakeLabel(this, "Label91", "Eine QSL-Karte erh\u00e4lt von mir jedes");
    qslQsoRadioBtn = Make<QRadioButton>(this, "qslQsoRadioBtn", "QSO");
    qslFirstQsoRadioBtn = Make<QRadioButton>(this, "qslFirstQsoRadioBtn", "erste QSO mit dem Call");
    qslBandChkBox = Make<QCheckBox>(this, "qslBandChkBox", "auf dem Band");
    qslModeChkBox = Make<QCheckBox>(this, "qslModeChkBox", "in dem Mode");
    qslDayChkBox = Make<QCheckBox>(this, "qslDayChkBox", "an dem Tag");
    qslYearChkBox = Make<QCheckBox>(this, "qslYearChkBox", "in dem Jahr");
    // This default matches the boxes being disabled below until ShowOptions sets the stored state.
    qslQsoRadioBtn->setChecked(true);
    g->addWidget(Label91, 0, 0, 1, 2);
    g->addWidget(qslQsoRadioBtn, 1, 0, 1, 2);
    g->addWidget(qslFirstQsoRadioBtn, 2, 0, 1, 2);
    int row = 3;
    // The boxes go in rows 3 to 6 of column 1, so they are indented by column 0, which is at least
    // 20 wide. row ends at 7, which takes the stretch.
    for (QCheckBox* b : {qslBandChkBox, qslModeChkBox, qslDayChkBox, qslYearChkBox}) {
        b->setEnabled(false);
        g->addWidget(b, row++, 1);
    }
    g->setColumnMinimumWidth(0, 20);
    g->setColumnStretch(2, 1);
    g->setRowStretch(row, 1);
    // All six controls share one handler, so any change stores the whole set, not just the clicked
    // value.
    for (QRadioButton* r : {qslQsoRadioBtn, qslFirstQsoRadioBtn})
        connect(r, &QRadioButton::clicked, this, [this] { qslQsoRadioBtnClick(); });
    for (QCheckBox* b : {qslBandChkBox, qslModeChkBox, qslDayChkBox, qslYearChkBox})
        connect(b, &QCheckBox::clicked, this, [this] { qslQsoRadioBtnClick(); });
}

void TQslOptionsTab::qslQsoRadioBtnClick() {
    // Until FormReady is set, a click writes nothing and leaves the boxes' enabled state
    // unchanged.
    if (!book_.FormReady) return;
    book_.Ini->WriteBool("QSL", "FirstQso", qslFirstQsoRadioBtn->isChecked());
    book_.Ini->WriteBool("QSL", "Band", qslBandChkBox->isChecked());
    book_.Ini->WriteBool("QSL", "Mode", qslModeChkBox->isChecked());
    book_.Ini->WriteBool("QSL", "Day", qslDayChkBox->isChecked());
    book_.Ini->WriteBool("QSL", "Year", qslYearChkBox->isChecked());
    book_.SaveSettings();
    for (QCheckBox* b : {qslBandChkBox, qslModeChkBox, qslDayChkBox, qslYearChkBox})
        b->setEnabled(qslFirstQsoRadioBtn->isChecked());
}

void TQslOptionsTab::ShowOptions(const platform::TMemIniFile& ini) {
    // setChecked emits no clicked signal, so showing the options writes nothing back. Checking one
    // radio button unchecks the other because both share a parent.
    const kivo::QslCardOptions o = settings::ReadQslCardOptions(ini);
    (o.firstQso ? qslFirstQsoRadioBtn : qslQsoRadioBtn)->setChecked(true);
    qslBandChkBox->setChecked(o.band);
    qslModeChkBox->setChecked(o.mode);
    qslDayChkBox->setChecked(o.day);
    qslYearChkBox->setChecked(o.year);
    for (QCheckBox* b : {qslBandChkBox, qslModeChkBox, qslDayChkBox, qslYearChkBox}) b->setEnabled(o.firstQso);
}
