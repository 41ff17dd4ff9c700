#include "QslTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "CheckDatePicker.h"
#include "DateEdit.h"
#include "LogListModel.h"
#include "QslCardList.h"
#include "SettingsKeys.h"
#include "StringGrid.h"
#include "app/language/UiText.h"
#include "app/logic/editpage.h"
#include "app/logic/entrymask.h"
#include "app/logic/qslcards.h"
#include "app/logic/search.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

namespace {
QString Today() { return FormatDateTime("dd.mm.yyyy", Date()); }

// Record n of the open log; the platform's error when the log has no such record.
TDS ReadRecord(TLogFile& log, int n) {
    TDS ds;
    if (!log.ReadAt(ds, n)) throw EInOutError(QString("Log-Datei \"%1\": kein QSO Nummer %2").arg(log.FileName()).arg(n));
    return ds;
}
}  // namespace

TQslTab::TQslTab(TLogbook& book, QWidget* tabPage) : QWidget(tabPage), book_(book) {
    setObjectName("QslPanel");
    auto* pageLayout = new QVBoxLayout(tabPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);
    auto* outer = new QVBoxLayout(this);

    QslOutGroupBox = Make<QGroupBox>(this, "QslOutGroupBox", "QSL out");
    auto* out = new QGridLayout(QslOutGroupBox);
    Label92 = MakeLabel(QslOutGroupBox, "Label92",
                        "Folgende QSL-Karten m\u00fcssen noch geschrieben werden. (Doppelclick oder [ENTER] um das QSL out "
                        "Feld auf das aktuelle Datum zu setzen)");
    Label92->setWordWrap(true);
    qslCreateListBtn = Make<QPushButton>(QslOutGroupBox, "qslCreateListBtn", "Liste erstellen");
    qslStringGrid = new TQslCardGrid("qslStringGrid", QslOutGroupBox);
    qslStringGrid->setFocusPolicy(Qt::ClickFocus);
    out->addWidget(Label92, 0, 0);
    out->addWidget(qslCreateListBtn, 0, 1, Qt::AlignTop);
    out->addWidget(qslStringGrid, 1, 0, 1, 2);
    outer->addWidget(QslOutGroupBox, 3);

    QslInGroupBox = Make<QGroupBox>(this, "QslInGroupBox", "QSL in");
    auto* inBox = new QVBoxLayout(QslInGroupBox);
    auto* in = new QGridLayout;
    inBox->addLayout(in);
    qslCallEdit = Make<QLineEdit>(QslInGroupBox, "qslCallEdit");
    qslDateEdit = Make<QLineEdit>(QslInGroupBox, "qslDateEdit");
    qslUtcEdit = Make<QLineEdit>(QslInGroupBox, "qslUtcEdit");
    qslInDatePicker = Make<TDateEdit>(QslInGroupBox, "qslInDatePicker");
    qslInDatePicker->setDisplayFormat("dd.MM.yyyy");
    qslInDatePicker->setDate(ToQDate(Date()));
    qslInBtn = Make<QPushButton>(QslInGroupBox, "qslInBtn", "QSO suchen");
    int col = 0;
    // The labels take no line of the language file: names of their own, apart from the
    // evaluation tabs' legend labels that do.
    for (auto [name, caption, w] : {std::tuple{"qslCallLabel", "Call", (QWidget*)qslCallEdit},
                                    {"qslDateLabel", "Date", qslDateEdit}, {"qslUtcLabel", "UTC", qslUtcEdit},
                                    {"qslInDateLabel", "QSL in", qslInDatePicker}}) {
        in->addWidget(MakeLabel(QslInGroupBox, name, caption), 0, col);
        in->addWidget(w, 1, col++);
    }
    in->addWidget(qslInBtn, 1, col);
    in->setColumnStretch(col + 1, 1);
    qslSearchPanel = Make<QWidget>(QslInGroupBox, "qslSearchPanel");
    auto* sp = new QVBoxLayout(qslSearchPanel);
    sp->setContentsMargins(0, 0, 0, 0);
    qslSearchStringGrid = new TStringGrid("qslSearchStringGrid", 6, qslSearchPanel);
    qslSearchStringGrid->setFocusPolicy(Qt::ClickFocus);
    sp->addWidget(qslSearchStringGrid);
    qslSearchPanel->hide();
    // The hits take the room below the fields; while they are hidden the room stays empty
    // below, and the labels stay on their fields.
    inBox->addWidget(qslSearchPanel, 1);
    inBox->addStretch();
    outer->addWidget(QslInGroupBox, 2);

    connect(qslCreateListBtn, &QPushButton::clicked, this, [this] { qslCreateListBtnClick(); });
    connect(qslStringGrid, &QAbstractItemView::doubleClicked, this, [this] { qslStringGridDblClick(); });
    connect(qslInBtn, &QPushButton::clicked, this, [this] { qslInBtnClick(); });
    connect(qslSearchStringGrid, &QAbstractItemView::doubleClicked, this, [this] { qslSearchStringGridDblClick(); });
    qslStringGrid->installEventFilter(this);
    connect(&book_, &TLogbook::OpenLogChanged, this, &TQslTab::OpenLogChanged);
}

void TQslTab::OpenLogChanged() {
    qslStringGrid->Cards()->Clear();
    searchHits_.clear();
    qslSearchStringGrid->SetRowCount(1);  // the headings only, as before the first search
    qslSearchPanel->hide();
}

bool TQslTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qslStringGrid && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) return qslStringGridKeyPress(QChar(13));
        if (ke->text().size() == 1) return qslStringGridKeyPress(ke->text()[0]);
    }
    return QWidget::eventFilter(watched, event);
}

void TQslTab::qslCreateListBtnClick() {
    TQslCardModel& cards = *qslStringGrid->Cards();
    cards.Clear();
    book_.ListeNeuFuellen();
    if (!book_.LogFile) return;
    // The lists were just read from the log: their rows are its lines, read once, and the cards
    // share their bytes.
    const TLogListModel& rows = *book_.LogRows;
    const std::vector<int> positions = kivo::QslCardPositions(settings::ReadQslCardOptions(*book_.Ini), rows.RecordCount(),
                                                              [&rows](int n) { return rows.Line(n); });
    // Each card keeps its record's position: the "#" is only a label.
    cards.Refill([&] {
        cards.Reserve(positions.size());
        for (const int position : positions) cards.AddCardOfRow(rows, position);
    });
}

void TQslTab::ToggleSelected(bool noQsl) {
    TQslCardGrid& g = *qslStringGrid;
    const int row = g.Row();
    // A row without a card has nothing to mark: its empty cell is no number.
    const int n = g.Cards()->Position(row) > 0 ? g.Cards()->Position(row) : StrToInt(g.Cells(0, row));
    if (!book_.LogFile) throw EInOutError("Keine Log-Datei ge\u00f6ffnet");
    TDS ds = ReadRecord(*book_.LogFile, n);
    if (noQsl) ds[dsComments] = kivo::ToggleNoQsl(ds[dsComments]);
    else ds[dsQslOut] = ds[dsQslOut].isEmpty() ? Today() : QString();
    book_.Session.Replace(n, ds);
    if (noQsl) g.Cards()->SetField(row, dsComments, ds[dsComments]);
    else g.Cards()->SetField(row, dsQslOut, ds[dsQslOut]);
    if (row < g.RowCount() - 1) g.SetRow(row + 1);
}

void TQslTab::qslStringGridDblClick() { ToggleSelected(false); }

bool TQslTab::qslStringGridKeyPress(QChar key) {
    if (key == QChar(13)) {
        ToggleSelected(false);
        return true;
    }
    if (key == 'n') {
        ToggleSelected(true);
        return true;
    }
    return false;
}

void TQslTab::OpenForCard(int n) {
    book_.OpenQso(n, erQslIn);
    emit QslInArrived(FromQDate(qslInDatePicker->date()));
}

void TQslTab::qslInBtnClick() {
    TypedDate(qslInDatePicker);  // the day of arrival as typed; one that does not exist stops here
    qslCallEdit->setText(kivo::TrimCall(qslCallEdit->text()));  // as the call is searched and stored
    SearchQueryBuilder& search = *book_.QueryBuilder;
    // Each step sets its own row: a date or time that does not read stops the entry with the
    // rows set before it, and the later rows keep what they held.
    SearchQuery q = search.Query();
    if (!qslCallEdit->text().isEmpty()) q.Row(1) = SearchCondition{true, sfCall, soContains, qslCallEdit->text().toUpper()};
    else q.Row(1).checked = false;
    search.SetQuery(q);
    if (qslDateEdit->text().size() < 4) {
        q.Row(2).checked = false;
    } else {
        const QString text = kivo::ExpandCardDate(qslDateEdit->text(), CurrentYear());
        qslDateEdit->setText(FormatDateTime("dd.mm.yyyy", StrToDate(text)));
        q.Row(2) = SearchCondition{true, sfDate, soEquals, qslDateEdit->text()};
    }
    search.SetQuery(q);
    if (qslUtcEdit->text().size() < 2) {
        q.Row(3).checked = false;
    } else {
        const QString text = kivo::ExpandCardTime(qslUtcEdit->text());
        qslUtcEdit->setText(FormatDateTime("hh:nn:ss", StrToTime(text)));
        q.Row(3) = SearchCondition{true, sfUtc, soEquals, qslUtcEdit->text()};
    }
    q.Row(4).checked = false;
    q.Row(5).checked = false;
    search.SetQuery(q);
    qslSearchPanel->hide();
    if (!q.AnyChecked()) {
        MessageError(UiText()[52]);
        return;
    }
    search.Run();
    const std::vector<SearchHit>& hits = search.Hits();
    if (hits.size() == 1) {
        OpenForCard(hits[0].recordNo);
    } else if (hits.empty()) {
        if (!qslCallEdit->text().isEmpty() && !qslDateEdit->text().isEmpty() && !qslUtcEdit->text().isEmpty()) {
            if (MessageQuestion(UiText()[53])) {
                // The QSO after the log's last: its number follows the last record's.
                TDS ds;
                ds[dsCall] = qslCallEdit->text().toUpper();
                ds[dsDate] = qslDateEdit->text();
                ds[dsUtc] = qslUtcEdit->text();
                ds[dsQslIn] = FormatDateTime("dd.mm.yyyy", FromQDate(qslInDatePicker->date()));
                const int n = book_.Session.AppendAfterLast(ds);
                book_.OpenQso(n, erQslIn);
            }
        } else {
            MessageInformation(UiText()[54]);
            return;
        }
    } else {
        qslSearchPanel->show();
        searchHits_.clear();
        for (const SearchHit& hit : hits) searchHits_.push_back(hit.recordNo);
        TStringGrid& g = *qslSearchStringGrid;
        g.SetRowCount(int(hits.size()) + 1);
        for (int c = 0; c < 6; ++c) g.SetCells(c, 0, SearchResultHeadings()[c]);
        for (size_t r = 0; r < hits.size(); ++r) {
            const TDS& ds = hits[r].record;
            const int fields[] = {dsNr, dsDate, dsUtc, dsBand, dsMode, dsCall};
            for (int c = 0; c < 6; ++c) g.SetCells(c, int(r) + 1, ds[fields[c]]);
        }
    }
    qslCallEdit->clear();
    qslDateEdit->clear();
    qslUtcEdit->clear();
}

void TQslTab::qslSearchStringGridDblClick() {
    const TStringGrid& g = *qslSearchStringGrid;
    const int row = g.Row();
    // A hit opens by its position in the file, as on the search page; the "#" is only a label.
    OpenForCard(row >= 1 && row <= int(searchHits_.size()) ? searchHits_[size_t(row - 1)] : StrToInt(g.Cells(0, row)));
}
