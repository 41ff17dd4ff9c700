/*
 * Provides the contest page: a rules grid edited in place, loaded from and saved to .tst files
 * together with Cabrillo settings, and an evaluation of the open log against those rules. The
 * grids use models derived from TEditableGridModel, which answers display and edit roles through
 * the pure virtual Cell and SetCell. TTextRowsModel serves rules_ and TErgTableModel serves erg_.
 * An evaluation refills erg_, records in qsoRows_ how many leading rows are QSOs, and sums their
 * points and multis into the labels. In the results, Ctrl+click opens a QSO, and the results can
 * be exported as a table or as a Cabrillo log.
 */
#include "ContestTab.h"

#include "CabrilloDialog.h"
#include "Logbook.h"
#include "NamedWidgets.h"
#include "SettingsKeys.h"

#include "app/links/ContestExport.h"
#include "app/logic/editpage.h"
#include "app/reference/ContestLookups.h"
#include "app/reference/Maidenhead.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/opendialog.h"
#include "platform/sysutils.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace platform;

namespace {
const char* const kRuleFilter = "Contest-Regeln (*.tst)|*.tst|Alle Dateien (*.*)|*.*";
// The program's version as the about box shows it.
const char* const kCreatedBy = "Kivo 0.8d";
// At most this many QSOs appear in the Cabrillo dialog's preview.
constexpr int kCabrilloPreviewQsos = 5;

// A QSO of the log from its row of the result table (the fields the table takes).
TDS QsoOfErgRow(const TErgTable& table, int row) {
    TDS ds;
    // Column c of the result table fills field fields[c]: column 0 is dsNr, column 5 dsCall,
    // column 12 dsComments; only these 13 columns are read.
    const int fields[] = {dsNr, dsDate, dsUtc, dsBand, dsMode, dsCall, dsRstTx, dsRstRx, dsDok, dsName, dsQth, dsLocator, dsComments};
    for (int c = 0; c < int(std::size(fields)); ++c) ds[fields[c]] = table.Cell(row, c);
    return ds;
}
}

// An editable grid model with headings written by the tab; a subclass gives the cells.
class TEditableGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    QStringList headings;
    QVariant data(const QModelIndex& index, int role) const override {
        // Display and edit show the same text, so an editor opens with the cell's current value.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return Cell(index.row(), index.column());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        SetCell(index.row(), index.column(), value.toString());
        // Each accepted edit is written through SetCell at once, and only that cell is repainted.
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override { return QAbstractTableModel::flags(index) | Qt::ItemIsEditable; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
        // Sections beyond the headings list get an empty heading.
        return section < headings.size() ? headings[section] : QString();
    }
    // Begin and End expose the protected reset pair, so code outside the model can bracket a
    // refill (see Reset).
    void Begin() { beginResetModel(); }
    void End() { endResetModel(); }

protected:
    virtual QString Cell(int row, int col) const = 0;
    virtual void SetCell(int row, int col, const QString& text) = 0;
};

// The rows of a grid over a vector of fixed-size rows.
template <class RowT>
class TTextRowsModel : public TEditableGridModel {
public:
    TTextRowsModel(std::vector<RowT>& rows, QObject* parent) : TEditableGridModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    // The column count is the size of a default row, which RowT keeps fixed.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(RowT().size()); }
    void SetHeadings(const QStringList& h) {
        headings = h;
        // Tells the view that all column headings changed, so it repaints them.
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    void AppendRow() {
        // The new empty row goes after the last one, at index rows_.size() as it was before the
        // insert.
        beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size()));
        rows_.emplace_back();
        endInsertRows();
    }
    // Removes the row; the last one left is only emptied.
    void RemoveRow(int row) {
        // With one row left, the row is blanked instead of removed, so deleting cannot leave the
        // grid without a row.
        if (rows_.size() == 1) {
            rows_[0] = RowT{};
            emit dataChanged(index(0, 0), index(0, columnCount() - 1));
            return;
        }
        beginRemoveRows(QModelIndex(), row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }

protected:
    QString Cell(int row, int col) const override { return rows_[size_t(row)][size_t(col)]; }
    void SetCell(int row, int col, const QString& text) override { rows_[size_t(row)][size_t(col)] = text; }

private:
    // The model keeps a reference: the vector belongs to the tab and must outlive the model.
    std::vector<RowT>& rows_;
};

class TRuleTableModel : public TTextRowsModel<TRuleRow> { using TTextRowsModel::TTextRowsModel; };

// The result grid over the compact table: a cell is decoded when the view draws it.
class TErgTableModel : public TEditableGridModel {
public:
    TErgTableModel(TErgTable& table, QObject* parent) : TEditableGridModel(parent), table_(table) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : table_.RowCount(); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kErgColumns; }

protected:
    QString Cell(int row, int col) const override { return table_.Cell(row, col); }
    void SetCell(int row, int col, const QString& text) override { table_.SetCell(row, col, text); }

private:
    TErgTable& table_;
};

namespace {

// Changes the rows of a model between a begin and an end that also run when an error ends it.
template <class M>
struct Reset {
    M* m;
    // The destructor calls End even when the code inside the bracket throws, so a view is not left
    // inside a reset.
    explicit Reset(M* model) : m(model) { m->Begin(); }
    ~Reset() { m->End(); }
};

struct WaitCursor {
    // The wait cursor stays until the object leaves its scope, whether or not an error ends it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

void StyleGrid(QTableView* grid, bool allLines) {
    QFont f("Courier New");
    f.setPixelSize(13);
    grid->setFont(f);
    grid->verticalHeader()->hide();
    // Rows are 18 pixels high under a 13-pixel fixed-width font. Cells start editing on a double
    // click, the edit key, typing, or a click on the selected cell.
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    if (!allLines) {
        grid->setShowGrid(false);
        // Without full grid lines each cell draws only a line under it, so rows stay apart but
        // columns do not.
        grid->setStyleSheet("QTableView::item { border-bottom: 1px solid palette(mid); }");
    }
}

}  // namespace

TContestTab::TContestTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("ContestTab");
    // The rules start as one empty row, before the model is built over the vector.
    rules_.assign(1, TRuleRow{});
    Lookups = ReferenceContestLookups();
    BuildControls();
}

void TContestTab::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tstMainPageControl = Make<QTabWidget>(this, "tstMainPageControl");
    tstMainPageControl->setDocumentMode(true);  // tabs drawn as buttons
    layout->addWidget(tstMainPageControl);

    tstRegelnTS = Make<QWidget>(tstMainPageControl, "tstRegelnTS");
    tstMainPageControl->addTab(tstRegelnTS, "Regeln");
    auto* rl = new QVBoxLayout(tstRegelnTS);
    tstRulesStringGrid = Make<QTableView>(tstRegelnTS, "tstRulesStringGrid");
    ruleModel_ = new TRuleTableModel(rules_, this);
    tstRulesStringGrid->setModel(ruleModel_);
    StyleGrid(tstRulesStringGrid, false);
    const int widths[] = {85, 79, 71, 473};
    for (int c = 0; c < kRuleColumns; ++c) tstRulesStringGrid->setColumnWidth(c, widths[c]);
    rl->addWidget(tstRulesStringGrid, 1);
    auto* rb = new QHBoxLayout;
    tstNewRule = Make<QPushButton>(tstRegelnTS, "tstNewRule", "neue Regel");
    tstDeleteRule = Make<QPushButton>(tstRegelnTS, "tstDeleteRule", "Regel l\u00f6schen");
    tstLoadBtn = Make<QPushButton>(tstRegelnTS, "tstLoadBtn", "Regeln laden");
    tstSaveBtn = Make<QPushButton>(tstRegelnTS, "tstSaveBtn", "Regeln speichern");
    tstErgBtn = Make<QPushButton>(tstRegelnTS, "tstErgBtn", ">>> Contest auswerten <<<");
    QFont bold = tstErgBtn->font();
    bold.setBold(true);
    tstErgBtn->setFont(bold);
    for (QPushButton* b : {tstNewRule, tstDeleteRule, tstLoadBtn, tstSaveBtn}) rb->addWidget(b);
    rb->addStretch(1);
    rb->addWidget(tstErgBtn);
    rl->addLayout(rb);

    tstErgTS = Make<QWidget>(tstMainPageControl, "tstErgTS");
    tstMainPageControl->addTab(tstErgTS, "Auswertung");
    auto* el = new QVBoxLayout(tstErgTS);
    tstErgStringGrid = Make<QTableView>(tstErgTS, "tstErgStringGrid");
    ergModel_ = new TErgTableModel(erg_, this);
    tstErgStringGrid->setModel(ergModel_);
    StyleGrid(tstErgStringGrid, true);
    // Mouse releases on the result grid's viewport reach eventFilter, which turns a Ctrl+release
    // into opening a QSO.
    tstErgStringGrid->viewport()->installEventFilter(this);
    el->addWidget(tstErgStringGrid, 1);
    auto* totals = new QHBoxLayout;
    tstPktLabel = Make<QLabel>(tstErgTS, "tstPktLabel", "0");
    tstMltLabel = Make<QLabel>(tstErgTS, "tstMltLabel", "0");
    tstErgLabel = Make<QLabel>(tstErgTS, "tstErgLabel", "0");
    QFont big = tstErgLabel->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() * 2);
    tstErgLabel->setFont(big);
    totals->addWidget(MakeLabel(tstErgTS, "Label17", "Punkte"));
    totals->addWidget(tstPktLabel);
    totals->addSpacing(20);
    totals->addWidget(MakeLabel(tstErgTS, "Label28", "Multis"));
    totals->addWidget(tstMltLabel);
    totals->addSpacing(20);
    auto* scoreCaption = new QVBoxLayout;
    scoreCaption->addWidget(MakeLabel(tstErgTS, "Label30", "Endpunktzahl"));
    scoreCaption->addWidget(MakeLabel(tstErgTS, "Label31", "(Punkte * Multis)"));
    totals->addLayout(scoreCaption);
    totals->addWidget(tstErgLabel);
    totals->addStretch(1);
    tstExcelBtn = Make<QPushButton>(tstErgTS, "tstExcelBtn", "Auswertung nach Excel exportieren");
    totals->addWidget(tstExcelBtn);
    tstCabrilloBtn = Make<QPushButton>(tstErgTS, "tstCabrilloBtn", "Cabrillo ...");
    totals->addWidget(tstCabrilloBtn);
    el->addLayout(totals);

    connect(tstNewRule, &QPushButton::clicked, this, &TContestTab::tstNewRuleClick);
    connect(tstDeleteRule, &QPushButton::clicked, this, &TContestTab::tstDeleteRuleClick);
    connect(tstLoadBtn, &QPushButton::clicked, this, &TContestTab::tstLoadBtnClick);
    connect(tstSaveBtn, &QPushButton::clicked, this, &TContestTab::tstSaveBtnClick);
    connect(tstErgBtn, &QPushButton::clicked, this, &TContestTab::tstErgBtnClick);
    connect(tstExcelBtn, &QPushButton::clicked, this, &TContestTab::tstExcelBtnClick);
    connect(&book_, &TLogbook::OpenLogChanged, this, &TContestTab::OpenLogChanged);
    connect(tstCabrilloBtn, &QPushButton::clicked, this, &TContestTab::tstCabrilloBtnClick);
    // The Cabrillo dialog is run through this function, which reports whether it was accepted; the
    // function can be replaced to run the dialog another way.
    ExecCabrilloDialog = [](TCabrilloDialog& d) { return d.exec() == QDialog::Accepted; };
    TabSheet5Show();
}

void TContestTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system; every other show of the page refreshes the
    // headings and trims the results.
    if (!event->spontaneous()) TabSheet5Show();  // not when the window is only restored
}

bool TContestTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tstErgStringGrid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        tstErgStringGridMouseUp(me->button(), me->modifiers());
    }
    // The release is always passed on, so the view still selects the clicked cell.
    return QWidget::eventFilter(watched, event);
}

// ---- the grids as rows from 1 --------------------------------------------------------------

int TContestTab::RuleRowCount() const { return int(rules_.size()) + 1; }
// Row 0 is the heading row and row n is rules_[n-1]: RuleCell(2, 1) reads column 2 of the first
// rule.
QString TContestTab::RuleCell(int col, int row) const {
    return row == 0 ? ruleModel_->headings.value(col) : rules_[size_t(row - 1)][size_t(col)];
}
void TContestTab::SetRuleCell(int col, int row, const QString& text) {
    // Going through setData emits dataChanged, so the grid shows the new text.
    ruleModel_->setData(ruleModel_->index(row - 1, col), text, Qt::EditRole);
}
int TContestTab::ErgRowCount() const { return erg_.RowCount() + 1; }
QString TContestTab::ErgCell(int col, int row) const {
    return row == 0 ? ergModel_->headings.value(col) : erg_.Cell(row - 1, col);
}

// ---- handlers ------------------------------------------------------------------------------

void TContestTab::TabSheet5Show() {
    // Only the first result row survives, and qsoRows_ is capped at 1 to match it. The headings
    // are set inside the reset, so the view reads them when the reset ends.
    ruleModel_->SetHeadings(RuleHeadings());
    Reset<TErgTableModel> reset(ergModel_);
    erg_.Truncate(1);
    qsoRows_ = std::min(qsoRows_, 1);
    ergModel_->headings = ErgHeadings();
}

void TContestTab::OpenLogChanged() {
    {
        Reset<TErgTableModel> reset(ergModel_);
        // Unlike TabSheet5Show, a new log drops every result row, and the totals go back to 0.
        erg_.Clear();
        qsoRows_ = 0;
    }
    for (QLabel* l : {tstPktLabel, tstMltLabel, tstErgLabel}) l->setText("0");
}

void TContestTab::tstNewRuleClick() {
    ruleModel_->AppendRow();
}

void TContestTab::tstDeleteRuleClick() {
    const QModelIndex current = tstRulesStringGrid->currentIndex();
    // Without a current cell the first rule is removed.
    const int row = current.isValid() ? current.row() : 0;
    ruleModel_->RemoveRow(row);
}

void TContestTab::tstLoadBtnClick() {
    TOpenDialog dlg;
    dlg.Title = tstLoadBtn->text() + "...";
    dlg.Filter = kRuleFilter;
    if (!dlg.Execute()) return;
    // The file is read before the table is emptied: a file that cannot be read leaves the rules.
    const RuleFileContent content = ReadRuleFile(ReadWholeFile(dlg.FileName));
    {
        Reset<TRuleTableModel> reset(ruleModel_);
        rules_ = content.rows;
    }
    // The file's Cabrillo section replaces the current settings; the column warning appears after
    // the rows are loaded.
    Cabrillo = cabrillo::ReadSection(content.sections);
    if (content.tooManyColumns) MessageError(QString::fromLatin1(kTooManyColumnsMessage));
}

void TContestTab::tstSaveBtnClick() {
    TSaveDialog dlg;
    dlg.Title = tstSaveBtn->text() + "...";
    dlg.Filter = kRuleFilter;
    dlg.DefaultExt = "tst";
    if (!dlg.Execute()) return;
    // Without Cabrillo settings the file is one of rules only, as the original writes it.
    WriteFileAtomic(dlg.FileName, BuildRuleFile(rules_, Cabrillo.IsEmpty() ? QByteArray() : cabrillo::BuildSection(Cabrillo)));
}

void TContestTab::tstErgBtnClick() {
    // Without an open log file there is nothing to evaluate, and the page stays as it is.
    if (!book_.LogFile) return;
    {
        WaitCursor wait;
        // Without an ini the evaluation gets a fixed locator.
        const QString own = book_.Ini ? OwnLocator(*book_.Ini) : QStringLiteral("II00AA");
        {
            Reset<TErgTableModel> reset(ergModel_);
            // Counted as the rows fill: after an error the rows read so far still open their QSO.
            EvaluateContest(*book_.LogFile, rules_, own, Lookups, erg_, &qsoRows_);
        }
        // A log without QSOs scores 0.
        const int points = SumErgColumn(erg_, qsoRows_, ecPkt);
        tstPktLabel->setText(IntToStr(points));
        const int multis = SumErgColumn(erg_, qsoRows_, ecMlt);
        tstMltLabel->setText(IntToStr(multis));
        // The final score is MultiplyTotals of the two sums, the "Punkte * Multis" that the
        // captions show.
        tstErgLabel->setText(IntToStr(MultiplyTotals(points, multis)));
    }
    // The results page is shown even when the evaluation found no QSOs.
    tstMainPageControl->setCurrentWidget(tstErgTS);
}

void TContestTab::tstErgStringGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    // Only a release with Ctrl held opens a QSO; other clicks just move the current cell.
    if (!(modifiers & Qt::ControlModifier)) return;
    const QModelIndex current = tstErgStringGrid->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 1;
    // Row n of an evaluation is the n-th QSO of the log: it opens by its position in the file,
    // the "#" column being only its label. A table without QSOs has nothing to open.
    const int n = row <= qsoRows_ ? row : StrToInt(ErgCell(ecNumber, row));
    book_.OpenQso(n, erContest);
}

void TContestTab::tstExcelBtnClick() {
    TErgGridText grid;
    // The exported grid includes the heading row, so it has one row more than erg_.
    grid.rowCount = ErgRowCount();
    grid.colCount = kErgColumns;
    // The grid asks by row, then column, while ErgCell takes the column first.
    grid.cell = [this](int r, int c) { return ErgCell(c, r); };
    ExportContestToExcel(grid);
}

void TContestTab::tstCabrilloBtnClick() {
    if (!book_.LogFile) return;
    // The QSOs and the score of the rules as they stand now.
    tstErgBtnClick();
    cabrillo::TSettings settings = Cabrillo;
    // An empty callsign in the settings is filled from the station's own call in "Allgemein".
    if (settings.callsign.isEmpty() && book_.Ini) settings.callsign = settings::ReadText(*book_.Ini, "Allgemein", "EigenesCall");
    if (settings.exchange == cabrillo::TExchange::RstLocator && settings.sentExchange.isEmpty() && book_.Ini)
        settings.sentExchange = OwnLocator(*book_.Ini);
    // Cabrillo wants the QSO lines in chronological order; the preview shows them so too.
    const std::vector<int> order =
        cabrillo::ChronologicalOrder(qsoRows_, [this](int r) { return QsoOfErgRow(erg_, r); });
    // order holds result-row indexes 0 to qsoRows_-1 sorted by time; the preview and the export
    // both walk it.
    std::vector<TDS> first;
    // With 3 QSOs the preview gets all 3; with 40 it gets only the first 5 in time.
    for (int i = 0; i < qsoRows_ && i < kCabrilloPreviewQsos; ++i) first.push_back(QsoOfErgRow(erg_, order[size_t(i)]));
    TCabrilloDialog dialog(settings, tstErgLabel->text(), kCreatedBy, std::move(first), this);
    if (!ExecCabrilloDialog(dialog)) return;
    // The accepted settings are kept on the tab and written with the rules file on the next save.
    Cabrillo = dialog.Settings();

    TSaveDialog dlg;
    dlg.Title = "Cabrillo ...";
    dlg.Filter = Tr("Cabrillo-Logs (*.log;*.cbr)|*.log;*.cbr|Alle Dateien (*.*)|*.*", "Cabrillo logs (*.log;*.cbr)|*.log;*.cbr|All files (*.*)|*.*");
    // Never a ".log" in the program folder, where it would show as a log: "CALL.cbr" in the
    // folder last used for Cabrillo, or the home folder.
    dlg.DefaultExt = "cbr";
    const QString lastFolder = book_.Ini ? settings::ReadText(*book_.Ini, "Allgemein", "CabrilloPath") : QString();
    dlg.InitialDir = !lastFolder.isEmpty() && QDir(lastFolder).exists() ? lastFolder : QDir::homePath();
    // A slash cannot stand in a file name, so a call "X/P" suggests "X-P.cbr". The call comes from
    // the settings the dialog returned.
    dlg.FileName = QString(Cabrillo.callsign).replace('/', '-') + ".cbr";
    if (!dlg.Execute()) return;
    // A QSO that cannot be written ends the export before the file is replaced.
    TFileReplacement out(dlg.FileName);
    QByteArray buf = cabrillo::BuildHeader(Cabrillo, tstErgLabel->text(), kCreatedBy);
    for (int r : order) {
        buf += cabrillo::BuildQsoLine(Cabrillo, QsoOfErgRow(erg_, r));
        // The text is written in chunks of about 1 MiB (1 << 20 = 1048576 bytes), so a long log is
        // not held whole in memory.
        if (buf.size() >= (1 << 20)) {
            out.Write(buf);
            buf.clear();
        }
    }
    buf += cabrillo::kEndOfLog;
    out.Write(buf);
    out.Commit();
    if (book_.Ini) {
        // The folder of the written file becomes the start folder of the next Cabrillo export.
        book_.Ini->WriteString("Allgemein", "CabrilloPath", QFileInfo(dlg.FileName).absolutePath());
        book_.SaveSettings();
    }
}
