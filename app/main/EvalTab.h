#pragma once
// What the DOK, DXCC and locator tabs share: their filter strip, the hourglass, the coloured
// labels of their legends and the way to the search page.
#include "app/logic/evalfilter.h"
#include "app/logic/search.h"

#include <QColor>
#include <QString>
#include <array>

class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TLogbook;

// The six filter controls of a tab, named with its prefix ("loc", "dok", "dxcc").
struct TEvalFilterStrip {
    QLineEdit* BandEdit = nullptr;
    QLineEdit* ModeEdit = nullptr;
    QDateTimeEdit* StartDatePicker = nullptr;
    QDateTimeEdit* StopDatePicker = nullptr;
    QLineEdit* StartNumberEdit = nullptr;
    QLineEdit* StopNumberEdit = nullptr;

    // The controls as the evaluation reads them; the pickers with their time of day.
    EvalFilter Value() const;
};

// Builds the strip into row `row` of grid: the six labels (named by labelNames, the first
// with its own caption) before their controls, at their start values.
TEvalFilterStrip BuildFilterStrip(QWidget* parent, QGridLayout* grid, int row, const QString& prefix,
                                  const std::array<const char*, 6>& labelNames, const QString& firstCaption);

// The head every evaluation tab starts with: the filter strip on the left of its top row and
// the start button below it; the tab adds its result controls to Outer (and Top).
struct TEvalTabHead {
    QVBoxLayout* Outer = nullptr;
    QHBoxLayout* Top = nullptr;
    TEvalFilterStrip Filter;
    QPushButton* StartBtn = nullptr;
};
TEvalTabHead BuildEvalTabHead(QWidget* page, const QString& prefix, const std::array<const char*, 6>& labelNames,
                              const QString& firstCaption, const char* startBtnName);

// Puts one widget into page, filling it edge to edge.
void FillPage(QWidget* page, QWidget* content);

// A label of a legend: text in a colour, or black on a colour.
QLabel* LegendLabel(QWidget* parent, const char* name, const QString& text, QColor colour, bool bold = false);
QLabel* LegendSwatch(QWidget* parent, const char* name, const QString& text, QColor background);

// The hourglass for as long as an evaluation runs, however it ends.
class TEvalHourGlass {
public:
    TEvalHourGlass();
    ~TEvalHourGlass();
    TEvalHourGlass(const TEvalHourGlass&) = delete;
    TEvalHourGlass& operator=(const TEvalHourGlass&) = delete;
};

// The search page as the evaluations fill and run it; null before the main window sets it.
SearchQueryBuilder* SearchPageOf(TLogbook& book);
// Fills the search page with the query, runs it and shows the page.
void RunSearchFor(TLogbook& book, const SearchQuery& query);

// The start text of every result line.
extern const char* const kEvalResultStart;
