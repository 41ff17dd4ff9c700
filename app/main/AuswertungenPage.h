#pragma once
// The page "Auswertungen": the evaluations, one tab each.
#include <QWidget>

class QTabWidget;
class TContestTab;
class TLogbook;
class TQslTab;
class TAnzahlQsosTab;
class TLocatorTab;
class TDokTab;
class TDxccTab;

class TAuswertungenPage : public QWidget {
    Q_OBJECT
public:
    explicit TAuswertungenPage(TLogbook& book, QWidget* parent = nullptr);

    QTabWidget* AuswertungenPageControl = nullptr;
    // The tabs in their order; each evaluation puts its own class in its tab.
    QWidget* TabSheet1 = nullptr;              // "QSL"
    QWidget* LocatorGrossfelderTS = nullptr;   // "Locator-Großfelder"
    QWidget* TabSheet3 = nullptr;              // "DOK"
    QWidget* TabSheet4 = nullptr;              // "DXCC"
    QWidget* AnzahlQsosTS = nullptr;           // "Anzahl QSOs"
    QWidget* TabSheet5 = nullptr;              // "Contest"
    TQslTab* QslTab = nullptr;                 // on TabSheet1
    TAnzahlQsosTab* AnzahlQsos = nullptr;      // on AnzahlQsosTS
    TContestTab* Contest = nullptr;

    TLocatorTab* LocatorTab = nullptr;         // in LocatorGrossfelderTS
    TDokTab* DokTab = nullptr;                 // in TabSheet3
    TDxccTab* DxccTab = nullptr;               // in TabSheet4

private:
    TLogbook& book_;
};
