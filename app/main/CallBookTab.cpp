/*
 * Builds the options page for section "RAC": a field with the path of the call-book program and
 * seven boxes that choose which lookup answers go into the entry mask. ReadSettings fills the
 * field and the boxes from the settings. When the file exists, it also creates the book's
 * call-book object from the file's folder. Edits to the field and toggles of any box write
 * straight back to the settings and save them. The box handler writes only once the book's
 * FormReady is set, so the settings pass does not write while it reads.
 */
#include "CallBookTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "SettingsKeys.h"
#include "app/language/UiText.h"
#include "callbook/CallBookAccess.h"
#include "platform/opendialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The keys of section RAC, in the order of the boxes.
const char* const kKeys[7] = {"Name", "Vorname", "Adresse", "Licence", "Comment", "FaxNr", "EMail"};
}  // namespace

TCallBookTab::TCallBookTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("CallBookTS");
    auto* g = new QGridLayout(this);
    Label14 = MakeLabel(this, "Label14", "Position von Callbook.exe");
    CallBookEdit = Make<QLineEdit>(this, "CallBookEdit");
    CallBookBtn = Make<QPushButton>(this, "CallBookBtn", "...");
    CallBookBtn->setFixedWidth(28);
    g->addWidget(Label14, 0, 0, 1, 2);
    g->addWidget(CallBookEdit, 1, 0);
    g->addWidget(CallBookBtn, 1, 1);

    GroupBox4 = Make<QGroupBox>(this, "GroupBox4", "Daten, die \u00fcbernommen werden sollen:");
    auto* boxes = new QVBoxLayout(GroupBox4);
    auto box = [&](const char* name, const QString& caption) {
        auto* b = Make<QCheckBox>(GroupBox4, name, caption);
        boxes->addWidget(b);
        return b;
    };
    NameCallBookChkBox = box("NameCallBookChkBox", "Name (--> Name)");
    VornameCallBookChkBox = box("VornameCallBookChkBox", "Vorname (--> Name)");
    AdresseCallBookChkBox = box("AdresseCallBookChkBox", "Adresse (--> Comments)");
    LicenceCallBookChkBox = box("LicenceCallBookChkBox", "Lizenz-Klasse (--> Comments)");
    CommentCallBookChkBox = box("CommentCallBookChkBox", "Kommentar (--> Comments)");
    FaxNrCallBookChkBox = box("FaxNrCallBookChkBox", "Fax-Nummer (--> Comments)");
    EmailCallBookChkBox = box("EmailCallBookChkBox", "e-Mail (--> Comments)");
    g->addWidget(GroupBox4, 2, 0, 1, 2);
    g->setRowStretch(3, 1);
    g->setColumnStretch(0, 1);

    connect(CallBookEdit, &QLineEdit::textChanged, this, [this] { CallBookEditChange(); });
    connect(CallBookBtn, &QPushButton::clicked, this, [this] { CallBookBtnClick(); });
    // Every box shares one handler, which rewrites all seven keys rather than only the toggled
    // one.
    for (QCheckBox* b : Boxes()) connect(b, &QCheckBox::toggled, this, [this] { NameCallBookChkBoxClick(); });
}

std::array<QCheckBox*, 7> TCallBookTab::Boxes() const {
    return {NameCallBookChkBox,    VornameCallBookChkBox, AdresseCallBookChkBox, LicenceCallBookChkBox,
            CommentCallBookChkBox, FaxNrCallBookChkBox,   EmailCallBookChkBox};
}

kivo::TCallBookChoice TCallBookTab::Choice() const {
    kivo::TCallBookChoice c;
    c.Name = NameCallBookChkBox->isChecked();
    c.Vorname = VornameCallBookChkBox->isChecked();
    c.Adresse = AdresseCallBookChkBox->isChecked();
    c.Licence = LicenceCallBookChkBox->isChecked();
    c.Comment = CommentCallBookChkBox->isChecked();
    c.FaxNr = FaxNrCallBookChkBox->isChecked();
    c.EMail = EmailCallBookChkBox->isChecked();
    return c;
}

void TCallBookTab::ReadSettings() {
    const QString file = settings::ReadText(*book_.Ini, "RAC", "FileName");
    CallBookEdit->setText(file);
    // Made once: a file chosen later counts from the next start.
    const QFileInfo info(file);
    // The object gets the file's folder with a trailing slash, e.g. "/opt/cb/prog" gives
    // "/opt/cb/". An empty or missing path leaves the book without a call book.
    if (!file.isEmpty() && info.isFile()) book_.CallBook = std::make_unique<TCallBook>(info.absolutePath() + "/");
    const auto boxes = Boxes();
    // setChecked fires toggled, but NameCallBookChkBoxClick ignores it until FormReady is set, so
    // reading does not write the boxes back.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(settings::ReadBool(*book_.Ini, "RAC", kKeys[i]));
}

void TCallBookTab::CallBookEditChange() {
    // Runs on every keystroke; without an Ini there is nowhere to store the path.
    if (!book_.Ini) return;
    book_.Ini->WriteString("RAC", "FileName", CallBookEdit->text());
    book_.SaveSettings();
}

void TCallBookTab::CallBookBtnClick() {
    platform::TOpenDialog d;
    d.Title = UiText()[51];
    d.Filter = "Callbook.exe|Callbook.exe";
    d.FileName = CallBookEdit->text();
    // Only an accepted dialog changes the field; setText then triggers CallBookEditChange, which
    // stores the path.
    if (d.Execute()) CallBookEdit->setText(d.FileName);
}

void TCallBookTab::NameCallBookChkBoxClick() {
    if (!book_.FormReady) return;
    const auto boxes = Boxes();
    for (size_t i = 0; i < boxes.size(); ++i) book_.Ini->WriteBool("RAC", kKeys[i], boxes[i]->isChecked());
    book_.SaveSettings();
}
