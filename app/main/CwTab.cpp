/*
 * Builds the option page "CW" and plays Morse text through TCwThread. The test button plays the
 * test text with the values on the page, saved or not, while the menu command reads the QSO of the
 * page shown and plays the fields checked in section CW with the saved values. Both paths end in
 * StartThread, which disables the test button and the menu item; cwThreadDone enables them again
 * when the thread terminates, or when the thread cannot be made. OK writes the page to the
 * settings and saves them, Cancel and ReadSettings load the page from them, and the destructor
 * ends all threads.
 */
#include "CwTab.h"

#include "LogGrid.h"
#include "SettingsKeys.h"
#include "morse/CwAusgabe.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kSection = "CW";
constexpr const char* kTestText = "PARIS PARIS PARIS";
// One caption per field, in field order: checkbox i+1 shows caption i and stands for field i+1 of
// TDS.
const char* const kFieldCaptions[kTdsFields] = {"#",       "Date", "UTC", "Band",     "Mode",    "Call",
                                                "RST TX",  "RST RX", "DOK", "Name",   "QTH",     "Locator",
                                                "TX Pwr",  "Comments", "QSL out", "QSL in"};

// Keys count from 1, as TDS fields do in SendCwFields: FeldKey(1) is "Feld1", the first checkbox.
QString FeldKey(int i) { return QString("Feld%1").arg(i); }

// The top row of the selection (grid numbering), or the current row when nothing is selected.
int TopSelectedRow(const TLogGrid* grid) {
    // The selection model counts from 0 without the heading row; adding 1 gives the grid's
    // numbering. Example: model rows 4 and 2 selected give 3.
    int top = -1;
    if (const QItemSelectionModel* sel = grid->selectionModel())
        for (const QModelIndex& i : sel->selectedIndexes()) top = top < 0 ? i.row() + 1 : std::min(top, i.row() + 1);
    return top < 0 ? grid->Row() : top;
}

// The same range as the volume slider. A value outside it, such as 128 from a hand-edited settings
// file, throws before any command is disabled.
std::uint8_t CheckedVolume(int volume) {
    if (volume < 0 || volume > 127)
        throw ERangeError(QString("Kivo.ini, [CW] Volume: %1 liegt nicht in 0 bis 127").arg(volume));
    return std::uint8_t(volume);
}

}  // namespace

TCwTab::TCwTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("CwTS");
    auto* page = new QVBoxLayout(this);

    cwGroupBox = new QGroupBox("CW-Ausgabe", this);
    cwGroupBox->setObjectName("cwGroupBox");
    auto* g = new QGridLayout(cwGroupBox);
    // Labels and edits are children of the group box, which owns them; the object names let the
    // controls be found by name.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, cwGroupBox);
        l->setObjectName(name);
        return l;
    };
    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, cwGroupBox);
        e->setObjectName(name);
        return e;
    };
    cwFrqLabel = label("cwFrqLabel", "Tonh\u00f6he:");
    cwFrqEdit = edit("cwFrqEdit", "800");
    cwHzLabel = label("cwHzLabel", "Hz");
    cwWpMLabel = label("cwWpMLabel", "Geschwindigkeit");
    cwWpMEdit = edit("cwWpMEdit", "75");
    cwWpM2Label = label("cwWpM2Label", "WpM (W\u00f6rter pro Minute)");
    for (QLineEdit* e : {cwFrqEdit, cwWpMEdit}) e->setMaximumWidth(70);
    cwVolumeLabel = label("cwVolumeLabel", "Lautst\u00e4rke");
    cwVolumeTrackBar = new QSlider(Qt::Horizontal, cwGroupBox);
    cwVolumeTrackBar->setObjectName("cwVolumeTrackBar");
    // The range CheckedVolume accepts, so a slider value always passes it.
    cwVolumeTrackBar->setRange(0, 127);
    cwVolumeTrackBar->setValue(12);
    cwVolumeTrackBar->setTickPosition(QSlider::TicksBelow);
    cwVolumeTrackBar->setTickInterval(8);
    cwOutputLabel = label("cwOutputLabel", "Ausgabe");
    cwSoundkarteRadioBtn = new QRadioButton("Soundkarte", cwGroupBox);
    cwSoundkarteRadioBtn->setObjectName("cwSoundkarteRadioBtn");
    cwSoundkarteRadioBtn->setChecked(true);
    cwPcSpeakerRadioBtn = new QRadioButton("PC-Lautsprecher", cwGroupBox);
    cwPcSpeakerRadioBtn->setObjectName("cwPcSpeakerRadioBtn");
    cwTestEdit = edit("cwTestEdit", kTestText);
    cwTestBtn = new QPushButton("Ausgabe testen", cwGroupBox);
    cwTestBtn->setObjectName("cwTestBtn");
    g->addWidget(cwFrqLabel, 0, 0);
    g->addWidget(cwFrqEdit, 0, 1);
    g->addWidget(cwHzLabel, 0, 2);
    g->addWidget(cwWpMLabel, 1, 0);
    g->addWidget(cwWpMEdit, 1, 1);
    g->addWidget(cwWpM2Label, 1, 2);
    g->addWidget(cwVolumeLabel, 2, 0);
    g->addWidget(cwVolumeTrackBar, 2, 1, 1, 2);
    g->addWidget(cwOutputLabel, 3, 0);
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(cwSoundkarteRadioBtn);
    outputs->addWidget(cwPcSpeakerRadioBtn);
    outputs->addStretch(1);
    g->addLayout(outputs, 3, 1, 1, 2);
    g->addWidget(cwTestEdit, 4, 0, 1, 2);
    g->addWidget(cwTestBtn, 4, 2);
    g->setColumnStretch(2, 1);

    cwFelderGroupBox = new QGroupBox("Felder:", this);
    cwFelderGroupBox->setObjectName("cwFelderGroupBox");
    auto* f = new QGridLayout(cwFelderGroupBox);
    for (int i = 0; i < kTdsFields; ++i) {
        auto* b = new QCheckBox(kFieldCaptions[i], cwFelderGroupBox);
        b->setObjectName(QString("cwFeld%1ChkBox").arg(i + 1));
        cwFeldChkBox[size_t(i)] = b;
        // Four boxes to a column, filled top down: field 5 (i = 4) goes to row 0 of column 1.
        f->addWidget(b, i % 4, i / 4);
    }

    auto* groups = new QHBoxLayout;
    groups->addWidget(cwGroupBox, 3);
    groups->addWidget(cwFelderGroupBox, 2);
    page->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    cwOkBtn = button("cwOkBtn", "OK");
    cwCancelBtn = button("cwCancelBtn", "Cancel");
    cwDefaultBtn = button("cwDefaultBtn", "Standard wiederherstellen");
    buttons->addStretch(1);
    page->addLayout(buttons);
    page->addStretch(1);
    cwOkBtn->setDefault(true);
    // Enter on a focused button clicks that button; elsewhere on the page it means OK.
    for (QPushButton* b : {cwTestBtn, cwOkBtn, cwCancelBtn, cwDefaultBtn}) b->setAutoDefault(true);

    connect(cwTestBtn, &QPushButton::clicked, this, [this] { cwTestBtnClick(); });
    connect(cwOkBtn, &QPushButton::clicked, this, [this] { cwOkBtnClick(); });
    connect(cwCancelBtn, &QPushButton::clicked, this, [this] { cwCancelBtnClick(); });
    connect(cwDefaultBtn, &QPushButton::clicked, this, [this] { cwDefaultBtnClick(); });
}

// Without this a thread still playing could call cwThreadDone on a page that is gone.
TCwTab::~TCwTab() { TCwThread::EndAll(); }

void TCwTab::SetCwMenu(QAction* menu) {
    cwMenu_ = menu;
    if (!menu) return;
    // The menu item takes the button's state, so one handed over while a text plays stays disabled
    // until cwThreadDone.
    menu->setEnabled(cwTestBtn->isEnabled());
    connect(menu, &QAction::triggered, this, [this] { CwMenuClick(); });
}

void TCwTab::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: cwOkBtn->click(); return;
    case Qt::Key_Escape: cwCancelBtn->click(); return;
    default: QWidget::keyPressEvent(event);
    }
}

// ---- the two commands ----------------------------------------------------------------------

void TCwTab::cwTestBtnClick() {
    // The page's values, not the saved ones, so a change can be heard before OK stores it.
    const int speed = StrToInt(cwWpMEdit->text());
    const int frequency = StrToInt(cwFrqEdit->text());
    StartThread(speed, frequency, cwTestEdit->text(), cwVolumeTrackBar->value(), cwPcSpeakerRadioBtn->isChecked());
}

void TCwTab::CwMenuClick() {
    TDS ds;
    if (RecordToSend(ds))
        SendCwFields(ds);
    else
        CwSendText(QString(QChar(1)));  // the error signal: eight dots
}

bool TCwTab::RecordToSend(TDS& ds) {
    // Without an open log there is no QSO to send; the error signal says so.
    if (!book_.LogFile) return false;
    int number = 0;
    // The list and the input page share the list grid; its topmost selected row is the QSO sent.
    if (book_.IsShown(TLogbook::pgEingabe) || book_.IsShown(TLogbook::pgListe)) {
        number = TopSelectedRow(book_.ListeStringGrid);
    } else if (book_.IsShown(TLogbook::pgEditieren)) {
        // The QSO the page loaded, by its position in the log: "#" is only its label.
        number = book_.EditedRecord();
        // No loaded record: the number shown on the editing page is read instead; a missing label
        // reads as an empty text.
        if (number < 1) {
            const auto* label = book_.Page(TLogbook::pgEditieren)->findChild<QLabel*>("eNumberLabel");
            number = StrToInt(label ? label->text() : QString());
        }
    } else if (book_.IsShown(TLogbook::pgSuche)) {
        const auto* grid = book_.Page(TLogbook::pgSuche)->findChild<TLogGrid*>("sStringGrid");
        const int row = grid ? TopSelectedRow(grid) : 0;
        const QString cell = grid ? grid->Cells(0, row) : QString();
        if (cell.isEmpty()) return true;  // an empty result row: every field empty
        // A hit is sent by its position in the log, as it opens; the "#" is only its label.
        number = book_.SearchHitRecord(row);
        // The search gave no log position for this row: the "#" cell's number is used.
        if (number < 1) number = StrToInt(cell);
    } else {
        return false;
    }
    book_.LogFile->ReadAt(ds, number);  // a record that cannot be read leaves the fields empty
    return true;
}

void TCwTab::SendCwFields(const TDS& ds) {
    QString text;
    for (int i = 1; i <= kTdsFields; ++i)
        if (settings::ReadBool(*book_.Ini, kSection, FeldKey(i))) text += ' ' + ds[i];
    CwSendText(text);
}

void TCwTab::CwSendText(const QString& text) {
    // The saved values, not the page's: unconfirmed edits on the page do not change what the menu
    // command plays.
    const TMemIniFile& ini = *book_.Ini;
    StartThread(settings::ReadInt(ini, kSection, "WpM"), settings::ReadInt(ini, kSection, "Frq"), text,
                settings::ReadInt(ini, kSection, "Volume"), settings::ReadBool(ini, kSection, "PcSpeaker"));
}

void TCwTab::StartThread(int speed, int frequency, const QString& text, int volume, bool useSpeaker) {
    const std::uint8_t v = CheckedVolume(volume);
    // Only one text plays at a time: both ways to start one stay disabled until the thread ends.
    cwTestBtn->setEnabled(false);
    if (cwMenu_) cwMenu_->setEnabled(false);
    TCwThread* thread = nullptr;
    // A thread that cannot be made would never call its terminate handler; the commands are
    // enabled again here before the error goes on.
    try {
        thread = new TCwThread(speed, frequency, text, v, useSpeaker);
    } catch (...) {
        cwThreadDone();
        throw;
    }
    // The handler is set before Start, so even a thread that ends at once enables the commands
    // again.
    thread->SetOnTerminate(this, [this] { cwThreadDone(); });
    thread->Start();
}

void TCwTab::cwThreadDone() {
    cwTestBtn->setEnabled(true);
    if (cwMenu_) cwMenu_->setEnabled(true);
}

// ---- the page's buttons --------------------------------------------------------------------

void TCwTab::cwOkBtnClick() {
    TMemIniFile& ini = *book_.Ini;
    const int frequency = StrToInt(cwFrqEdit->text());
    const int speed = StrToInt(cwWpMEdit->text());
    ini.WriteInteger(kSection, "Frq", frequency);
    ini.WriteInteger(kSection, "WpM", speed);
    ini.WriteInteger(kSection, "Volume", cwVolumeTrackBar->value());
    ini.WriteBool(kSection, "PcSpeaker", cwPcSpeakerRadioBtn->isChecked());
    // Checkbox i-1 is stored under key Feld i, the key SendCwFields and Cancel read.
    for (int i = 1; i <= kTdsFields; ++i) ini.WriteBool(kSection, FeldKey(i), cwFeldChkBox[size_t(i - 1)]->isChecked());
    // WriteInteger and WriteBool change the settings in memory only; this saves them.
    book_.SaveSettings();
}

void TCwTab::cwCancelBtnClick() {
    const TMemIniFile& ini = *book_.Ini;
    cwFrqEdit->setText(IntToStr(settings::ReadInt(ini, kSection, "Frq")));
    cwWpMEdit->setText(IntToStr(settings::ReadInt(ini, kSection, "WpM")));
    cwVolumeTrackBar->setValue(settings::ReadInt(ini, kSection, "Volume"));
    // The radio buttons exclude each other, so checking one clears the other.
    if (settings::ReadBool(ini, kSection, "PcSpeaker"))
        cwPcSpeakerRadioBtn->setChecked(true);
    else
        cwSoundkarteRadioBtn->setChecked(true);
    for (int i = 1; i <= kTdsFields; ++i)
        cwFeldChkBox[size_t(i - 1)]->setChecked(settings::ReadBool(ini, kSection, FeldKey(i)));
}

// The field checkboxes and the settings stay as they are; the defaults are stored only when OK is
// clicked.
void TCwTab::cwDefaultBtnClick() {
    cwFrqEdit->setText("800");
    cwWpMEdit->setText("75");
    cwVolumeTrackBar->setValue(12);
    cwSoundkarteRadioBtn->setChecked(true);
    cwTestEdit->setText(kTestText);
}
