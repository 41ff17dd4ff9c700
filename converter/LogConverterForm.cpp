/*
 * A wizard window that leads the operator through import, export, repair or append of logs, with
 * each step being one panel shown while the others are hidden. The status label's text names the
 * current step. Step sets that text from ConverterText(), and AtStep reads the step back by
 * comparing the label with the table, so NextBtnClick and BackBtnClick can tell apart pages shared
 * by several tasks. The task methods turn list entries into full paths with LogPath and hand them
 * to the converter functions. Unfinished is set at every start and cleared when a task ends, and
 * it decides whether closing asks first.
 */
#include "LogConverterForm.h"

#include "ConverterOps.h"
#include "ConverterText.h"
#include "HomePage.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/opendialog.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace platform;

TLogConverterForm* LogConverterForm = nullptr;

namespace {

// The hourglass while a long task runs, the normal cursor again at every end.
struct HourGlass {
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    // Copying is refused so that each override is restored exactly once, by the one object that
    // set it, including when the task inside its block throws.
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

// Sets the object name, and the text only when one is given. The requires-checks let one template
// serve labels, buttons, line edits, frames and combo boxes, skipping any call a widget type
// lacks.
template <class W>
W* Named(W* w, const char* name, const QString& text = QString()) {
    w->setObjectName(name);
    // File names and lines of the files shown are never markup.
    if constexpr (requires { w->setTextFormat(Qt::PlainText); }) w->setTextFormat(Qt::PlainText);
    // A default QString() is null, so widgets created without a text keep their own. An empty but
    // non-null text would still be set.
    if constexpr (requires { w->setText(text); })
        if (!text.isNull()) w->setText(text);
    return w;
}

// A bare named container that becomes one wizard page inside the pages area.
QWidget* Page(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    return p;
}

}  // namespace

// ---- TSimpleComboBox ---------------------------------------------------------------------

TSimpleComboBox::TSimpleComboBox(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit_ = new QLineEdit(this);
    list_ = new QListWidget(this);
    l->addWidget(edit_);
    l->addWidget(list_);
    // Focus given to the box goes to its edit, so the operator can type a new log name straight
    // away.
    setFocusProxy(edit_);
    // The list writes its current entry into the edit. An empty text, as when the list is cleared,
    // leaves the edit as it is.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) edit_->setText(t);
    });
    // A click on the entry that is already current takes it again after typing.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { edit_->setText(item->text()); });
}

QString TSimpleComboBox::text() const { return edit_->text(); }
void TSimpleComboBox::setText(const QString& text) { edit_->setText(text); }
// Both parts are emptied, so a refill starts with no typed name left over.
void TSimpleComboBox::clear() {
    list_->clear();
    edit_->clear();
}
void TSimpleComboBox::addItem(const QString& item) { list_->addItem(item); }
// The entries are returned in list order, which is the order they were added.
QStringList TSimpleComboBox::items() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

// ---- TStringGridModel --------------------------------------------------------------------

void TStringGridModel::SetTable(converter::HtmlTable table) {
    // The model is reset around the swap so that views drop their old rows. Each column starts
    // with the entry of DefaultMapping's field number; MappingEntries() lists the entries in field
    // order, and the same list fills the combo box.
    beginResetModel();
    table_ = std::move(table);
    mapping_.clear();
    for (int f : converter::DefaultMapping(table_)) mapping_ << converter::MappingEntries()[f];
    endResetModel();
}

// A column outside the mapping, such as -1 when the view has no current index, gives a null
// string.
QString TStringGridModel::Mapping(int column) const { return column >= 0 && column < mapping_.size() ? mapping_[column] : QString(); }

void TStringGridModel::SetMapping(int column, const QString& entry) {
    if (column < 0 || column >= mapping_.size()) return;
    mapping_[column] = entry;
    // Only the mapping row (row 0) of that column changes, so only that cell is repainted.
    emit dataChanged(index(0, column), index(0, column));
}

// Turns each column's entry back into its field number, one per column in column order. This is
// the mapping ImportTable reads.
std::vector<int> TStringGridModel::MappingFields() const {
    std::vector<int> out;
    for (const QString& m : mapping_) out.push_back(converter::MappingField(m));
    return out;
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
    // Row 0 is the mapping row, so a table of 3 rows shows 4. View row 2 shows table_.rows[1],
    // which matches the grid row numbers used by ImportTable and by the start-row edit.
    return parent.isValid() ? 0 : int(table_.rows.size()) + 1;
}
int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.columns; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    if (role == Qt::DisplayRole) {
        if (r == 0) return Mapping(c);
        const QStringList& row = table_.rows[size_t(r - 1)];
        // Rows shorter than the column count show empty cells instead of being read past their
        // end.
        return c < row.size() ? row[c] : QString();
    }
    // The mapping row is drawn with the button colour and a bold font to set it apart from the
    // data.
    if (r == 0 && role == Qt::BackgroundRole) return QApplication::palette().button();
    if (r == 0 && role == Qt::FontRole) {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Columns are numbered from 1 in the header. Rows have no header, since the vertical header is
    // hidden.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) return section + 1;
    return {};
}

// ---- TLogConverterForm: the window -------------------------------------------------------

TLogConverterForm::TLogConverterForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("LogConverterForm");
    setWindowTitle("LogConverter");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    StatusPanel = Named(new QFrame(this), "StatusPanel");
    // The status band has a fixed height. The label inside it is placed by geometry, not by a
    // layout, so it keeps the given size.
    StatusPanel->setFixedHeight(65);
    StatusPanel->setAutoFillBackground(true);
    StatusPanel->setBackgroundRole(QPalette::Base);
    StatusLabel = Named(new QLabel(StatusPanel), "StatusLabel");
    StatusLabel->setWordWrap(true);
    StatusLabel->setGeometry(8, 8, 481, 49);
    QFont bold = StatusLabel->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    StatusLabel->setFont(bold);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    root->addWidget(StatusPanel);

    auto* pages = new QWidget(this);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(16, 12, 16, 12);
    root->addWidget(pages, 1);

    // Start: the four tasks.
    StartPanel = Page(pages, "StartPanel");
    {
        auto* l = new QVBoxLayout(StartPanel);
        l->setContentsMargins(0, 0, 0, 0);
        // Each task is a bold radio button with a wrapped description indented beneath it.
        auto task = [&](QRadioButton*& btn, const char* btnName, const QString& caption, QLabel*& label,
                        const char* labelName, const QString& text) {
            btn = Named(new QRadioButton(StartPanel), btnName, caption);
            QFont f = btn->font();
            f.setBold(true);
            btn->setFont(f);
            label = Named(new QLabel(StartPanel), labelName, text);
            label->setWordWrap(true);
            label->setContentsMargins(20, 0, 0, 6);
            l->addWidget(btn);
            l->addWidget(label);
        };
        task(ImportRadioBtn, "ImportRadioBtn", "Import", ImportLabel, "ImportLabel",
             "Daten aus Text-, ADIF- oder HTML-Dateien importieren in das Kivo-Format");
        task(ExportRadioBtn, "ExportRadioBtn", "Export", ExportLabel, "ExportLabel",
             "Daten aus dem Kivo-Format in Text-, ADIF- oder HTML-Dateien exportieren");
        task(RepairRadioBtn, "RepairRadioBtn", "Korriegieren", RepairLabel, "RepairLabel",
             "Eventuell in Kivo-Dateien vorhandene Fehler, wie falsche Nummerierung oder falsches Datumsformat, "
             "automatisch korrigieren");
        task(VerbindenRadioBtn, "VerbindenRadioBtn", QString::fromUtf8("Anh\u00e4ngen"), VerbindenLabel, "VerbindenLabel",
             QString::fromUtf8("Ein oder mehrer Kivo-Dateien einer bestehende Kivo-Datei anh\u00e4ngen oder in eine neue "
                               "Kivo-Datei schreiben"));
        l->addStretch();
    }
    pagesLayout->addWidget(StartPanel);

    // 1.1: source format and file.
    ImportPanel = Page(pages, "ImportPanel");
    {
        auto* l = new QVBoxLayout(ImportPanel);
        l->setContentsMargins(0, 0, 0, 0);
        ImpAdifRadioBtn = Named(new QRadioButton(ImportPanel), "ImpAdifRadioBtn", "ADIF");
        ImpCabrilloRadioBtn = Named(new QRadioButton(ImportPanel), "ImpCabrilloRadioBtn", "Cabrillo");
        ImpHtmlRadioBtn = Named(new QRadioButton(ImportPanel), "ImpHtmlRadioBtn", "HTML");
        ImpTxtFestRadioBtn = Named(new QRadioButton(ImportPanel), "ImpTxtFestRadioBtn", "Text (feste Breite)");
        ImpAdifRadioBtn->setChecked(true);
        ImpTxtFestRadioBtn->setEnabled(false);
        TrennenRadioBtn = Named(new QRadioButton(ImportPanel), "TrennenRadioBtn", "Trennen");
        TrennenRadioBtn->setVisible(false);
        for (QRadioButton* b : {ImpAdifRadioBtn, ImpCabrilloRadioBtn, ImpHtmlRadioBtn, ImpTxtFestRadioBtn}) l->addWidget(b);
        auto* row = new QHBoxLayout;
        Import1Edit = Named(new QLineEdit(ImportPanel), "Import1Edit");
        Import1BrowseBtn = Named(new QPushButton(ImportPanel), "Import1BrowseBtn", "...");
        Import1BrowseBtn->setFixedWidth(32);
        row->addWidget(Import1Edit);
        row->addWidget(Import1BrowseBtn);
        l->addSpacing(12);
        l->addLayout(row);
        l->addStretch();
    }
    pagesLayout->addWidget(ImportPanel);

    // 1.2 and 4.2: the target log.
    ImpLogFilePanel = Page(pages, "ImpLogFilePanel");
    {
        auto* l = new QVBoxLayout(ImpLogFilePanel);
        l->setContentsMargins(0, 0, 0, 0);
        // The target log can be picked from the list or typed as a new name; only the edit's text
        // is used.
        ImpLogFileComboBox = Named(new TSimpleComboBox(ImpLogFilePanel), "ImpLogFileComboBox");
        l->addWidget(ImpLogFileComboBox);
    }
    pagesLayout->addWidget(ImpLogFilePanel);

    // 2.1, 3.1 and 4.1: the chosen logs; each click toggles an entry.
    ExpLogFilePanel = Page(pages, "ExpLogFilePanel");
    {
        auto* l = new QVBoxLayout(ExpLogFilePanel);
        l->setContentsMargins(0, 0, 0, 0);
        ExpLogFileListBox = Named(new QListWidget(ExpLogFilePanel), "ExpLogFileListBox");
        ExpLogFileListBox->setSelectionMode(QAbstractItemView::MultiSelection);
        l->addWidget(ExpLogFileListBox);
    }
    pagesLayout->addWidget(ExpLogFilePanel);

    // 2.2: target format and file.
    ExportPanel = Page(pages, "ExportPanel");
    {
        auto* l = new QVBoxLayout(ExportPanel);
        l->setContentsMargins(0, 0, 0, 0);
        ExpAdifRadioBtn = Named(new QRadioButton(ExportPanel), "ExpAdifRadioBtn", "ADIF");
        ExpHtmlRadioBtn = Named(new QRadioButton(ExportPanel), "ExpHtmlRadioBtn", "HTML");
        ExpTxtFestRadioBtn = Named(new QRadioButton(ExportPanel), "ExpTxtFestRadioBtn", "Text (feste Breite)");
        ExpAdifRadioBtn->setChecked(true);
        for (QRadioButton* b : {ExpAdifRadioBtn, ExpHtmlRadioBtn, ExpTxtFestRadioBtn}) l->addWidget(b);
        auto* row = new QHBoxLayout;
        ExportEdit = Named(new QLineEdit(ExportPanel), "ExportEdit");
        ExportBrowseBtn = Named(new QPushButton(ExportPanel), "ExportBrowseBtn", "...");
        ExportBrowseBtn->setFixedWidth(32);
        row->addWidget(ExportEdit);
        row->addWidget(ExportBrowseBtn);
        l->addSpacing(12);
        l->addLayout(row);
        l->addStretch();
    }
    pagesLayout->addWidget(ExportPanel);

    // 1.4: the column mapping of an HTML table.
    StringGridPanel = Page(pages, "StringGridPanel");
    {
        auto* l = new QVBoxLayout(StringGridPanel);
        l->setContentsMargins(0, 0, 0, 0);
        auto* band = new QWidget(StringGridPanel);
        band->setFixedHeight(73);
        auto* grid = new QGridLayout(band);
        grid->setContentsMargins(0, 0, 0, 0);
        Label1 = Named(new QLabel(band), "Label1", "Unten ausgew\u00e4hlte Spalte soll folgendem Feld zugeordnet werden:");
        Label1->setWordWrap(true);
        StringGridComboBox = Named(new QComboBox(band), "StringGridComboBox");
        // The combo box lists MappingEntries() in order, so a field number is also the combo
        // index, which StringGridClick relies on.
        StringGridComboBox->addItems(converter::MappingEntries());
        Label2 = Named(new QLabel(band), "Label2", "Import beginnt in folgender Zeile:");
        // Starts at 1, the first table row below the mapping row.
        ImportStartZeileEdit = Named(new QLineEdit(band), "ImportStartZeileEdit", "1");
        grid->addWidget(Label1, 0, 0);
        grid->addWidget(StringGridComboBox, 0, 1);
        grid->addWidget(Label2, 1, 0);
        grid->addWidget(ImportStartZeileEdit, 1, 1);
        l->addWidget(band);
        StringGrid = Named(new QTableView(StringGridPanel), "StringGrid");
        // The model is parented to the view and is deleted with it.
        StringGridModel = new TStringGridModel(StringGrid);
        StringGrid->setModel(StringGridModel);
        StringGrid->verticalHeader()->hide();
        StringGrid->verticalHeader()->setDefaultSectionSize(18);
        StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        StringGrid->setShowGrid(true);
        // Cells are never edited in place; a column's mapping changes only through the combo box.
        StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Single selection, so the current index always names one column for the mapping page.
        StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        l->addWidget(StringGrid, 1);
    }
    pagesLayout->addWidget(StringGridPanel);

    // The finished steps.
    FertigPanel = Page(pages, "FertigPanel");
    {
        auto* l = new QVBoxLayout(FertigPanel);
        l->setContentsMargins(0, 0, 0, 0);
        GotoStartBtn = Named(new QPushButton(FertigPanel), "GotoStartBtn", "zum Anfang");
        CloseBtn = Named(new QPushButton(FertigPanel), "CloseBtn", QString::fromUtf8("Schlie\u00dfen"));
        for (QPushButton* b : {GotoStartBtn, CloseBtn}) {
            b->setMinimumWidth(160);
            l->addWidget(b, 0, Qt::AlignHCenter);
        }
        l->addStretch();
    }
    pagesLayout->addWidget(FertigPanel);

    ButtonPanel = Named(new QFrame(this), "ButtonPanel");
    {
        auto* l = new QVBoxLayout(ButtonPanel);
        l->setContentsMargins(8, 0, 8, 8);
        auto* line = new QFrame(ButtonPanel);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        l->addWidget(line);
        auto* row = new QHBoxLayout;
        row->addStretch();
        CancelBtn = Named(new QPushButton(ButtonPanel), "CancelBtn", "Abbrechen");
        BackBtn = Named(new QPushButton(ButtonPanel), "BackBtn", QString::fromUtf8("< Zur\u00fcck"));
        NextBtn = Named(new QPushButton(ButtonPanel), "NextBtn", "Weiter >");
        for (QPushButton* b : {CancelBtn, BackBtn, NextBtn}) row->addWidget(b);
        l->addLayout(row);
    }
    root->addWidget(ButtonPanel);

    connect(NextBtn, &QPushButton::clicked, this, &TLogConverterForm::NextBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &TLogConverterForm::BackBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TLogConverterForm::CancelBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TLogConverterForm::CloseBtnClick);
    connect(GotoStartBtn, &QPushButton::clicked, this, &TLogConverterForm::GotoStartBtnClick);
    connect(Import1BrowseBtn, &QPushButton::clicked, this, &TLogConverterForm::Import1BrowseBtnClick);
    connect(ExportBrowseBtn, &QPushButton::clicked, this, &TLogConverterForm::ExportBrowseBtnClick);
    connect(StringGrid, &QTableView::clicked, this, &TLogConverterForm::StringGridClick);
    // activated fires only on a choice by the operator, not on setCurrentIndex in StringGridClick,
    // so showing a column's mapping never writes it back.
    connect(StringGridComboBox, &QComboBox::activated, this, &TLogConverterForm::StringGridComboBoxChange);
    connect(ImportStartZeileEdit, &QLineEdit::textChanged, this, &TLogConverterForm::ImportStartZeileEditChange);

    // Only the start page stays shown at first.
    for (QWidget* p : {ImportPanel, ImpLogFilePanel, ExpLogFilePanel, ExportPanel, StringGridPanel, FertigPanel}) p->hide();
    // The start and the finished steps show and hide these two pages, whichever way they are reached.
    for (QWidget* p : {StartPanel, FertigPanel}) p->installEventFilter(this);
    for (QRadioButton* b : {ImportRadioBtn, ExportRadioBtn, RepairRadioBtn, VerbindenRadioBtn})
        connect(b, &QRadioButton::toggled, this, &TLogConverterForm::UpdateStepButtons);
    // At this point no task radio is checked, so Next starts disabled and Back stays disabled on
    // the start page.
    UpdateStepButtons();
    resize(503, 411);
    // Fills the text table before any Step or FormShow reads from it.
    FormCreate();
}

bool TLogConverterForm::eventFilter(QObject* watched, QEvent* event) {
    // ShowToParent and HideToParent come with each show() and hide() of the page, even while the
    // window itself is hidden. This keeps the buttons in step with every Step and FormShow.
    if ((watched == StartPanel || watched == FertigPanel) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        UpdateStepButtons();
    return QWidget::eventFilter(watched, event);
}

void TLogConverterForm::UpdateStepButtons() {
    // isHidden reflects an explicit hide whether or not the window is shown, so the result is
    // right even in the constructor, before the first show.
    const bool start = !StartPanel->isHidden();
    const bool finished = !FertigPanel->isHidden();
    const bool task = ImportRadioBtn->isChecked() || ExportRadioBtn->isChecked() || RepairRadioBtn->isChecked() ||
                      VerbindenRadioBtn->isChecked();
    // For example: on the start page with no task checked, both buttons are off, and checking
    // Import turns Next on. On the finished page both are off, leaving the two buttons of that
    // page.
    BackBtn->setEnabled(!start && !finished);
    NextBtn->setEnabled(!finished && (!start || task));
}

void TLogConverterForm::FormCreate() { SetConverterTextDefaults(); }

void TLogConverterForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every programmatic show restarts the wizard from the start page with fresh log lists.
    if (!event->spontaneous()) FormShow();  // not when the window comes back from the task bar
}

void TLogConverterForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the operator declines to abort.
    if (FormCloseQuery()) event->accept();
    else event->ignore();
}

// ---- steps -------------------------------------------------------------------------------

QString TLogConverterForm::LogPath(const QString& entry) const { return GetAppPath() + entry; }

// The entries come in list order, which is name order, so tasks read the logs in that order.
QStringList TLogConverterForm::SelectedLogs() const {
    QStringList out;
    for (int i = 0; i < ExpLogFileListBox->count(); ++i)
        if (ExpLogFileListBox->item(i)->isSelected()) out << ExpLogFileListBox->item(i)->text();
    return out;
}

// The label is compared before the table entry changes, because AtStep checks against the old
// text. A step shown now therefore gets the new text as well and stays recognisable.
void TLogConverterForm::SetConverterText(int i, const QString& text) {
    if (AtStep(i)) StatusLabel->setText(text);
    ConverterText()[size_t(i)] = text;
}

// The current step is known only from the label: it is step i when the label equals text i
// exactly. The texts of steps 1, 2, 4, 6, 7, 9, 11 and 12 must therefore all differ for the
// buttons to find their way.
bool TLogConverterForm::AtStep(int text) const { return StatusLabel->text() == ConverterText()[size_t(text)]; }

void TLogConverterForm::Step(QWidget* hide, QWidget* show, int text) {
    // Either page may be null. Export passes no page to hide, because it hid its page before
    // running.
    if (hide) hide->hide();
    if (show) show->show();
    StatusLabel->setText(ConverterText()[size_t(text)]);
}

void TLogConverterForm::FillLogLists() {
    // Both lists are emptied first, so repeated fills never show an entry twice.
    ImpLogFileComboBox->clear();
    ExpLogFileListBox->clear();
    // Sorted by name, so that the lists read the same on every file system.
    QDir dir(GetAppPath());
    // Hidden and system files are included so that every *.log file of the folder is offered. Both
    // lists get the same entries.
    const QStringList logs = dir.entryList({"*.log"}, QDir::Files | QDir::Hidden | QDir::System,
                                           QDir::Name | QDir::IgnoreCase);
    for (const QString& name : logs) {
        ImpLogFileComboBox->addItem(name);
        ExpLogFileListBox->addItem(name);
    }
}

void TLogConverterForm::FormShow() {
    // Unfinished is set even on the start page, so closing before any task also asks first.
    Unfinished = true;
    FillLogLists();
    for (QWidget* p : {ImportPanel, ImpLogFilePanel, ExpLogFilePanel, ExportPanel, StringGridPanel, FertigPanel}) p->hide();
    StartPanel->show();
    StatusLabel->setText(ConverterText()[0]);
    // Sets the window back to its starting size on each show.
    resize(503, 411);
}

void TLogConverterForm::GotoStartBtnClick() {
    // The lists are refilled because a finished import or append may have created a new log.
    Unfinished = true;
    FillLogLists();
    Step(FertigPanel, StartPanel, 0);
}

void TLogConverterForm::NextBtnClick() {
    // Acts on the one page that is shown. The log list (export, repair, append) and the target log
    // page (import, append) learn which task they serve from AtStep.
    if (StartPanel->isVisibleTo(this)) {
        if (ImportRadioBtn->isChecked()) Step(StartPanel, ImportPanel, 1);
        else if (ExportRadioBtn->isChecked()) Step(StartPanel, ExpLogFilePanel, 6);
        else if (RepairRadioBtn->isChecked()) Step(StartPanel, ExpLogFilePanel, 9);
        else if (VerbindenRadioBtn->isChecked()) Step(StartPanel, ExpLogFilePanel, 11);
    } else if (ImportPanel->isVisibleTo(this)) {
        // An unknown or empty path shows text 20 and keeps the page.
        if (FileExists(Import1Edit->text())) Step(ImportPanel, ImpLogFilePanel, 2);
        else MessageError(ConverterText()[20]);
    } else if (ImpLogFilePanel->isVisibleTo(this)) {
        // Text 21 asks for a log when the target name is empty.
        if (ImpLogFileComboBox->text().isEmpty()) {
            MessageError(ConverterText()[21]);
            return;
        }
        // A name without a dot gets the log extension: "contest" becomes "contest.log", while
        // "contest.adi" stays as typed.
        if (!ImpLogFileComboBox->text().contains('.')) ImpLogFileComboBox->setText(ImpLogFileComboBox->text() + ".log");
        if (AtStep(2)) {
            if (ImpAdifRadioBtn->isChecked() || ImpCabrilloRadioBtn->isChecked()) {
                // Nothing read: the operator may pick another file.
                if (!(ImpAdifRadioBtn->isChecked() ? ImportAdif() : ImportCabrillo())) return;
                Step(ImpLogFilePanel, FertigPanel, 5);
                Unfinished = false;
            } else if (ImpHtmlRadioBtn->isChecked()) {
                {
                    // The block closes before Step, so the normal cursor is back before the
                    // mapping page appears. The destructor also restores it if reading the file
                    // throws.
                    HourGlass busy;
                    LoadHtml();
                }
                Step(ImpLogFilePanel, StringGridPanel, 4);
            }
        } else if (AtStep(12)) {
            {
                HourGlass busy;
                // Appending reads all sources and then writes the target inside the hourglass
                // block.
                Verbinden();
            }
            Step(ImpLogFilePanel, FertigPanel, 13);
            Unfinished = false;
        }
    } else if (ExportPanel->isVisibleTo(this)) {
        const QString target = ExportEdit->text();
        if (target.isEmpty()) {
            MessageError(ConverterText()[24]);
            return;
        }
        // With the target "qsos.adi" already existing, the question reads: Die Datei "qsos.adi"
        // existiert. Überschreiben? with a line break before the second sentence. Declining keeps
        // the export page.
        if (FileExists(target) && !MessageQuestion(ConverterText()[22] + target + ConverterText()[23])) return;
        ExportPanel->hide();
        // Exactly one of the three radios is checked, and ADIF is checked from the start.
        if (ExpAdifRadioBtn->isChecked()) ExportAdif();
        else if (ExpHtmlRadioBtn->isChecked()) ExportHtml();
        else if (ExpTxtFestRadioBtn->isChecked()) ExportTxtFest();
        Step(nullptr, FertigPanel, 8);
        Unfinished = false;
    } else if (ExpLogFilePanel->isVisibleTo(this)) {
        // The list counts selected entries, and text 25 asks for at least one.
        if (!AtLeastOneChecked(ExpLogFileListBox)) {
            MessageError(ConverterText()[25]);
            return;
        }
        if (AtStep(6)) {
            Step(ExpLogFilePanel, ExportPanel, 7);
        } else if (AtStep(9)) {
            // Repair switches pages directly and sets its final text only after RepairLogs
            // returns.
            ExpLogFilePanel->hide();
            FertigPanel->show();
            Repair();
            StatusLabel->setText(ConverterText()[10]);
            Unfinished = false;
        } else if (AtStep(11)) {
            Step(ExpLogFilePanel, ImpLogFilePanel, 12);
        }
    } else if (StringGridPanel->isVisibleTo(this)) {
        {
            HourGlass busy;
            // Reads the start row and the mapping from the grid page and appends the table rows to
            // the target log.
            ImportStringGrid();
        }
        Step(StringGridPanel, FertigPanel, 5);
        Unfinished = false;
    }
}

void TLogConverterForm::BackBtnClick() {
    // Back is chosen by the label text. It is never reached from the finished texts 5, 8, 10 and
    // 13, because Back is disabled on that page.
    if (AtStep(1)) Step(ImportPanel, StartPanel, 0);
    else if (AtStep(2)) Step(ImpLogFilePanel, ImportPanel, 1);
    else if (AtStep(4)) Step(StringGridPanel, ImpLogFilePanel, 2);
    else if (AtStep(6) || AtStep(9) || AtStep(11)) Step(ExpLogFilePanel, StartPanel, 0);
    else if (AtStep(7)) Step(ExportPanel, ExpLogFilePanel, 6);
    else if (AtStep(12)) Step(ImpLogFilePanel, ExpLogFilePanel, 11);
}

// Both buttons go through close(), so both reach closeEvent and FormCloseQuery.
void TLogConverterForm::CancelBtnClick() { close(); }
void TLogConverterForm::CloseBtnClick() { close(); }

// Asks with text 29 only while a task is unfinished. Once a task has ended, the window closes
// without a question.
bool TLogConverterForm::FormCloseQuery() { return !Unfinished || MessageQuestion(ConverterText()[29]); }

// The dialog's title, filter and extension follow the chosen source format; Cabrillo uses its own
// texts from ConverterText.h.
void TLogConverterForm::Import1BrowseBtnClick() {
    TOpenDialog d;
    d.InitialDir = GetAppPath();
    if (ImpHtmlRadioBtn->isChecked()) {
        d.Title = ConverterText()[35];
        d.Filter = ConverterText()[36];
        d.DefaultExt = "htm";
    } else if (ImpCabrilloRadioBtn->isChecked()) {
        d.Title = CabrilloImportTitle();
        d.Filter = CabrilloImportFilter();
        d.DefaultExt = "log";
    } else {
        d.Title = ConverterText()[14];
        d.Filter = ConverterText()[15];
        d.DefaultExt = "adf";
    }
    d.FileMustExist = true;
    // A cancelled dialog empties the edit, so Next then reports a missing file instead of using an
    // old path.
    Import1Edit->setText(d.Execute() ? d.FileName : QString());
}

void TLogConverterForm::ExportBrowseBtnClick() {
    TOpenDialog d;
    d.InitialDir = GetAppPath();
    if (ExpHtmlRadioBtn->isChecked()) {
        d.Title = ConverterText()[30];
        d.Filter = ConverterText()[31];
        d.DefaultExt = "htm";
    } else if (ExpTxtFestRadioBtn->isChecked()) {
        d.Title = ConverterText()[32];
        d.Filter = ConverterText()[33];
        d.DefaultExt = "txt";
    } else {
        d.Title = ConverterText()[18];
        d.Filter = ConverterText()[19];
        d.DefaultExt = "adf";
    }
    // The target may be a new file, so it need not exist, and the read-only option is not offered.
    d.HideReadOnly = true;
    d.FileMustExist = false;
    ExportEdit->setText(d.Execute() ? d.FileName : QString());
}

// ---- the mapping page --------------------------------------------------------------------

void TLogConverterForm::StringGridClick() {
    // With no current cell, the column is -1, the mapping is empty, and the combo box falls back
    // to index 0.
    const int col = StringGrid->currentIndex().column();
    const QString entry = StringGridModel->Mapping(col);
    StringGridComboBox->setCurrentIndex(entry.isEmpty() ? 0 : converter::MappingField(entry));
}

void TLogConverterForm::StringGridComboBoxChange() {
    // Writes the operator's choice into the mapping row of the current column.
    StringGridModel->SetMapping(StringGrid->currentIndex().column(), StringGridComboBox->currentText());
}

void TLogConverterForm::ImportStartZeileEditChange() {
    // For example, "0" or "-3" becomes "1". Setting "1" fires textChanged once more, but it passes
    // the test, so no loop follows.
    if (StrToInt(ImportStartZeileEdit->text()) < 1) ImportStartZeileEdit->setText("1");
}

// ---- tasks -------------------------------------------------------------------------------

bool TLogConverterForm::AtLeastOneChecked(QListWidget* listBox) const {
    for (int i = 0; i < listBox->count(); ++i)
        if (listBox->item(i)->isSelected()) return true;
    return false;
}

void TLogConverterForm::Repair() {
    QStringList paths;
    // Each selected entry becomes a full path in the program's folder, in list order.
    for (const QString& e : SelectedLogs()) paths << LogPath(e);
    converter::RepairLogs(paths);
}

void TLogConverterForm::Verbinden() {
    QStringList paths;
    for (const QString& e : SelectedLogs()) paths << LogPath(e);
    // The target named in the combo box is appended to from every selected log. A selected log
    // that is the target itself is refused by AppendLogs.
    converter::AppendLogs(LogPath(ImpLogFileComboBox->text()), paths);
}

bool TLogConverterForm::ImportAdif() {
    // When no QSO was appended, the operator sees a message naming the source, and false keeps the
    // wizard on its page.
    if (converter::ImportAdif(Import1Edit->text(), LogPath(ImpLogFileComboBox->text())).appended > 0) return true;
    MessageError(NoQsoImportedText(Import1Edit->text()));
    return false;
}

bool TLogConverterForm::ImportCabrillo() {
    if (converter::ImportCabrillo(Import1Edit->text(), LogPath(ImpLogFileComboBox->text())).appended > 0) return true;
    MessageError(NoQsoImportedText(Import1Edit->text()));
    return false;
}

void TLogConverterForm::ExportAdif() {
    QStringList paths;
    for (const QString& e : SelectedLogs()) paths << LogPath(e);
    converter::ExportAdif(ExportEdit->text(), paths, HomePageAddress());
}

void TLogConverterForm::ExportHtml() {
    // The names as listed become the HTML title, and the paths are built from the same names in
    // the same order.
    const QStringList names = SelectedLogs();
    QStringList paths;
    for (const QString& e : names) paths << LogPath(e);
    converter::ExportHtml(ExportEdit->text(), names, paths, ConverterText()[34], HomePageAddress());
}

void TLogConverterForm::ExportTxtFest() {
    QStringList paths;
    for (const QString& e : SelectedLogs()) paths << LogPath(e);
    converter::ExportTxtFest(ExportEdit->text(), paths, ConverterText()[34]);
}

void TLogConverterForm::LoadHtml() {
    StringGridModel->SetTable(converter::ReadHtmlTable(ReadWholeFile(Import1Edit->text())));
    // Makes the first column current so that the combo box has a column to show.
    StringGrid->setCurrentIndex(StringGridModel->index(0, 0));
    StringGridClick();  // the combo box shows the mapping of the current column from the start
}

void TLogConverterForm::ImportStringGrid() {
    // The start row is passed as typed; ImportTable begins at row 1 or later.
    const int start = StrToInt(ImportStartZeileEdit->text());
    converter::ImportTable(LogPath(ImpLogFileComboBox->text()), StringGridModel->Table(), StringGridModel->MappingFields(), start);
}
