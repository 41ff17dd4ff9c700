#include "SuchePage.h"

#include "DateEdit.h"
#include "LogGrid.h"
#include "LogListModel.h"
#include "Logbook.h"
#include "ReferenceSeams.h"
#include "app/logic/editpage.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace platform;

namespace {
// The hourglass for as long as the search runs, however it ends.
class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

const QStringList kFormatNotes = {
    "Formatvorschriften:", "Datum    dd.mm.yyyy", "Uhrzeit  hh:nn:ss", "Band     immer mit Einheit",
    "         (z.B. 70cm)", "TX Pwr   #W (z.B. 0,5W)"};
}  // namespace

TSuchePage::TSuchePage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("SucheTS");
    BuildControls();
    sCheckBoxClick();
}

void TSuchePage::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* rows = new QGridLayout;
    top->addLayout(rows, 1);
    for (int i = 0; i < kSearchRows; ++i) {
        const QString n = QString::number(i + 1);
        sCheckBox[size_t(i)] = new QCheckBox(this);
        sCheckBox[size_t(i)]->setObjectName("sCheckBox" + n);
        auto* feld = new QComboBox(this);
        feld->setObjectName("sFeldComboBox" + n);
        feld->addItems(SearchFieldNames());
        feld->setCurrentIndex(-1);
        feld->setMaxVisibleItems(kSearchFieldCount);
        sFeldComboBox[size_t(i)] = feld;
        auto* op = new QComboBox(this);
        op->setObjectName("sOperatorComboBox" + n);
        op->addItems(SearchOperatorNames());
        op->setCurrentIndex(-1);
        sOperatorComboBox[size_t(i)] = op;
        sEdit[size_t(i)] = new QLineEdit(this);
        sEdit[size_t(i)]->setObjectName("sEdit" + n);
        sEdit[size_t(i)]->installEventFilter(this);
        rows->addWidget(sCheckBox[size_t(i)], i, 0);
        rows->addWidget(feld, i, 1);
        rows->addWidget(op, i, 2);
        rows->addWidget(sEdit[size_t(i)], i, 3);

        connect(sCheckBox[size_t(i)], &QCheckBox::toggled, this, [this] { sCheckBoxClick(); });
        // Only a choice of the operator runs the restriction: setting an index by program
        // (the typing defaults, the query builder) does not.
        connect(feld, &QComboBox::activated, this, [this] { sOperatorComboBox1Change(); });
        connect(op, &QComboBox::activated, this, [this] { sOperatorComboBox1Change(); });
        connect(sEdit[size_t(i)], &QLineEdit::textChanged, this, [this, i] { sEditChange(i + 1); });
    }
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(2, 1);
    rows->setColumnStretch(3, 2);
    SearchBtn = new QPushButton("Suche starten!", this);
    SearchBtn->setObjectName("SearchBtn");
    rows->addWidget(SearchBtn, kSearchRows, 3, Qt::AlignRight);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    sCheckBox[0]->setChecked(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    Memo1->setPalette(p);
    QFont mono = Memo1->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFamily("monospace");
    Memo1->setFont(mono);
    Memo1->setPlainText(kFormatNotes.join('\n'));
    Memo1->setFixedWidth(220);
    top->addWidget(Memo1);

    results_ = new TLogListModel(this);
    sStringGrid = new TLogGrid("sStringGrid", this);
    sStringGrid->SetLogModel(results_);
    outer->addWidget(sStringGrid, 1);
    connect(sStringGrid, &QAbstractItemView::doubleClicked, this, [this] { sStringGridDblClick(); });
    connect(sStringGrid, &TLogGrid::MouseUp, this, &TSuchePage::sStringGridMouseUp);
    connect(&book_, &TLogbook::OpenLogChanged, this, &TSuchePage::OpenLogChanged);
}

// ---- rows ------------------------------------------------------------------------------------

SearchQuery TSuchePage::Query() const {
    SearchQuery q;
    for (int i = 0; i < kSearchRows; ++i) {
        SearchCondition& r = q.rows[size_t(i)];
        r.checked = sCheckBox[size_t(i)]->isChecked();
        r.field = sFeldComboBox[size_t(i)]->currentIndex();
        r.op = sOperatorComboBox[size_t(i)]->currentIndex();
        r.value = sEdit[size_t(i)]->text();
    }
    return q;
}

void TSuchePage::sCheckBoxClick() {
    bool any = false;
    for (int i = 0; i < kSearchRows; ++i) {
        const bool on = sCheckBox[size_t(i)]->isChecked();
        sFeldComboBox[size_t(i)]->setEnabled(on);
        sOperatorComboBox[size_t(i)]->setEnabled(on);
        sEdit[size_t(i)]->setEnabled(on);
        any = any || on;
    }
    SearchBtn->setEnabled(any);
}

void TSuchePage::sOperatorComboBox1Change() {
    SearchQuery q = Query();
    if (!ApplyOperatorRestriction(q)) return;
    for (int i = 0; i < kSearchRows; ++i) sFeldComboBox[size_t(i)]->setCurrentIndex(q.rows[size_t(i)].field);
}

void TSuchePage::sEditChange(int row) {
    SearchCondition c = Query().Row(row);
    if (!ApplyTypingDefaults(c)) return;
    sFeldComboBox[size_t(row - 1)]->setCurrentIndex(c.field);
    sOperatorComboBox[size_t(row - 1)]->setCurrentIndex(c.op);
}

bool TSuchePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched))
        return sEdit1KeyPress(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool TSuchePage::sEdit1KeyPress(QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    SearchBtnClick();
    return true;
}

// ---- the search ------------------------------------------------------------------------------

void TSuchePage::SearchBtnClick() {
    // A typed date that does not exist stops the search with its message; the last result
    // stays and the value waits for its correction.
    if (const int n = UnreadableDateRow(Query())) {
        QLineEdit* value = sEdit[size_t(n - 1)];
        value->setFocus();
        value->selectAll();  // the corrected date replaces it
        throw EConvertError(RefusedDateText(value->text()));
    }
    HourGlass hourGlass;
    hitRecords_.clear();
    hitsCache_.clear();
    hitsCacheValid_ = false;
    for (int c = 0; c < kTdsFields; ++c) sStringGrid->SetColWidth(c, book_.ListeStringGrid->ColWidth(c));
    if (!book_.LogFile) {
        results_->Clear();
        return;
    }
    const SearchQuery query = Query();
    const DxccNameLookup dxcc = ReferenceLookups().DxccLookupName;
    // The hits found before a file error stay in the grid; the error goes on to the error box.
    // Room for every QSO being a hit: what is not used is given back after the refill.
    const qint64 size = QFileInfo(book_.LogFile->FileName()).size();
    hitRecords_.reserve(size_t(size / 64));
    // The search reads the file; while the lists' rows mirror it, a hit shares its row's line
    // (copied before the rows change) instead of holding a copy of it.
    const TLogListModel* rows = book_.Session.RowsCurrent() ? book_.Session.Rows() : nullptr;
    results_->Refill(size, [&] {
        SearchLog(*book_.LogFile, query, dxcc, [&](const SearchHit& hit, std::string_view line) {
            // The hit's line as the file holds it: the list cuts and decodes its cells as drawn.
            if (rows && hit.recordNo <= rows->RecordCount() && rows->Line(hit.recordNo) == line)
                results_->AddRowOf(*rows, hit.recordNo);
            else
                results_->AddLine(line.data(), qsizetype(line.size()));
            hitRecords_.push_back(hit.recordNo);
        });
    });
    if (hitRecords_.capacity() > 2 * hitRecords_.size() + 1024) hitRecords_.shrink_to_fit();
}

const std::vector<SearchHit>& TSuchePage::Hits() const {
    if (!hitsCacheValid_) {
        hitsCache_.clear();
        hitsCache_.reserve(hitRecords_.size());
        for (size_t i = 0; i < hitRecords_.size(); ++i)
            hitsCache_.push_back(SearchHit{hitRecords_[i], results_->Record(int(i) + 1)});
        hitsCacheValid_ = true;
    }
    return hitsCache_;
}

void TSuchePage::OpenLogChanged() {
    hitRecords_.clear();
    hitsCache_.clear();
    hitsCacheValid_ = true;
    results_->Clear();
}

// ---- opening a hit ---------------------------------------------------------------------------

void TSuchePage::sStringGridDblClick() {
    const int row = sStringGrid->Row();
    // A hit opens by its position in the file; the grid's "#" column is only its label. A grid
    // without hits has nothing to open: its empty cell is no number.
    const int n = row >= 1 && row <= int(hitRecords_.size()) ? hitRecords_[size_t(row - 1)]
                                                              : StrToInt(sStringGrid->Cells(0, row));
    book_.OpenQso(n, erSearch);
}

void TSuchePage::sStringGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, int) {
    if (modifiers & Qt::ControlModifier) sStringGridDblClick();
}

// ---- the query builder -----------------------------------------------------------------------

void TSuchePage::SetQuery(const SearchQuery& query) {
    for (int i = 0; i < kSearchRows; ++i) {
        const SearchCondition& r = query.rows[size_t(i)];
        sCheckBox[size_t(i)]->setChecked(r.checked);
        // The value first: its typing defaults fill only empty selections, which the
        // caller's field and operator then set as given.
        sEdit[size_t(i)]->setText(r.value);
        sFeldComboBox[size_t(i)]->setCurrentIndex(r.field);
        sOperatorComboBox[size_t(i)]->setCurrentIndex(r.op);
    }
    sCheckBoxClick();
}

bool TSuchePage::Run() {
    if (!SearchBtn->isEnabled()) return false;
    SearchBtnClick();
    return true;
}

void TSuchePage::ShowPage() {
    book_.MainPageControl->setCurrentWidget(this);
    book_.SetHistory();
}
