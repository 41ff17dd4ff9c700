#pragma once
// The tab "Anzahl QSOs" of the evaluations page: QSOs and cards per band and mode in five
// views, a pie beside the mouse in the percentage view, Ctrl+click to the QSOs behind a cell.
#include "app/logic/statistics.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTabBar;
class TLogbook;
class TStringGrid;

class TAnzahlQsosTab : public QWidget {
    Q_OBJECT
public:
    TAnzahlQsosTab(TLogbook& book, QWidget* tabPage);

    QTabBar* AnzahlQsosTabControl = nullptr;
    QLabel* AnzahlQsosInfoLabel = nullptr;
    TStringGrid* AnzahlQsosStringGrid = nullptr;
    QFrame* AnzahlQsosPanel = nullptr;
    QLabel* AnzahlQsosImage = nullptr;
    QLabel* AnzahlQsosAllLabel = nullptr;
    QLabel* AnzahlQsosOutLabel = nullptr;
    QLabel* AnzahlQsosInLabel = nullptr;

    // The counts of the last showing.
    kivo::QsoStatistics Stats;

    void AnzahlQsosTSShow();
    // Another log is open: the counts of the last one are emptied until the tab shows again.
    void OpenLogChanged();
    void AnzahlQsosTabControlChange();
    void AnzahlQsosStringGridMouseUp(Qt::KeyboardModifiers modifiers, int col, int row);
    void AnzahlQsosStringGridMouseMove(const QPoint& pos, int col, int row);
    void ShowAnzahlQsos(int outPercent, int inPercent, int x, int y);
    void HideAnzahlQsos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStats();

    TLogbook& book_;
    QWidget* tabPage_;
};
