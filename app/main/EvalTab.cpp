/*
 * Builds the shared head of the evaluation tabs and reads it back for an evaluation. The head is a
 * grid of six labelled filter controls with a start button below them, and Value turns the
 * controls into an EvalFilter. The file also builds legend labels: coloured text, or a coloured
 * swatch whose text colour is picked by contrast. It provides a scoped wait cursor and a hand-off
 * that fills, runs and shows the logbook's search page. A strip's pointers are null until
 * BuildFilterStrip has run, so Value may only be called on a built strip.
 */
#include "EvalTab.h"

#include "CheckDatePicker.h"
#include "DateEdit.h"
#include "Logbook.h"
#include "NamedWidgets.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <cmath>

using namespace platform;

// The text names "anzeigen!", the caption BuildEvalTabHead gives the start button.
const char* const kEvalResultStart = "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!";

namespace {

QDateTimeEdit* DatePicker(QWidget* parent, const QString& name, const QDate& date) {
    auto* p = new TDateTimeEdit(parent);
    p->setObjectName(name);
    // The picker shows the date and keeps its time of day; a picked date keeps it too.
    p->setTimeSpec(Qt::UTC);
    p->setDisplayFormat("dd.MM.yyyy");
    p->setCalendarPopup(true);
    p->setMinimumDate(QDate(1753, 1, 1));
    p->setMaximumDate(QDate(9999, 12, 31));
    p->setDateTime(QDateTime(date, QTime(18, 18, 46), Qt::UTC));
    return p;
}

// The date part and the time of day are added, so the time set in DatePicker carries into the
// filter's start and stop moments.
TDateTime MomentOf(const QDateTimeEdit* p) {
    const QDateTime dt = p->dateTime();
    return FromQDate(dt.date()) + FromQTime(dt.time());
}

}  // namespace

// The band, mode and number texts are taken as typed, with no trimming or checking here.
EvalFilter TEvalFilterStrip::Value() const {
    EvalFilter f;
    f.bands = BandEdit->text();
    f.modes = ModeEdit->text();
    TypedDate(StartDatePicker);  // typed dates that do not exist stop the evaluation
    TypedDate(StopDatePicker);
    f.start = MomentOf(StartDatePicker);
    f.stop = MomentOf(StopDatePicker);
    f.startNumber = StartNumberEdit->text();
    f.stopNumber = StopNumberEdit->text();
    return f;
}

TEvalFilterStrip BuildFilterStrip(QWidget* parent, QGridLayout* grid, int row, const QString& prefix,
                                  const std::array<const char*, 6>& labelNames, const QString& firstCaption) {
    TEvalFilterStrip s;
    // A default EvalFilter supplies the start texts of the four line edits; the two pickers
    // instead start at fixed dates, 1800 and 2200.
    const EvalFilter start;
    auto edit = [&](const char* what, const QString& text, int width) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(prefix + what);
        e->setFixedWidth(width);
        return e;
    };
    s.BandEdit = edit("BandEdit", start.bands, 110);
    s.ModeEdit = edit("ModeEdit", start.modes, 110);
    s.StartDatePicker = DatePicker(parent, prefix + "StartDatePicker", QDate(1800, 1, 1));
    s.StopDatePicker = DatePicker(parent, prefix + "StopDatePicker", QDate(2200, 1, 1));
    s.StartNumberEdit = edit("StartNumberEdit", start.startNumber, 70);
    s.StopNumberEdit = edit("StopNumberEdit", start.stopNumber, 70);
    const QString captions[6] = {firstCaption, "in den Modes", "zwischen dem", "und dem", "zwischen #", "und #"};
    QWidget* controls[6] = {s.BandEdit, s.ModeEdit, s.StartDatePicker, s.StopDatePicker, s.StartNumberEdit,
                            s.StopNumberEdit};
    for (int i = 0; i < 6; ++i) {
        // Pairs fill the grid two per row: i / 2 picks the row and (i % 2) * 2 the label column.
        // For example, i = 3 (the stop date) lands at row + 1, with its label in column 2 and the
        // picker in column 3.
        grid->addWidget(MakeLabel(parent, labelNames[size_t(i)], captions[i]), row + i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(controls[i], row + i / 2, (i % 2) * 2 + 1, Qt::AlignLeft);
    }
    return s;
}

TEvalTabHead BuildEvalTabHead(QWidget* page, const QString& prefix, const std::array<const char*, 6>& labelNames,
                              const QString& firstCaption, const char* startBtnName) {
    TEvalTabHead head;
    head.Outer = new QVBoxLayout(page);
    head.Top = new QHBoxLayout;
    head.Outer->addLayout(head.Top);
    auto* grid = new QGridLayout;
    head.Top->addLayout(grid);
    // The stretch after the grid keeps the strip at the left edge of the top row.
    head.Top->addStretch(1);
    head.Filter = BuildFilterStrip(page, grid, 0, prefix, labelNames, firstCaption);
    head.StartBtn = Make<QPushButton>(page, startBtnName, "anzeigen!");
    // With the strip in rows 0 to 2, row 3 column 3 puts the button just below the stop-number
    // edit.
    grid->addWidget(head.StartBtn, 3, 3, Qt::AlignRight);
    return head;
}

void FillPage(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QLabel* LegendLabel(QWidget* parent, const char* name, const QString& text, QColor colour, bool bold) {
    QLabel* l = MakeLabel(parent, name, text);
    // The palette is copied, changed and set back; WindowText is the colour a label draws its text
    // in.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

namespace {
// The contrast ratio of black text on a colour (1 to 21), from its relative luminance.
double ContrastWithBlack(const QColor& c) {
    // Each sRGB channel is linearised first: small values are divided linearly, larger ones go
    // through the 2.4 power curve.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    // Black has luminance 0, so its side of the ratio is 0.05. White gives 1.05 / 0.05 = 21, and
    // the 3.0 threshold used below is reached once l is at least 0.1.
    return (l + 0.05) / 0.05;
}
}  // namespace

QLabel* LegendSwatch(QWidget* parent, const char* name, const QString& text, QColor background) {
    QLabel* l = MakeLabel(parent, name, text);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, background);
    // Black text, but white where black would not read (on the own square's blue).
    p.setColor(QPalette::WindowText, ContrastWithBlack(background) >= 3.0 ? Qt::black : Qt::white);
    l->setPalette(p);
    // Without auto-fill a QLabel does not paint its Window colour, so the swatch would show no
    // background.
    l->setAutoFillBackground(true);
    l->setMargin(2);
    return l;
}

// Qt keeps override cursors on a stack, so nested hourglasses each restore only their own push.
TEvalHourGlass::TEvalHourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TEvalHourGlass::~TEvalHourGlass() { QApplication::restoreOverrideCursor(); }

SearchQueryBuilder* SearchPageOf(TLogbook& book) { return book.QueryBuilder; }

void RunSearchFor(TLogbook& book, const SearchQuery& query) {
    SearchQueryBuilder* search = SearchPageOf(book);
    // Before the main window sets the search page, the query is dropped and nothing is shown.
    if (!search) return;
    search->SetQuery(query);
    search->Run();
    search->ShowPage();
}
