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
class TQslOptionsTab;
class TCwTab;

class TOptionenPage : public QWidget {
    Q_OBJECT
public:
    explicit TOptionenPage(TLogbook& book, QWidget* parent = nullptr);

    QTabWidget* OptionenPageControl = nullptr;
    TAllgemeinTab* AllgemeinTS = nullptr;
    TOrdnungEingabeTab* OrdnungEingabeTS = nullptr;
    TVorgabenEingabeTab* VorgabenEingabeTS = nullptr;
    TAutoNrTab* AutoNrTS = nullptr;
    TDoppelCheckTab* DoppelCheckTS = nullptr;
    QWidget* ReferenzLogsTS = nullptr;
    TCallBookTab* CallBookTS = nullptr;
    QWidget* ClockTS = nullptr;
    QWidget* QslTS = nullptr;
    TQslOptionsTab* QslOptionsTS = nullptr;   // on QslTS
    QWidget* TabSheet2 = nullptr;   // "StatusBar"
    TCwTab* CwTS = nullptr;         // "CW"

private:
    TLogbook& book_;
};
