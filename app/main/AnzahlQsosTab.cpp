/*
 * Builds the "Anzahl QSOs" tab inside the page it is given. The tab holds a five-entry tab bar
 * that picks the view, a bold info label, and a grid with bands across, modes down, and a total
 * column and row. The counts are redone whenever that page gets a Show event, and opening another
 * log only empties them. ShowStats writes the headings and then AnzahlQsosTabControlChange fills
 * the cells for the current view. Hovering in the percentage view draws a pie into a floating
 * panel. Ctrl+click on a cell runs a search for the QSOs behind it.
 */
#include "AnzahlQsosTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "StringGrid.h"
#include "app/language/UiText.h"
#include "app/logic/search.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

using kivo::StatView;

namespace {
// The corner cell's text. Any click whose column or row heading equals it is ignored, which covers
// the whole heading row and column.
constexpr const char* kCorner = "Mode / Band";

// A 13x13 legend swatch for the pie panel. Its colours match the brushes ShowAnzahlQsos paints
// with: red for all QSOs, yellow for sent, dark green for received.
QLabel* Square(QWidget* parent, const char* name, const QColor& c, int x, int y) {
    auto* s = MakeLabel(parent, name, QString());
    s->setGeometry(x, y, 13, 13);
    s->setStyleSheet(QString("background: %1; border: 1px solid black;").arg(c.name()));
    return s;
}
}  // namespace

// The tab puts itself into tabPage through a new margin-free layout on that page. The event filter
// on the page drives the recounting.
TAnzahlQsosTab::TAnzahlQsosTab(TLogbook& book, QWidget* tabPage) : QWidget(tabPage), book_(book), tabPage_(tabPage) {
    setObjectName("AnzahlQsosPanelHost");
    auto* pageLayout = new QVBoxLayout(tabPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);
    auto* v = new QVBoxLayout(this);
    AnzahlQsosTabControl = Make<QTabBar>(this, "AnzahlQsosTabControl");
    AnzahlQsosTabControl->setShape(QTabBar::RoundedNorth);
    AnzahlQsosTabControl->setDrawBase(false);
    // The tab order is the StatView index: 0 overview, 1 percent, 2 all QSOs, 3 sent, 4 received.
    // kInfo and the QSL conditions in the click handler rely on this order.
    for (const char* t : {"\u00dcbersicht", "\u00dcbersicht %", "alle QSOs", "gesendete QSLs", "empfangene QSLs"})
        AnzahlQsosTabControl->addTab(QString::fromUtf8(t));
    AnzahlQsosInfoLabel = MakeLabel(this, "AnzahlQsosInfoLabel", QString());
    AnzahlQsosInfoLabel->setAlignment(Qt::AlignCenter);
    QFont bold = AnzahlQsosInfoLabel->font();
    bold.setBold(true);
    AnzahlQsosInfoLabel->setFont(bold);
    AnzahlQsosStringGrid = new TStringGrid("AnzahlQsosStringGrid", 2, this);
    TStringGrid& g = *AnzahlQsosStringGrid;
    g.SetFixedCols(1);
    g.setSelectionBehavior(QAbstractItemView::SelectItems);
    g.horizontalHeader()->setDefaultSectionSize(80);
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needed so MouseMove arrives without a button held; the pie follows the pointer by it.
    g.setMouseTracking(true);
    g.setFocusPolicy(Qt::ClickFocus);
    v->addWidget(AnzahlQsosTabControl, 0, Qt::AlignLeft);
    v->addWidget(AnzahlQsosInfoLabel);
    v->addWidget(AnzahlQsosStringGrid, 1);

    // The panel is a free child of this tab, outside the layout, placed by ShowAnzahlQsos. It
    // takes the tooltip background colour and stays hidden until the pointer is over a data cell
    // in the percentage view.
    AnzahlQsosPanel = Make<QFrame>(this, "AnzahlQsosPanel");
    AnzahlQsosPanel->setGeometry(0, 0, 233, 116);
    AnzahlQsosPanel->setAutoFillBackground(true);
    QPalette tip = AnzahlQsosPanel->palette();
    tip.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    AnzahlQsosPanel->setPalette(tip);
    AnzahlQsosPanel->setFrameShape(QFrame::Box);
    AnzahlQsosImage = MakeLabel(AnzahlQsosPanel, "AnzahlQsosImage", QString());
    AnzahlQsosImage->setGeometry(8, 8, 100, 100);
    Square(AnzahlQsosPanel, "AnzahlQsosAllShape", Qt::red, 116, 20);
    Square(AnzahlQsosPanel, "AnzahlQsosOutShape", Qt::yellow, 116, 50);
    Square(AnzahlQsosPanel, "AnzahlQsosInShape", QColor(0, 0x80, 0), 116, 80);
    AnzahlQsosAllLabel = MakeLabel(AnzahlQsosPanel, "AnzahlQsosAllLabel", "alle QSOs");
    AnzahlQsosOutLabel = MakeLabel(AnzahlQsosPanel, "AnzahlQsosOutLabel", "versendete QSLs");
    AnzahlQsosInLabel = MakeLabel(AnzahlQsosPanel, "AnzahlQsosInLabel", "erhaltene QSLs");
    AnzahlQsosAllLabel->setGeometry(134, 19, 95, 15);
    AnzahlQsosOutLabel->setGeometry(134, 49, 95, 15);
    AnzahlQsosInLabel->setGeometry(134, 79, 95, 15);
    AnzahlQsosPanel->hide();

    connect(AnzahlQsosTabControl, &QTabBar::currentChanged, this, [this] { AnzahlQsosTabControlChange(); });
    // The button is dropped here; the handler only needs the modifiers and the cell.
    connect(&g, &TStringGrid::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers m, int c, int r) {
        AnzahlQsosStringGridMouseUp(m, c, r);
    });
    connect(&g, &TStringGrid::MouseMove, this, &TAnzahlQsosTab::AnzahlQsosStringGridMouseMove);
    connect(&book_, &TLogbook::OpenLogChanged, this, &TAnzahlQsosTab::OpenLogChanged);
    // Shown by the operator, by program or by the page history alike.
    tabPage->installEventFilter(this);
}

bool TAnzahlQsosTab::eventFilter(QObject* watched, QEvent* event) {
    // The base filter still runs and the event is not consumed, so the page shows as usual.
    if (watched == tabPage_ && event->type() == QEvent::Show) AnzahlQsosTSShow();
    return QWidget::eventFilter(watched, event);
}

void TAnzahlQsosTab::AnzahlQsosTSShow() {
    // Counting starts from empty statistics each time. Without an open log, the empty statistics
    // are still finished before they are shown.
    Stats = kivo::QsoStatistics();
    if (book_.LogFile) Stats = kivo::CountQsos(*book_.LogFile);
    else Stats.Finish();
    ShowStats();
}

void TAnzahlQsosTab::OpenLogChanged() {
    // No recount happens here. The grid keeps only its headings and the empty check in
    // AnzahlQsosTabControlChange leaves the cells alone until the next Show.
    Stats = kivo::QsoStatistics();
    Stats.Finish();
    ShowStats();
}

void TAnzahlQsosTab::ShowStats() {
    TStringGrid& g = *AnzahlQsosStringGrid;
    // One heading plus one total in each direction. For example, 3 bands and 2 modes give 5
    // columns and 4 rows, with band b in column b+1, mode m in row m+1, and the total heading in
    // column 4 and row 3.
    const int nb = Stats.Bands(), nm = Stats.Modes();
    g.SetColCount(nb + 2);
    g.SetRowCount(nm + 2);
    g.SetCells(0, 0, kCorner);
    for (int b = 0; b < nb; ++b) g.SetCells(b + 1, 0, Stats.StatBands[b]);
    for (int m = 0; m < nm; ++m) g.SetCells(0, m + 1, Stats.StatModes[m]);
    g.SetCells(nb + 1, 0, UiText()[42]);
    g.SetCells(0, nm + 1, UiText()[42]);
    AnzahlQsosTabControlChange();
}

void TAnzahlQsosTab::AnzahlQsosTabControlChange() {
    // currentIndex is -1 while the bar has no tab, so it is clamped to the first view.
    const auto view = StatView(std::max(0, AnzahlQsosTabControl->currentIndex()));
    static const int kInfo[] = {97, 98, 94, 95, 96};
    // For the overview and percentage views, the label changes only after the cells are filled, so
    // it keeps its old text when nothing has been counted yet.
    const bool infoFirst = view != StatView::Overview && view != StatView::Percent;
    if (infoFirst) AnzahlQsosInfoLabel->setText(UiText()[kInfo[int(view)]]);
    if (Stats.QsoCount.empty()) return;  // not counted yet
    TStringGrid& g = *AnzahlQsosStringGrid;
    // The loops run one past the last band and mode. That index fills the total column and row,
    // for example b = 3 writes column 4.
    for (int b = 0; b <= Stats.Bands(); ++b)
        for (int m = 0; m <= Stats.Modes(); ++m) g.SetCells(b + 1, m + 1, kivo::StatCellText(Stats, view, b, m));
    if (!infoFirst) AnzahlQsosInfoLabel->setText(UiText()[kInfo[int(view)]]);
}

void TAnzahlQsosTab::AnzahlQsosStringGridMouseUp(Qt::KeyboardModifiers modifiers, int col, int row) {
    if (!(modifiers & Qt::ControlModifier) || col < 0 || row < 0) return;
    const TStringGrid& g = *AnzahlQsosStringGrid;
    // A cell in column 0 reads band from cell (0,0), and a cell in row 0 reads mode from it. Both
    // return at the kCorner check below.
    const QString band = g.Cells(col, 0), mode = g.Cells(0, row);
    if (band == kCorner || mode == kCorner) return;
    const QString total = UiText()[42];
    // Both totals mean the whole log, so the list page is shown instead of a search.
    if (band == total && mode == total) {
        book_.ShowPage(TLogbook::pgListe);
        return;
    }
    const int view = AnzahlQsosTabControl->currentIndex();
    SearchQuery q;
    // A total heading switches its condition off. A click on the total column in row "SSB"
    // searches for mode SSB on any band.
    q.Row(1) = SearchCondition{band != total, sfBand, soEquals, band};
    q.Row(2) = SearchCondition{mode != total, sfMode, soEquals, mode};
    // In the sent and received views, the QSL field must be non-empty, so only QSOs with that card
    // are found.
    if (view == 3) q.Row(3) = SearchCondition{true, sfQslOut, soNotEquals, QString()};
    else if (view == 4) q.Row(3) = SearchCondition{true, sfQslIn, soNotEquals, QString()};
    else q.Row(3).checked = false;
    q.Row(4).checked = q.Row(5).checked = false;
    book_.QueryBuilder->SetQuery(q);
    book_.QueryBuilder->Run();
    book_.QueryBuilder->ShowPage();
}

void TAnzahlQsosTab::AnzahlQsosStringGridMouseMove(const QPoint& pos, int col, int row) {
    TStringGrid& g = *AnzahlQsosStringGrid;
    if (col < 1 || row < 1) {
        HideAnzahlQsos();
        return;
    }
    // Staying on the current cell does nothing. The pie is drawn once per cell and the panel stays
    // where it first appeared.
    if (g.currentIndex().isValid() && g.Col() == col && g.Row() == row) return;
    g.SetCell(col, row);
    if (AnzahlQsosTabControl->currentIndex() != int(StatView::Percent) || Stats.QsoCount.empty()) return;
    // Grid columns and rows are shifted by one heading to the band and mode indexes of the
    // statistics.
    const auto [out, in] = kivo::StatPiePercents(Stats, col - 1, row - 1);
    // The position in the grid: its heading row lies above the viewport.
    const QPoint p = g.viewport()->mapTo(&g, pos);
    // The panel is placed 30 pixels below the pointer's grid position.
    ShowAnzahlQsos(out, in, p.x(), p.y() + 30);
}

namespace {
// Qt angles are in sixteenths of a degree, counted counter-clockwise from three o'clock. Screen y
// grows downward, so it is negated. Box 5 gives a 90x90 square at (5,5), matching radius 45.
void DrawSector(QPainter& p, int percent, int box, int radius) {
    const kivo::PieSector s = kivo::PieFor(percent, radius);
    const QRect r(box, box, 100 - 2 * box, 100 - 2 * box);
    if (s.kind == kivo::PieSector::Full) p.drawEllipse(r);
    if (s.kind != kivo::PieSector::Pie) return;
    // From the start radial counter-clockwise to the end radial at the top.
    const double startDeg = std::atan2(-(s.start.y() - 50.0), s.start.x() - 50.0) * 180.0 / M_PI;
    // The span runs from the start radial to the top (90°) and is kept in (0,360]. A start at
    // (95,50) gives 0°, a span of 90 and a quarter. A start at the top gives 90°, and span 0
    // becomes 360, a full circle rather than nothing.
    double span = 90.0 - startDeg;
    while (span <= 0) span += 360;
    while (span > 360) span -= 360;
    p.drawPie(r, int(std::lround(startDeg * 16)), int(std::lround(span * 16)));
}
}  // namespace

void TAnzahlQsosTab::ShowAnzahlQsos(int outPercent, int inPercent, int x, int y) {
    QPixmap pm(100, 100);
    const QColor tip = AnzahlQsosPanel->palette().color(QPalette::Window);
    pm.fill(tip);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::red);
        // Red full disc for all QSOs. Then the yellow sent sector (radius 45) and on top the green
        // received sector (radius 40), so both stay visible as rings.
        p.drawEllipse(QRect(0, 0, 99, 99));
        p.setBrush(Qt::yellow);
        DrawSector(p, outPercent, 5, 45);
        p.setBrush(QColor(0, 0x80, 0));
        DrawSector(p, inPercent, 10, 40);
    }
    AnzahlQsosImage->setPixmap(pm);
    // x and y are grid coordinates, and the panel is a child of this tab, hence the mapping.
    const QPoint at = AnzahlQsosStringGrid->mapTo(this, QPoint(x, y));
    AnzahlQsosPanel->move(at);
    AnzahlQsosPanel->raise();
    AnzahlQsosPanel->show();
}

void TAnzahlQsosTab::HideAnzahlQsos() { AnzahlQsosPanel->hide(); }
