/*
 * Builds the locator tab into a given page and runs it. The start button collects the open log's
 * squares under the filter into the logbook's LocatorList, then builds LocatorTable around the own
 * square. Two table models report only the containers' sizes, and a delegate paints each cell
 * straight from them. Saving and printing render both containers as HTML in the code page. A Ctrl
 * release on either grid's viewport, caught by the event filter, searches for that cell's square,
 * and opening another log empties both containers.
 */
#include "LocatorTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "SettingsKeys.h"
#include "app/language/UiText.h"
#include "logfile/vru.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/opendialog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace platform;

// The cells of a TTabellenFelder as a grid's rows and columns; the grid draws them itself.
class TTabellenModel : public QAbstractTableModel {
public:
    TTabellenModel(const TTabellenFelder* data, QObject* parent) : QAbstractTableModel(parent), data_(data) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // Columns are the outer vector and each inner vector holds one column's cells, so the rows
        // are counted from the first column; a container with no columns gives 0 rows.
        return parent.isValid() || data_->empty() ? 0 : int((*data_)[0].size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(data_->size()); }
    // No roles are served: the delegate paints every cell from the container itself, so the model
    // only has to report its size.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The model holds nothing of its own; the reset makes the view ask again for both counts and
    // repaint after the logbook's container was assigned.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    // Points at a container inside the logbook; assigning to that container keeps this address
    // valid.
    const TTabellenFelder* data_;
};

namespace {

// Hands the drawing of every cell to the tab's handler.
class TDrawCellDelegate : public QStyledItemDelegate {
public:
    TDrawCellDelegate(TLocatorTab* tab, QTableView* grid) : QStyledItemDelegate(grid), tab_(tab), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option's rect is passed on, but the handler centres the text by the grid's default
        // section size.
        tab_->locListeDrawGridDrawCell(grid_, painter, index.column(), index.row(), option.rect);
    }

private:
    TLocatorTab* tab_;
    QTableView* grid_;
};

// The low byte is red, then green, then blue: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor ColourOf(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The cells are fixed at colWidth by colHeight without headers, so the default section size the
// handler centres by is each cell's size. The base colour takes the button colour so that area
// outside the cells matches the page.
QTableView* DrawGrid(QWidget* page, const char* name, int colWidth, int rowHeight, bool lines) {
    auto* g = Make<QTableView>(page, name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultSectionSize(colWidth);
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setShowGrid(lines);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette p = g->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    g->setPalette(p);
    FillPage(page, g);
    return g;
}

}  // namespace

TLocatorTab::TLocatorTab(TLogbook& book, QWidget* page) : QObject(page), book_(book) {
    setObjectName("LocatorTab");
    TEvalTabHead head = BuildEvalTabHead(page, "loc", {"Label19", "Label20", "Label21", "Label24", "Label25", "Label26"},
                                         "Alle Locator aus den OSOs auf den B\u00e4ndern", "locAuswertenBtn");
    QVBoxLayout* outer = head.Outer;
    QHBoxLayout* top = head.Top;
    Filter = head.Filter;
    locAuswertenBtn = head.StartBtn;
    auto* legend = new QVBoxLayout;
    top->addLayout(legend);
    legend->addWidget(LegendSwatch(page, "Label67", "eigener Locator", ColourOf(kLocBlue)));
    legend->addWidget(LegendSwatch(page, "Label99", "gearbeitet", ColourOf(kLocGreen)));
    legend->addWidget(LegendSwatch(page, "Label100", "gearbeitet und best\u00e4tigt", ColourOf(kLocRed)));
    legend->addStretch(1);

    locResultLabel = LegendLabel(page, "locResultLabel", kEvalResultStart, QColor(128, 0, 0));
    outer->addWidget(locResultLabel);

    locPageControl = Make<QTabWidget>(page, "locPageControl");
    locPageControl->setDocumentMode(true);
    locListeTS = Make<QWidget>(locPageControl, "locListeTS");
    locTabelleTS = Make<QWidget>(locPageControl, "locTabelleTS");
    locSpeichernDruckenTS = Make<QWidget>(locPageControl, "locSpeichernDruckenTS");
    locPageControl->addTab(locListeTS, "Liste");
    locPageControl->addTab(locTabelleTS, "Tabelle");
    locPageControl->addTab(locSpeichernDruckenTS, "Speichern / Drucken");
    outer->addWidget(locPageControl, 1);

    locListeDrawGrid = DrawGrid(locListeTS, "locListeDrawGrid", 200, 18, false);
    locTabelleDrawGrid = DrawGrid(locTabelleTS, "locTabelleDrawGrid", 30, 30, true);
    QFont small = locTabelleDrawGrid->font();  // four characters fit a cell of 30 pixels
    small.setPointSize(7);
    locTabelleDrawGrid->setFont(small);
    // The models read the logbook's containers directly, so each later assignment to LocatorList
    // or LocatorTable needs a Reset before it shows.
    listModel_ = new TTabellenModel(&book_.LocatorList, this);
    tableModel_ = new TTabellenModel(&book_.LocatorTable, this);
    locListeDrawGrid->setModel(listModel_);
    locTabelleDrawGrid->setModel(tableModel_);
    for (QTableView* g : {locListeDrawGrid, locTabelleDrawGrid}) {
        g->setItemDelegate(new TDrawCellDelegate(this, g));
        // The filter on each viewport catches mouse releases for the Ctrl+click search.
        g->viewport()->installEventFilter(this);
    }

    auto* save = new QGridLayout(locSpeichernDruckenTS);
    locSpeichernBtn = Make<QPushButton>(locSpeichernDruckenTS, "locSpeichernBtn", "Speichern");
    locDruckenBtn = Make<QPushButton>(locSpeichernDruckenTS, "locDruckenBtn", "Drucken");
    locExportListe = Make<QCheckBox>(locSpeichernDruckenTS, "locExportListe", "Liste");
    locExportTabelle = Make<QCheckBox>(locSpeichernDruckenTS, "locExportTabelle", "Tabelle");
    locExportListe->setChecked(true);
    locExportTabelle->setChecked(true);
    QLabel* saveNote = MakeLabel(locSpeichernDruckenTS, "Label70",
                                 "'Speichern' speichert die Daten im HTML-Format, so dass jeder Browser sie \u00f6ffnen kann.");
    QLabel* printNote = MakeLabel(locSpeichernDruckenTS, "Label65",
                                  "'Drucken' exportiert die Daten in eine tempor\u00e4re HTML-Datei, \u00f6ffnet diese automatisch "
                                  "und startet das Drucken in ihrem Standardbrowser.");
    saveNote->setWordWrap(true);
    printNote->setWordWrap(true);
    save->addWidget(locExportListe, 0, 0);
    save->addWidget(locExportTabelle, 1, 0);
    save->addWidget(locSpeichernBtn, 2, 0);
    save->addWidget(saveNote, 2, 1);
    save->addWidget(locDruckenBtn, 3, 0);
    save->addWidget(printNote, 3, 1);
    save->setColumnStretch(1, 1);
    save->setRowStretch(4, 1);

    connect(locAuswertenBtn, &QPushButton::clicked, this, [this] { locAuswertenBtnClick(); });
    connect(locSpeichernBtn, &QPushButton::clicked, this, [this] { locSpeichernBtnClick(); });
    connect(locDruckenBtn, &QPushButton::clicked, this, [this] { locDruckenBtnClick(); });
    connect(&book_, &TLogbook::OpenLogChanged, this, &TLocatorTab::OpenLogChanged);
}

void TLocatorTab::OpenLogChanged() {
    // Both containers go back to one empty cell, the grids shrink with them, and the result line
    // returns to its starting text.
    book_.LocatorList = OneEmptyCell();
    book_.LocatorTable = OneEmptyCell();
    ShowResult();
    locResultLabel->setText(kEvalResultStart);
}

const TTabellenFelder& TLocatorTab::DataOf(const QTableView* grid) const {
    // Any grid not named locTabelleDrawGrid is treated as the list, so the table grid's name must
    // stay as set in the constructor.
    return grid->objectName() == QLatin1String("locTabelleDrawGrid") ? book_.LocatorTable : book_.LocatorList;
}

void TLocatorTab::ShowResult() {
    listModel_->Reset();
    tableModel_->Reset();
}

void TLocatorTab::locAuswertenBtnClick() {
    TEvalHourGlass hourGlass;
    // Emptied first, so a run without a log, a failed run or an empty run never leaves the
    // previous squares in the grids.
    book_.LocatorList = OneEmptyCell();
    book_.LocatorTable = OneEmptyCell();
    ShowResult();
    // Without an open log only the grids are emptied; the result line keeps its text.
    if (!book_.LogFile) return;
    TTabellenFelder list;
    try {
        LocatorCollect(*book_.LogFile, Filter.Value(), list);
    } catch (...) {
        ShowResult();  // one empty cell each, the result line as it was
        throw;
    }
    // Counted before the list is moved into the logbook.
    const LocatorCounts n = CountLocators(list);
    // An empty first column means no square passed the filter. The result line then shows 0 worked
    // and 0 confirmed, and the table stays at one empty cell.
    if (list[0].empty()) {
        locResultLabel->setText(EvalResultLine(UiText()[55], 0, UiText()[57], 0, UiText()[56]));
        return;
    }
    book_.LocatorList = std::move(list);
    listModel_->Reset();

    // Without an ini the own square falls back to II00AA.
    const QString own = book_.Ini ? settings::ReadText(*book_.Ini, "Allgemein", "EigenerLocator") : QString("II00AA");
    TTabellenFelder table;
    // The callback turns each square that LocatorBuildTable reports into one message.
    const bool numbered = LocatorBuildTable(book_.LocatorList, own, table, [](const QString& square) {
        ShowMessage(UiText()[62] + square + UiText()[63]);
    });
    // When the table cannot be built around the own square, the list stays on screen. The table
    // remains one empty cell, and the result line keeps its earlier text.
    if (!numbered) {
        ShowMessage(UiText()[60] + own + UiText()[61]);
        return;
    }
    book_.LocatorTable = std::move(table);
    tableModel_->Reset();
    locResultLabel->setText(EvalResultLine(UiText()[55], n.worked, UiText()[57], n.confirmed, UiText()[56]));
}

void TLocatorTab::locListeDrawGridDrawCell(QTableView* sender, QPainter* painter, int col, int row, const QRect& rect) {
    const TTabellenFelder& data = DataOf(sender);
    // Cells outside the data draw nothing, which covers a column holding fewer cells than the
    // first one, which sets the row count.
    if (col < 0 || size_t(col) >= data.size() || row < 0 || size_t(row) >= data[size_t(col)].size()) return;
    const TTabellenZelle& cell = data[size_t(col)][size_t(row)];
    // Cells marked kLocNoColour take the window colour; the others take their stored colour,
    // decoded as in ColourOf.
    painter->fillRect(rect, cell.Colour == kLocNoColour ? sender->palette().color(QPalette::Window) : ColourOf(cell.Colour));
    painter->setPen(Qt::black);
    const QFontMetrics fm(sender->font());
    const int w = sender->horizontalHeader()->defaultSectionSize(), h = sender->verticalHeader()->defaultSectionSize();
    // Centred in the default cell size, halves rounded to even as the platform's Round does.
    const int left = rect.left() + int(std::nearbyint((w - fm.horizontalAdvance(cell.Text)) / 2.0));
    const int top = rect.top() + int(std::nearbyint((h - fm.height()) / 2.0));
    // drawText places text by its baseline, so the ascent is added to the top of the centred line
    // box.
    painter->drawText(QPoint(left, top + fm.ascent()), cell.Text);
}

void TLocatorTab::locListeDrawGridMouseUp(QTableView* sender, Qt::KeyboardModifiers modifiers, const QPoint& pos) {
    // Plain clicks do nothing; only a release with Ctrl held starts a search.
    if (!(modifiers & Qt::ControlModifier)) return;
    const QModelIndex at = sender->indexAt(pos);
    if (!at.isValid()) return;
    const TTabellenFelder& data = DataOf(sender);
    const TTabellenZelle cell = data[size_t(at.column())][size_t(at.row())];
    // Red squares, worked and confirmed, are searched with an added QSL-in condition; squares of
    // any other colour are searched by the square alone.
    RunSearchFor(book_, cell.Colour == kLocRed
                            ? SearchQuery::Of({Cond(sfLocator, soContains, cell.Text), Cond(sfQslIn, soNotEquals)})
                            : SearchQuery::Of({Cond(sfLocator, soContains, cell.Text)}));
}

// The two export boxes decide which parts go in; the own call comes from the ini, or "[Call]"
// without one.
QString TLocatorTab::ReportHtml(bool print) const {
    LocatorReport r;
    r.liste = locExportListe->isChecked();
    r.tabelle = locExportTabelle->isChecked();
    r.print = print;
    r.titleOpening = UiText()[46];
    r.ownCall = book_.Ini ? book_.Ini->ReadString("Allgemein", "EigenesCall", "[Call]") : QString("[Call]");
    return LocatorReportHtml(book_.LocatorList, book_.LocatorTable, r);
}

// The HTML is converted to the code page by ToAnsi and then written with WriteFileAtomic.
void TLocatorTab::WriteReport(const QString& path, bool print) const { WriteFileAtomic(path, ToAnsi(ReportHtml(print))); }

void TLocatorTab::locSpeichernBtnClick() {
    TSaveDialog dialog;
    dialog.Title = UiText()[44];
    dialog.Filter = UiText()[45];
    // The dialog proposes locator.htm in the program's folder.
    dialog.FileName = GetAppPath() + "locator.htm";
    if (!dialog.Execute()) return;
    WriteReport(dialog.FileName, false);
}

void TLocatorTab::locDruckenBtnClick() {
    // Every print writes this one file in the program's folder, replacing the last. The page is
    // written with print set and then opened through ShellOpen.
    const QString path = GetAppPath() + "~$print.htm";
    WriteReport(path, true);
    ShellOpen(path);
}

bool TLocatorTab::eventFilter(QObject* watched, QEvent* event) {
    // A release on either viewport reaches the handler with its grid as sender; returning false
    // lets the view handle the event as usual.
    if (event->type() == QEvent::MouseButtonRelease)
        for (QTableView* g : {locListeDrawGrid, locTabelleDrawGrid})
            if (watched == g->viewport()) {
                auto* me = static_cast<QMouseEvent*>(event);
                locListeDrawGridMouseUp(g, me->modifiers(), me->position().toPoint());
            }
    return false;
}
