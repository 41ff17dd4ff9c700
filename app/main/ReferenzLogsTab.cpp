/*
 * Builds the options page for the reference logs: two radio buttons choosing the standard or the
 * extended function, four path rows of label, edit and browse button, and a read-only red help
 * text. ShowSettings copies the function and the four paths from the ini file into the controls.
 * Later changes write back to the ini file and save the settings through the logbook. Path changes
 * are written only once the logbook reports FormReady, so filling the edits before that does not
 * save them straight back.
 */
#include "ReferenzLogsTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "SettingsKeys.h"
#include "app/language/UiText.h"
#include "platform/opendialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const char* const kHelpLines[] = {
    "In der Standartfunktion k\u00f6nnen die ",
    "Referenz-Logs durch Dr\u00fccken von [Ctrl] + ",
    "[R] durchsucht werden. Das erste QSO, ",
    "das gefunden wird und bei dem das Call ",
    "mit dem eingegebenen \u00fcbereinstimmt, wird ",
    "genutzt um die Felder DOK, Name, QTH und ",
    "Locator in der Eingabemaske auszuf\u00fcllen.",
    "In der Luxusfunktion werden bei Eingabe ",
    "eines Call in der Liste unter der ",
    "Eingabemaske alle passenden QSOs aus ",
    "aktuellem und allen Referenz-Logs ",
    "eingeblendet. Durch [Return] oder ",
    "Doppelclick k\u00f6nnen die o.g. Felder aus ",
    "dem angezeigten QSO in die Eingabemaske ",
    "\u00fcbernommen werden. [Ctrl] + [R] wirkt ",
    "wie oben.",
};
}  // namespace

TReferenzLogsTab::TReferenzLogsTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("ReferenzLogsTS");
    auto* g = new QGridLayout(this);
    rStandartRadioBtn = Make<QRadioButton>(this, "rStandartRadioBtn", "Standartfunktion (schneller)");
    rLuxusRadioBtn = Make<QRadioButton>(this, "rLuxusRadioBtn", "Luxusfunktion (langsamer)");
    rStandartRadioBtn->setChecked(true);
    g->addWidget(rStandartRadioBtn, 0, 0, 1, 3);
    g->addWidget(rLuxusRadioBtn, 1, 0, 1, 3);
    Label71 = MakeLabel(this, "Label71", "Referenz-Logs:");
    g->addWidget(Label71, 2, 0, 1, 3);
    // Row i gets the object names rLog<i+1>Label, Edit and Btn; the status bar tab finds these
    // edits by name, so renaming them empties its reference-log values.
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        rLogLabel[size_t(i)] = MakeLabel(this, QByteArray("rLog" + n + "Label").constData(), n + ".");
        rLogEdit[size_t(i)] = Make<QLineEdit>(this, QByteArray("rLog" + n + "Edit").constData());
        rLogBtn[size_t(i)] = Make<QPushButton>(this, QByteArray("rLog" + n + "Btn").constData(), "...");
        rLogBtn[size_t(i)]->setFixedWidth(28);
        g->addWidget(rLogLabel[size_t(i)], 3 + i, 0);
        g->addWidget(rLogEdit[size_t(i)], 3 + i, 1);
        g->addWidget(rLogBtn[size_t(i)], 3 + i, 2);
        connect(rLogEdit[size_t(i)], &QLineEdit::textChanged, this, [this] { rLogEditChange(); });
        // i is captured by value so each button opens the dialog for its own row, while every edit
        // shares one handler that writes all four paths.
        connect(rLogBtn[size_t(i)], &QPushButton::clicked, this, [this, i] { rLog1BtnClick(i); });
    }
    Memo6 = Make<QPlainTextEdit>(this, "Memo6");
    Memo6->setReadOnly(true);
    Memo6->setFocusPolicy(Qt::NoFocus);
    QPalette p = Memo6->palette();
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    Memo6->setPalette(p);
    QStringList help;
    for (const char* line : kHelpLines) help << QString::fromUtf8(line);
    Memo6->setPlainText(help.join('\n'));
    g->addWidget(Memo6, 7, 0, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(7, 1);
    // A radio button runs its handler when it becomes checked, by the operator or the pass.
    for (QRadioButton* b : {rStandartRadioBtn, rLuxusRadioBtn})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button that turns on calls the handler, so one switch writes the setting
            // once rather than twice; the handler reads rLuxusRadioBtn either way.
            if (on) rLuxusRadioBtnClick();
        });
}

void TReferenzLogsTab::ShowSettings() {
    // A missing key falls back to the table default "0", which checks the standard function.
    if (settings::ReadBool(*book_.Ini, "Referenz-Logs", "Luxusfunktion"))
        rLuxusRadioBtn->setChecked(true);
    else
        rStandartRadioBtn->setChecked(true);
    for (int i = 0; i < 4; ++i)
        rLogEdit[size_t(i)]->setText(settings::ReadText(*book_.Ini, "Referenz-Logs", QString("Log%1").arg(i + 1)));
}

void TReferenzLogsTab::rLuxusRadioBtnClick() {
    // Without an ini file the choice stays only in the controls.
    if (!book_.Ini) return;
    book_.Ini->WriteBool("Referenz-Logs", "Luxusfunktion", rLuxusRadioBtn->isChecked());
    book_.SaveSettings();
}

void TReferenzLogsTab::WritePaths() {
    for (int i = 0; i < 4; ++i)
        book_.Ini->WriteString("Referenz-Logs", QString("Log%1").arg(i + 1), rLogEdit[size_t(i)]->text());
    book_.SaveSettings();
}

void TReferenzLogsTab::rLogEditChange() {
    // Text set before FormReady, such as the four paths filled by ShowSettings, is not written
    // back.
    if (!book_.FormReady) return;
    WritePaths();
}

void TReferenzLogsTab::rLog1BtnClick(int i) {
    platform::TOpenDialog d;
    d.Title = UiText()[49];
    d.Filter = UiText()[50];
    d.FileName = rLogEdit[size_t(i)]->text();
    // A cancelled dialog leaves the row's path as it was.
    if (!d.Execute()) return;
    rLogEdit[size_t(i)]->setText(d.FileName);
    if (book_.FormReady) WritePaths();
}
