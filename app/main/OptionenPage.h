/*
 * Declares the options page: its tab control and a pointer to each tab, which the constructor
 * fills and other classes reach directly, plus the shared TLogbook.
 */
#pragma once
// The page "Optionen": one tab per group of options.
#include <QWidget>

class QTabWidget;
class TLogbook;
class TAllgemeinTab;
class TVorgabenEingabeTab;
class TAutoNrTab;
class TCallBookTab;
class TDoppelCheckTab;
class TOrdnungEingabeTab;
class TReferenzLogsTab;
class TQslOptionsTab;
class TCwTab;
class TClockTab;
class TLinksTab;

class TOptionenPage : public QWidget {
    Q_OBJECT
public:
    explicit TOptionenPage(TLogbook& book, QWidget* parent = nullptr);

    // The main window's page history records this control's current index.
    QTabWidget* OptionenPageControl = nullptr;
    TAllgemeinTab* AllgemeinTS = nullptr;
    TOrdnungEingabeTab* OrdnungEingabeTS = nullptr;
    TVorgabenEingabeTab* VorgabenEingabeTS = nullptr;
    TAutoNrTab* AutoNrTS = nullptr;
    TDoppelCheckTab* DoppelCheckTS = nullptr;
    TReferenzLogsTab* ReferenzLogsTS = nullptr;
    TCallBookTab* CallBookTS = nullptr;
    TClockTab* ClockTS = nullptr;   // "Analoge Uhr"
    QWidget* QslTS = nullptr;
    TQslOptionsTab* QslOptionsTS = nullptr;   // on QslTS
    QWidget* TabSheet2 = nullptr;   // "StatusBar"
    TCwTab* CwTS = nullptr;         // "CW"
    TLinksTab* LinksTS = nullptr;   // "Links": WSJT-X, DX cluster, rotator

private:
    // Held by reference: the logbook must outlive the page and its tabs, which receive the same
    // object.
    TLogbook& book_;
};
