/*
 * Builds the options page: one tab control whose tab bar gets a narrower spacing style, filled
 * with twelve tabs in a fixed order, each tab class given the shared TLogbook. A tab's index is
 * its place in this order, and the main window's page history stores that index, so inserting or
 * moving a tab changes which page a recorded entry shows. The QSL and StatusBar tabs are plain
 * pages; the QSL options widget sits on its page as a child instead of being a tab itself.
 */
#include "OptionenPage.h"

#include "AllgemeinTab.h"
#include "AutoNrTab.h"
#include "CallBookTab.h"
#include "ClockTab.h"
#include "CwTab.h"
#include "DoppelCheckTab.h"
#include "LinksTab.h"
#include "Logbook.h"
#include "OrdnungEingabeTab.h"
#include "ReferenzLogsTab.h"
#include "QslOptionsTab.h"
#include "VorgabenEingabeTab.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Twelve option tabs share one row at the window's default width, in either language: less
// room beside each caption than usual keeps all of them in sight, without scroll arrows.
class NarrowTabsStyle : public QProxyStyle {
public:
    // A new instance of the application's own style, so the tabs look as elsewhere except for
    // their spacing.
    NarrowTabsStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Two thirds of the style's horizontal tab space, rounded down: 12 gives 8.
        return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
    }
};
}  // namespace

TOptionenPage::TOptionenPage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("OptionenTS");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    OptionenPageControl = new QTabWidget(this);
    OptionenPageControl->setObjectName("OptionenPageControl");
    auto* narrow = new NarrowTabsStyle;
    // setStyle takes no ownership of the style; parenting it to the tab bar deletes it with the
    // bar.
    narrow->setParent(OptionenPageControl->tabBar());
    OptionenPageControl->tabBar()->setStyle(narrow);
    layout->addWidget(OptionenPageControl);
    // Tabs whose options come later stay empty pages of their name until then.
    auto empty = [this](const char* name, const QString& caption) {
        auto* w = new QWidget(OptionenPageControl);
        w->setObjectName(name);
        OptionenPageControl->addTab(w, caption);
        return w;
    };
    AllgemeinTS = new TAllgemeinTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(AllgemeinTS, "Allgemein");
    OrdnungEingabeTS = new TOrdnungEingabeTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(OrdnungEingabeTS, "Ordnung Eingabe");
    VorgabenEingabeTS = new TVorgabenEingabeTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(VorgabenEingabeTS, "Vorgaben Eingabe");
    AutoNrTS = new TAutoNrTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(AutoNrTS, "RST (+Nr) TX");
    DoppelCheckTS = new TDoppelCheckTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(DoppelCheckTS, "Doppel-Check");
    ReferenzLogsTS = new TReferenzLogsTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(ReferenzLogsTS, "Referenz-Logs");
    CallBookTS = new TCallBookTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(CallBookTS, "RAC");
    ClockTS = new TClockTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(ClockTS, "Analoge Uhr");
    // The QSL tab is a plain page; the options widget is created on it and is not added to the tab
    // control.
    QslTS = empty("QslTS", "QSL");
    QslOptionsTS = new TQslOptionsTab(book_, QslTS);
    TabSheet2 = empty("TabSheet2", "StatusBar");
    CwTS = new TCwTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(CwTS, "CW");
    LinksTS = new TLinksTab(book_, OptionenPageControl);
    OptionenPageControl->addTab(LinksTS, "Links");
}
