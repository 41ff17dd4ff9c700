/*
 * Shows one QSO of the open log in labelled fields, checks and looks up values as they change, and
 * writes the record back. Showing the page loads the row selected in the list grid through
 * LoadEditedRecord and keeps its record number in loadedRecord_. SetValues fills the fields, and
 * each change runs eChange, which turns labels of invalid values red and updates the lookup that
 * belongs to the changed field. The OK button reads the typed dates, saves to loadedRecord_ inside
 * a session rewrite, selects the saved row and goes to the page chosen by the return code the
 * button carries.
 */
#include "EditierenPage.h"

#include "CheckDatePicker.h"
#include "DateEdit.h"
#include "LogGrid.h"
#include "Logbook.h"
#include "NamedWidgets.h"
#include "ReferenceSeams.h"
#include "SettingsKeys.h"
#include "app/logic/dokeval.h"
#include "app/logic/entrymask.h"
#include "app/reference/DokAccess.h"
#include "app/windows/QslInShow.h"
#include "app/windows/QslPictures.h"
#include "app/windows/Text.h"
#include "app/language/UiText.h"
#include "platform/opendialog.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <memory>

using namespace platform;

namespace {

// The items offered by the band and mode boxes; both boxes are editable, so other text can still
// be entered.
const QStringList kBands = {"13cm", "23cm", "70cm", "2m", "10m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};
const QStringList kModes = {"CW", "SSB", "FM", "AM", "SSTV"};
// Name of the dynamic property on the OK button that holds the return code.
constexpr const char* kTag = "Tag";
}  // namespace

TEditierenPage::TEditierenPage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("EditierenTS");
    BuildControls();
    SetOkBtnTag(erList);
    ConnectChanges();
    // The page control is built before its pages; showing this page loads the selected QSO.
    if (book_.MainPageControl)
        connect(book_.MainPageControl, &QTabWidget::currentChanged, this, [this] {
            if (book_.MainPageControl->currentWidget() == this) EditierenTSShow();
        });
    connect(&book_, &TLogbook::OpenLogChanged, this, &TEditierenPage::OpenLogChanged);
}

void TEditierenPage::OpenLogChanged() {
    // A save now would write the last log's QSO over the new log's record of that number.
    loadedRecord_ = 0;
    // The pictures belong to the last log's QSO, so their buttons go as well.
    SetValues(EditClearedValues(Date()));
    eQslInAddBtn->hide();
    eQslInShowBtn->hide();
}

void TEditierenPage::BuildControls() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    outer->addLayout(g, 1);
    auto* side = new QVBoxLayout;
    outer->addLayout(side);

    eNrLabel = MakeLabel(this, "eNrLabel", "#");
    eNumberLabel = MakeLabel(this, "eNumberLabel", QString());
    eDateLabel = MakeLabel(this, "eDateLabel", "Date");
    eDatePicker = Make<TDateEdit>(this, "eDatePicker");
    eDatePicker->setDisplayFormat("dd.MM.yyyy");
    // Lowers the date picker's minimum below the toolkit's default so that older dates can be
    // shown and typed.
    eDatePicker->setMinimumDate(QDate(100, 1, 1));
    eDatePicker->setCalendarPopup(true);
    eUtcLabel = MakeLabel(this, "eUtcLabel", "UTC");
    eUtcPicker = Make<TTimeEdit>(this, "eUtcPicker");
    eUtcPicker->setDisplayFormat("HH:mm:ss");
    eBandLabel = MakeLabel(this, "eBandLabel", "Band");
    eBandComboBox = Make<QComboBox>(this, "eBandComboBox");
    eModeLabel = MakeLabel(this, "eModeLabel", "Mode");
    eModeComboBox = Make<QComboBox>(this, "eModeComboBox");
    // NoInsert keeps typed text out of the item list, and index -1 leaves each box empty until a
    // value is set.
    for (auto [combo, items] : {std::pair{eBandComboBox, &kBands}, {eModeComboBox, &kModes}}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(*items);
        combo->setCurrentIndex(-1);
    }
    eCallLabel = MakeLabel(this, "eCallLabel", "Call");
    eCallEdit = Make<QLineEdit>(this, "eCallEdit");
    eRstTxLabel = MakeLabel(this, "eRstTxLabel", "RST TX");
    eRstTxEdit = Make<QLineEdit>(this, "eRstTxEdit");
    eRstRxLabel = MakeLabel(this, "eRstRxLabel", "RST RX");
    eRstRxEdit = Make<QLineEdit>(this, "eRstRxEdit");
    eDokLabel = MakeLabel(this, "eDokLabel", "DOK");
    eDokEdit = Make<QLineEdit>(this, "eDokEdit");
    eNameLabel = MakeLabel(this, "eNameLabel", "Name");
    eNameEdit = Make<QLineEdit>(this, "eNameEdit");
    eQthLabel = MakeLabel(this, "eQthLabel", "QTH");
    eQthEdit = Make<QLineEdit>(this, "eQthEdit");
    eLocatorLabel = MakeLabel(this, "eLocatorLabel", "Locator");
    eLocatorEdit = Make<QLineEdit>(this, "eLocatorEdit");
    eTxPwrLabel = MakeLabel(this, "eTxPwrLabel", "TX Pwr");
    eTxPwrEdit = Make<QLineEdit>(this, "eTxPwrEdit");
    eCommentsLabel = MakeLabel(this, "eCommentsLabel", "Comments");
    eCommentsMemo = Make<QPlainTextEdit>(this, "eCommentsMemo");
    eCommentsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the comments instead of typing a tab character into them.
    eCommentsMemo->setTabChangesFocus(true);
    eCommentsBtn = Make<QPushButton>(this, "eCommentsBtn", "Texteditor");
    // ClickFocus keeps the button out of the Tab order through the fields.
    eCommentsBtn->setFocusPolicy(Qt::ClickFocus);
    eQslOutLabel = MakeLabel(this, "eQslOutLabel", "QSL out");
    eQslOutPicker = new TCheckDatePicker("eQslOutPicker", this);
    eQslInLabel = MakeLabel(this, "eQslInLabel", "QSL in");
    eQslInPicker = new TCheckDatePicker("eQslInPicker", this);
    eQslInAddBtn = Make<QPushButton>(this, "eQslInAddBtn", "QSL umbenennen");
    eQslInShowBtn = Make<QPushButton>(this, "eQslInShowBtn", "QSL anzeigen");
    // The picture buttons come and go with the QSL-in date and the card; their row keeps its
    // room, so nothing moves under the operator's next click.
    for (QPushButton* b : {eQslInAddBtn, eQslInShowBtn}) {
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        b->hide();
    }

    // Two columns of labelled fields, in the order of the record.
    auto pair = [g](int row, int col, QLabel* label, QWidget* field) {
        g->addWidget(label, row, col * 2);
        g->addWidget(field, row, col * 2 + 1);
    };
    pair(0, 0, eNrLabel, eNumberLabel);
    pair(1, 0, eDateLabel, eDatePicker);
    pair(1, 1, eUtcLabel, eUtcPicker);
    pair(2, 0, eBandLabel, eBandComboBox);
    pair(2, 1, eModeLabel, eModeComboBox);
    pair(3, 0, eCallLabel, eCallEdit);
    pair(3, 1, eTxPwrLabel, eTxPwrEdit);
    pair(4, 0, eRstTxLabel, eRstTxEdit);
    pair(4, 1, eRstRxLabel, eRstRxEdit);
    pair(5, 0, eDokLabel, eDokEdit);
    pair(5, 1, eLocatorLabel, eLocatorEdit);
    pair(6, 0, eNameLabel, eNameEdit);
    pair(6, 1, eQthLabel, eQthEdit);
    g->addWidget(eCommentsLabel, 7, 0, Qt::AlignTop);
    // The comments span grid columns 1 to 3, and row 7 is the only stretched row, so the memo
    // takes the spare height.
    g->addWidget(eCommentsMemo, 7, 1, 1, 3);
    g->addWidget(eCommentsBtn, 8, 1, Qt::AlignLeft);
    pair(9, 0, eQslOutLabel, eQslOutPicker);
    pair(9, 1, eQslInLabel, eQslInPicker);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(eQslInAddBtn);
    pictures->addWidget(eQslInShowBtn);
    pictures->addStretch();
    g->addLayout(pictures, 10, 3);
    g->setRowStretch(7, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Each group gets a vertical layout, reached later through layout() to add its labels.
    auto group = [this, side](const char* name, const QString& title) {
        auto* box = Make<QGroupBox>(this, name, title);
        box->setMinimumWidth(180);
        new QVBoxLayout(box);
        side->addWidget(box);
        return box;
    };
    eDxccGroupBox = group("eDxccGroupBox", "DXCC");
    eDxccLabel = MakeLabel(eDxccGroupBox, "eDxccLabel", QString());
    eDxccGroupBox->layout()->addWidget(eDxccLabel);
    eDokGroupBox = group("eDokGroupBox", "Ortsverband/Distrikt");
    eOvLabel = MakeLabel(eDokGroupBox, "eOvLabel", QString());
    eDistriktLabel = MakeLabel(eDokGroupBox, "eDistriktLabel", QString());
    eDokGroupBox->layout()->addWidget(eOvLabel);
    eDokGroupBox->layout()->addWidget(eDistriktLabel);
    GroupBox1 = group("GroupBox1", "Antennenrichtung/Entfernung");
    eBearingLabel = MakeLabel(GroupBox1, "eBearingLabel", QString());
    eDistanceLabel = MakeLabel(GroupBox1, "eDistanceLabel", QString());
    GroupBox1->layout()->addWidget(eBearingLabel);
    GroupBox1->layout()->addWidget(eDistanceLabel);
    // Values that fill up take the room the window has; they never widen it.
    for (QLabel* l : {eDxccLabel, eOvLabel, eDistriktLabel, eBearingLabel, eDistanceLabel}) l->setMinimumWidth(1);
    side->addStretch();
    eOkBtn = Make<QPushButton>(this, "eOkBtn", "&Daten Speichern");
    side->addWidget(eOkBtn);

    // The filter gives key presses of these edits to eTxPwrEditKeyPress or eCallEditKeyPress; name
    // and QTH are not filtered and keep the case typed.
    for (QLineEdit* e : {eCallEdit, eRstTxEdit, eRstRxEdit, eDokEdit, eLocatorEdit, eTxPwrEdit}) e->installEventFilter(this);
    // The entity name and the district are links: blue, hand cursor, underlined under the mouse.
    for (QLabel* link : {eDxccLabel, eDistriktLabel}) {
        QPalette linkPalette = link->palette();
        linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        link->setPalette(linkPalette);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    connect(eOkBtn, &QPushButton::clicked, this, [this] { eOkBtnClick(); });
    connect(eCommentsBtn, &QPushButton::clicked, this, [this] { eCommentsBtnClick(); });
    connect(eQslInAddBtn, &QPushButton::clicked, this, [this] { eQslInAddBtnClick(); });
    connect(eQslInShowBtn, &QPushButton::clicked, this, [this] { eQslInShowBtnClick(); });
}

void TEditierenPage::ConnectChanges() {
    // Returns a handler that passes its sender, so eChange knows which field changed.
    auto change = [this](QObject* sender) { return [this, sender] { eChange(sender); }; };
    connect(eDatePicker, &QDateEdit::dateChanged, this, change(eDatePicker));
    connect(eUtcPicker, &QTimeEdit::timeChanged, this, change(eUtcPicker));
    connect(eBandComboBox, &QComboBox::currentTextChanged, this, change(eBandComboBox));
    connect(eModeComboBox, &QComboBox::currentTextChanged, this, change(eModeComboBox));
    for (QLineEdit* e : {eCallEdit, eRstTxEdit, eRstRxEdit, eDokEdit, eNameEdit, eQthEdit, eLocatorEdit, eTxPwrEdit})
        connect(e, &QLineEdit::textChanged, this, change(e));
    connect(eCommentsMemo, &QPlainTextEdit::textChanged, this, change(eCommentsMemo));
    connect(eQslOutPicker, &TCheckDatePicker::Changed, this, change(eQslOutPicker));
    connect(eQslInPicker, &TCheckDatePicker::Changed, this, change(eQslInPicker));
}

// A button without the property reads as 0.
int TEditierenPage::eOkBtnTag() const { return eOkBtn->property(kTag).toInt(); }
void TEditierenPage::SetOkBtnTag(int code) { eOkBtn->setProperty(kTag, code); }

// ---- values ----------------------------------------------------------------------------------

EditValues TEditierenPage::Values() const {
    // The pickers give their value, not typed text that has not been read yet; eOkBtnClick reads
    // that first.
    EditValues v;
    v.number = eNumberLabel->text();
    v.date = FromQDate(eDatePicker->date());
    v.time = FromQTime(eUtcPicker->time());
    v.band = eBandComboBox->currentText();
    v.mode = eModeComboBox->currentText();
    v.call = eCallEdit->text();
    v.rstTx = eRstTxEdit->text();
    v.rstRx = eRstRxEdit->text();
    v.dok = eDokEdit->text();
    v.name = eNameEdit->text();
    v.qth = eQthEdit->text();
    v.locator = eLocatorEdit->text();
    v.txPwr = eTxPwrEdit->text();
    v.comments = eCommentsMemo->toPlainText();
    v.qslOutChecked = eQslOutPicker->Checked();
    v.qslOut = eQslOutPicker->Date();
    v.qslInChecked = eQslInPicker->Checked();
    v.qslIn = eQslInPicker->Date();
    return v;
}

void TEditierenPage::SetValues(const EditValues& v) {
    // In field order; each control that changes runs eChange, so colours and lookups follow.
    eNumberLabel->setText(v.number);
    eDatePicker->setDate(ToQDate(v.date));
    eUtcPicker->setTime(ToQTime(v.time));
    eBandComboBox->setCurrentText(v.band);
    eModeComboBox->setCurrentText(v.mode);
    eCallEdit->setText(v.call);
    eRstTxEdit->setText(v.rstTx);
    eRstRxEdit->setText(v.rstRx);
    eDokEdit->setText(v.dok);
    eNameEdit->setText(v.name);
    eQthEdit->setText(v.qth);
    eLocatorEdit->setText(v.locator);
    eTxPwrEdit->setText(v.txPwr);
    // setPlainText would move the caret and emit textChanged even for the same text, so it runs
    // only on a difference.
    if (eCommentsMemo->toPlainText() != v.comments) eCommentsMemo->setPlainText(v.comments);
    eQslOutPicker->SetChecked(v.qslOutChecked);
    eQslOutPicker->SetDate(v.qslOut);
    eQslInPicker->SetChecked(v.qslInChecked);
    eQslInPicker->SetDate(v.qslIn);
}

// ---- the way in ------------------------------------------------------------------------------

void TEditierenPage::OpenQso(std::optional<int> n, std::optional<int> returnCode) {
    // Without n the row already selected in the grid is loaded; without returnCode the button
    // keeps its code.
    if (n) book_.ListeStringGrid->SetRow(*n);
    if (returnCode) SetOkBtnTag(*returnCode);
    // Switching to the page loads it through currentChanged, which does not fire when the page is
    // already current, so that case loads directly.
    if (book_.MainPageControl->currentWidget() == this)
        EditierenTSShow();
    else
        book_.MainPageControl->setCurrentWidget(this);
    book_.SetHistory();
}

// ---- loading ---------------------------------------------------------------------------------

void TEditierenPage::EditierenTSShow() {
    const int row = book_.ListeStringGrid->Row();
    const QString cell0 = book_.ListeStringGrid->Cells(0, row);
    EditLoadResult r;
    if (book_.LogFile) {
        r = LoadEditedRecord(*book_.LogFile, row, cell0, Date());
    } else {
        r.values = EditClearedValues(Date());
    }
    // loadedRecord_ takes the result's record number whatever its status, and the OK button saves
    // to that number.
    loadedRecord_ = r.recordNo;
    SetValues(r.values);
    // The picture buttons follow the QSO only when a record was loaded; otherwise both are hidden.
    if (r.status == EditLoadResult::Loaded) {
        UpdatePictureButtons();
    } else {
        eQslInAddBtn->hide();
        eQslInShowBtn->hide();
    }
    if (!r.message.isEmpty()) MessageError(r.message);
}

// ---- field check and lookups ------------------------------------------------------------------

void TEditierenPage::SetLabelValid(QLabel* label, bool valid) {
    // A valid label takes the page's active text colour, an invalid one red; the colour is set
    // only when it differs.
    const QColor want = valid ? palette().color(QPalette::Active, QPalette::WindowText) : QColor(255, 0, 0);
    if (EnabledColor(label, QPalette::WindowText) != want) SetEnabledColor(label, QPalette::WindowText, want);
}

void TEditierenPage::eChange(QObject* sender) {
    // Validity is worked out for all checked fields on every change, so every label is recoloured
    // whichever field sent the change.
    const EditLabelValidity v = EditValidity({eBandComboBox->currentText(), eModeComboBox->currentText(),
                                              kivo::TrimCall(eCallEdit->text()), eRstTxEdit->text(), eRstRxEdit->text(),
                                              eLocatorEdit->text(), eTxPwrEdit->text()});
    SetLabelValid(eBandLabel, v.band);
    SetLabelValid(eModeLabel, v.mode);
    SetLabelValid(eCallLabel, v.call);
    SetLabelValid(eRstTxLabel, v.rstTx);
    SetLabelValid(eRstRxLabel, v.rstRx);
    SetLabelValid(eLocatorLabel, v.locator);
    SetLabelValid(eTxPwrLabel, v.txPwr);

    const TReferenceLookups& lookups = ReferenceLookups();
    if (sender == eCallEdit) {
        const QString call = kivo::TrimCall(eCallEdit->text());
        // With no entity lookup function, or a call that EditCallLooksUp rejects, the entity label
        // is emptied.
        eDxccLabel->setText(EditCallLooksUp(call) && lookups.DxccLookupName ? lookups.DxccLookupName(call) : QString());
    } else if (sender == eDokEdit) {
        const QString dok = eDokEdit->text();
        EditDokLabels labels;
        // The district shown so far is passed to the lookup; a DOK that is not looked up empties
        // both labels.
        if (EditDokLooksUp(dok)) labels = EditDokLookup(dok, eDistriktLabel->text(), *DokIni());
        eOvLabel->setText(labels.ov);
        eDistriktLabel->setText(labels.distrikt);
    } else if (sender == eLocatorEdit) {
        const QString locator = eLocatorEdit->text();
        TBearingDistance bd;
        // The own locator comes from the ini; without a lookup function or an ini, bearing and
        // distance are emptied.
        if (EditLocatorLooksUp(locator) && lookups.LocatorBearingDistance && book_.Ini) {
            const QString own = settings::ReadText(*book_.Ini, "Allgemein", "EigenerLocator");
            bd = lookups.LocatorBearingDistance(own, locator);
        }
        eBearingLabel->setText(bd.bearing);
        eDistanceLabel->setText(bd.distance);
    } else if (sender == eTxPwrEdit) {
        const EditTextCaret t = EditTxPwrWithW(eTxPwrEdit->text(), eTxPwrEdit->cursorPosition());
        // The nested run finds the text unchanged and stops, so the recursion ends after one step.
        if (t.text != eTxPwrEdit->text()) {
            eTxPwrEdit->setText(t.text);  // runs this handler once more, with the "W" in place
            eTxPwrEdit->setCursorPosition(t.caret);
        }
    }
    // Runs on every change, since the call picks the picture files and the QSL-in box shows the
    // rename button.
    UpdatePictureButtons();
}

void TEditierenPage::UpdatePictureButtons() {
    eQslInAddBtn->setVisible(eQslInPicker->Checked());
    eQslInShowBtn->setVisible(eQslInFileExists());
}

QString TEditierenPage::QslFolder() const {
    // Without an ini the pictures are looked for in the program's folder.
    return book_.Ini ? settings::ReadText(*book_.Ini, "Allgemein", "QslPath") : GetAppPath();
}

bool TEditierenPage::eQslInFileExists() const { return !QslPictureFiles(QslFolder(), kivo::TrimCall(eCallEdit->text())).isEmpty(); }

void TEditierenPage::eQslInAddBtnClick() {
    // The dialog is shared, so title, filter and file name are set afresh on every use.
    OpenPictureDialog.Title = eQslInAddBtn->text();
    OpenPictureDialog.Filter = UiText()[67];
    OpenPictureDialog.FileName.clear();
    OpenPictureDialog.FileMustExist = true;
    OpenPictureDialog.Preview = true;
    if (OpenPictureDialog.Execute()) {
        const QString source = OpenPictureDialog.FileName;
        // The new name is built from the QSL folder and the trimmed call.
        const QString target = NextFreeQslPictureName(QslFolder(), kivo::TrimCall(eCallEdit->text()));
        // A move: the file leaves its old place (copied and removed across file systems).
        if (QFile::rename(source, target)) MessageInformation(source + " --> " + target);
        else MessageError("ERROR (" + source + " --> " + target);
    }
    // Set after success and failure alike, since the call's files may have changed.
    eQslInShowBtn->setVisible(eQslInFileExists());
}

void TEditierenPage::eQslInShowBtnClick() {
    // When QslInShowForm is null a viewer is made for this call and destroyed when the method
    // returns.
    std::unique_ptr<TQslInShowForm> own;
    TQslInShowForm* viewer = QslInShowForm;
    if (!viewer) {
        own = std::make_unique<TQslInShowForm>(window());
        viewer = own.get();
    }
    viewer->FileList.clear();
    viewer->FileList = QslPictureFiles(QslFolder(), kivo::TrimCall(eCallEdit->text()));
    viewer->ShowModal();
    // The call may have changed since the button appeared.
    eQslInShowBtn->setVisible(eQslInFileExists());
}

void TEditierenPage::eDxccLabelClick() { book_.DxccInfo(kivo::TrimCall(eCallEdit->text())); }

// ---- keys ------------------------------------------------------------------------------------

bool TEditierenPage::eventFilter(QObject* watched, QEvent* event) {
    // Returns false so that the labels still get their events.
    if (watched == eDxccLabel || watched == eDistriktLabel) {
        auto* label = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            // Entering underlines; leaving sets the font style back to none.
            QFont f = label->font();
            const bool enter = event->type() == QEvent::Enter;
            f.setUnderline(enter);
            if (!enter) {
                f.setBold(false);
                f.setItalic(false);
                f.setStrikeOut(false);
            }
            label->setFont(f);
        } else if (IsClick(label, event)) {
            if (label == eDxccLabel) eDxccLabelClick();
            else eDistriktLabelClick();
        }
        return false;
    }
    // eTxPwrEdit is a QLineEdit too, so it must be tested before the general line edit branch.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == eTxPwrEdit) return eTxPwrEditKeyPress(key);
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) return eCallEditKeyPress(edit, key);
    }
    return QWidget::eventFilter(watched, event);
}

bool TEditierenPage::eCallEditKeyPress(QLineEdit* edit, QKeyEvent* key) {
    // Only single printable characters typed without Ctrl or Alt are mapped; other keys pass
    // unchanged.
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar up = EditUpperKey(text[0]);
    // When EditUpperKey gives back the same character, the edit types it itself; otherwise the
    // mapped character is inserted and the key is consumed.
    if (up == text[0]) return false;
    edit->insert(QString(up));
    return true;
}

bool TEditierenPage::eTxPwrEditKeyPress(QKeyEvent* key) {
    const QString text = key->text();
    // Keys without a character (arrows, Delete, shortcuts) are no typing and pass.
    if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    // Backspace has a one-character text, so it must be passed here or EditTxPwrKeyAccepted would
    // judge it.
    if (key->key() == Qt::Key_Backspace) return false;
    // true consumes the key, so a character that EditTxPwrKeyAccepted refuses is never typed.
    return !EditTxPwrKeyAccepted(text[0]);
}

// ---- saving ----------------------------------------------------------------------------------

void TEditierenPage::eDistriktLabelClick() {
    // An empty district means no DOK lookup was shown, so there is nothing to open.
    if (eDistriktLabel->text().isEmpty()) return;
    const QString address = DokWebsite(eDokEdit->text(), *DokIni());
    if (!address.isEmpty()) ShellOpen(address);
}

void TEditierenPage::eOkBtnClick() {
    // Typed dates and the time are read first: one that does not exist stops the save with its message.
    TypedDate(eDatePicker);
    TypedTime(eUtcPicker);
    for (TCheckDatePicker* p : {eQslOutPicker, eQslInPicker})
        if (p->Checked()) TypedDate(p->DateEdit);
    const TDS ds = EditRecordFromValues(Values());
    if (!book_.LogFile) {
        MessageError(QStringLiteral("Es ist kein Log ge\u00f6ffnet; es wurde nichts geschrieben."));
        return;
    }
    EditSaveResult saved;
    book_.Session.Rewrite([&](TLogFile& log) {
        saved = SaveEditedRecord(log, loadedRecord_, ds);
        // The lambda's result tells Rewrite whether the save succeeded.
        return saved.Ok();
    });
    if (!saved.Ok()) {
        // Nothing was written: the page keeps its values so that the edit is not lost.
        MessageError(saved.Message());
        return;
    }
    const int n = saved.recordNo;
    book_.ListeStringGrid->SetRow(n);
    book_.Liste2StringGrid->SetRow(n);
    // Grid rows count from 0 and record numbers from 1, so record 5 is model row 4; numbers
    // outside the model are not scrolled to.
    if (book_.LogRows && n >= 1 && n <= book_.LogRows->rowCount())
        book_.ListeStringGrid->scrollTo(book_.LogRows->index(n - 1, 0), QAbstractItemView::PositionAtBottom);

    const EditReturn ret = EditReturnFor(eOkBtnTag());
    // The button takes the next return code from EditReturnFor before the page changes.
    SetOkBtnTag(ret.tag);
    switch (ret.page) {
    case EditReturnPage::List: book_.ShowPage(TLogbook::pgListe); break;
    case EditReturnPage::Evaluations: book_.ShowPage(TLogbook::pgAuswertungen); break;
    case EditReturnPage::Search: book_.ShowPage(TLogbook::pgSuche); break;
    case EditReturnPage::Entry: book_.ShowPage(TLogbook::pgEingabe); break;
    case EditReturnPage::None: break;
    }
}

// ---- comments in the text window -------------------------------------------------------------

void TEditierenPage::eCommentsBtnClick() {
    std::unique_ptr<TTextForm> own;
    TTextForm* editor = TextForm;
    // As with the viewer, a temporary editor is made only when TextForm is null, and destroyed on
    // return.
    if (!editor) {
        own = std::make_unique<TTextForm>(window());
        editor = own.get();
    }
    editor->Memo->setPlainText(eCommentsMemo->toPlainText());
    editor->exec();
    // However the window was closed, its text comes back.
    eCommentsMemo->setPlainText(editor->Memo->toPlainText());
}
