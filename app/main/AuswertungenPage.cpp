/*
 * Builds the evaluations page as a tab widget with six empty pages in a fixed order and hands each
 * evaluation class its page. TAnzahlQsosTab lays itself into its page, while the contest tab is
 * placed here by a margin-free layout on TabSheet5. Every class shares the same logbook reference.
 */
#include "AuswertungenPage.h"

#include "AnzahlQsosTab.h"
#include "DokTab.h"
#include "DxccTab.h"
#include "LocatorTab.h"
#include "ContestTab.h"
#include "Logbook.h"
#include "QslTab.h"

#include <QTabWidget>
#include <QVBoxLayout>

TAuswertungenPage::TAuswertungenPage(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("AuswertungenTS");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    AuswertungenPageControl = new QTabWidget(this);
    AuswertungenPageControl->setObjectName("AuswertungenPageControl");
    layout->addWidget(AuswertungenPageControl);
    // Each page belongs to the tab widget and is appended, so the order of the calls below is the
    // order of the tabs.
    auto tab = [this](const char* name, const QString& caption) {
        auto* w = new QWidget(AuswertungenPageControl);
        w->setObjectName(name);
        AuswertungenPageControl->addTab(w, caption);
        return w;
    };
    TabSheet1 = tab("TabSheet1", "QSL");
    LocatorGrossfelderTS = tab("LocatorGrossfelderTS", "Locator-Gro\u00dffelder");
    TabSheet3 = tab("TabSheet3", "DOK");
    TabSheet4 = tab("TabSheet4", "DXCC");
    AnzahlQsosTS = tab("AnzahlQsosTS", "Anzahl QSOs");
    TabSheet5 = tab("TabSheet5", "Contest");
    QslTab = new TQslTab(book_, TabSheet1);
    AnzahlQsos = new TAnzahlQsosTab(book_, AnzahlQsosTS);
    LocatorTab = new TLocatorTab(book_, LocatorGrossfelderTS);
    DokTab = new TDokTab(book_, TabSheet3);
    DxccTab = new TDxccTab(book_, TabSheet4);
    auto* contest = new QVBoxLayout(TabSheet5);
    contest->setContentsMargins(0, 0, 0, 0);
    Contest = new TContestTab(book, TabSheet5);
    contest->addWidget(Contest);
}
