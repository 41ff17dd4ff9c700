#pragma once
// The tab "Locator-Großfelder" of the evaluations page: the squares worked and confirmed under
// the filter as a list and as a table around the own square, the report saved or printed as
// an HTML page, and a Ctrl+click that lists a square's QSOs on the search page.
#include "EvalTab.h"
#include "app/logic/locatoreval.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QTabWidget;
class QTableView;
class TLogbook;
class TTabellenModel;

class TLocatorTab : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls into page (LocatorGrossfelderTS).
    TLocatorTab(TLogbook& book, QWidget* page);

    TEvalFilterStrip Filter;
    QPushButton* locAuswertenBtn = nullptr;
    QLabel* locResultLabel = nullptr;
    QTabWidget* locPageControl = nullptr;
    QWidget* locListeTS = nullptr;
    QWidget* locTabelleTS = nullptr;
    QWidget* locSpeichernDruckenTS = nullptr;
    QTableView* locListeDrawGrid = nullptr;    // one column of 200 x 18 pixels
    QTableView* locTabelleDrawGrid = nullptr;  // cells of 30 x 30 pixels
    QPushButton* locSpeichernBtn = nullptr;
    QPushButton* locDruckenBtn = nullptr;
    QCheckBox* locExportListe = nullptr;
    QCheckBox* locExportTabelle = nullptr;

    // ---- handlers --------------------------------------------------------------------------
    void locAuswertenBtnClick();
    // Both grids, told apart by their name.
    void locListeDrawGridDrawCell(QTableView* sender, QPainter* painter, int col, int row, const QRect& rect);
    void locListeDrawGridMouseUp(QTableView* sender, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void locSpeichernBtnClick();
    void locDruckenBtnClick();
    // Another log is open: the list and the table of the last one are emptied.
    void OpenLogChanged();

    // The page as saving or printing writes it.
    QString ReportHtml(bool print) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TTabellenFelder& DataOf(const QTableView* grid) const;
    // Both grids show what LocatorList and LocatorTable hold now.
    void ShowResult();
    void WriteReport(const QString& path, bool print) const;

    TLogbook& book_;
    TTabellenModel* listModel_ = nullptr;
    TTabellenModel* tableModel_ = nullptr;
};
