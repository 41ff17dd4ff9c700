/*
 * Links the logbook to HamCap over automation, and lets two menu items send the target of the page
 * shown to the world map window or to HamCap. HamCapPrepair attaches to a running HamCap or starts
 * one. It keeps one event-sink connection per attached object, storing the cookie in the logbook's
 * HamCapConnection and the object in hamCapSinkSource_, then sets home position, band and options.
 * HamCapChart and HamCapMap then pick HamCap's page and prediction. The menu handler gathers the
 * shown page's locators and calls in priority order and hands the first usable one to ShowLocator
 * or ShowCall, or to ShowNoTarget when none is usable. HamCap's exit event clears the object and
 * the connection, so the next request attaches anew.
 */
#include "HamCapLink.h"

#include "EditierenPage.h"
#include "EingabePage.h"
#include "Logbook.h"
#include "LogGrid.h"
#include "PlePage.h"
#include "SuchePage.h"
#include "app/links/HamCapClientImpl.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "app/windows/Map.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <algorithm>

using namespace platform;

namespace {

constexpr int kCallCol = 5;      // "Call"
constexpr int kLocatorCol = 11;  // "Locator"

// The top row of the grid's selection (grid numbering); the current row when nothing is selected.
int TopSelectedRow(const TLogGrid* grid) {
    // Selected indexes are 0-based model rows and get +1 for grid numbering; for example, selected
    // model rows 4 and 2 give top row 3.
    int top = -1;
    if (const QItemSelectionModel* sel = grid->selectionModel())
        for (const QModelIndex& i : sel->selectedIndexes()) top = top < 0 ? i.row() + 1 : std::min(top, i.row() + 1);
    return top < 0 ? grid->Row() : top;
}

// A null grid yields an empty string, which never counts as a target.
QString SelectedCell(const TLogGrid* grid, int col) { return grid ? grid->Cells(col, TopSelectedRow(grid)) : QString(); }

struct TCandidate {
    bool locator;
    QString text;
    // A locator is used only at exactly six characters and a call only above two; a four-character
    // locator is skipped in favour of the next candidate.
    bool Counts() const { return locator ? text.size() == 6 : text.size() > 2; }
};

void ShowMapWindow(const QWidget* mainWindow) {
    // First over the main window, and always whole on its screen.
    PlaceBeside(MapForm, mainWindow);
    MapForm->show();
    MapForm->raise();
    MapForm->activateWindow();
}

}  // namespace

// The logbook is held by reference and must outlive the link; the page pointers are copied in.
THamCapLink::THamCapLink(TLogbook& book, const TPages& pages, QAction* hamCapMenu, QObject* parent)
    : QObject(parent), book_(book), pages_(pages), hamCapMenu_(hamCapMenu) {
    setObjectName("HamCapLink");
}

// ---- attaching and the two requests --------------------------------------------------------

void THamCapLink::HamCapPrepair() {
    TLogbook& b = book_;
    try {
        // When attaching to a running HamCap throws, a new instance is created instead.
        b.HamCapObject = GetActiveOleObject(kHamCapProgId);
    } catch (...) {
        b.HamCapObject = CreateOleObject(kHamCapProgId);
    }
    // A HamCap that ended without its exit request leaves a connection to an object that is
    // gone: the object attached now gets a sink of its own.
    if (b.HamCapConnection != 0 && !(hamCapSinkSource_ == b.HamCapObject)) {
        try {
            // A failure here is swallowed, because the old object may already be gone.
            InterfaceDisconnect(hamCapSinkSource_, DIID_IHamCapEvents, b.HamCapConnection);
        } catch (...) {
        }
        b.HamCapConnection = 0;
        hamCapSinkSource_ = Variant();
    }
    // A sink is connected only when none exists, so repeated calls keep a single connection per
    // object.
    if (b.HamCapConnection == 0) {
        // The sink outlives nothing it calls: a closed main window gets no events.
        QPointer<THamCapLink> self(this);
        // The helper wraps a member function into a callback that does nothing once the link has
        // been destroyed.
        auto on = [self](void (THamCapLink::*handler)()) {
            return [self, handler] {
                if (self) (self.data()->*handler)();
            };
        };
        auto sink = std::make_shared<TClockSink>(THamCapEventHandlers{on(&THamCapLink::HamCapExitRequest), on(&THamCapLink::HamCapError),
                                                                      on(&THamCapLink::HamCapMapChange), on(&THamCapLink::HamCapChartChange)});
        b.HamCapConnection = InterfaceConnect(b.HamCapObject, DIID_IHamCapEvents, sink);
        hamCapSinkSource_ = b.HamCapObject;
    }
    // The home position comes from the own locator in the ini, converted to latitude and
    // longitude.
    const QString own = OwnLocator(*b.Ini);
    const double lat = LocatToBreit(own);
    const double lon = LocatToLang(own);
    OlePropertyPut(b.HamCapObject, "HomeLat", lat);
    OlePropertyPut(b.HamCapObject, "HomeLon", lon);
    OlePropertyPut(b.HamCapObject, "LongPath", false);
    OlePropertyPut(b.HamCapObject, "RealTimeClock", true);
    // HamCap's band follows the band label currently shown on the input page.
    OlePropertyPut(b.HamCapObject, "Band", HamCapBandIndex(pages_.Eingabe->BandLabel->text()));
}

void THamCapLink::HamCapChart() {
    // The page is set before the prediction runs, and HamCap is made visible only afterwards.
    OlePropertyPut(book_.HamCapObject, "Page", 1);
    OleFunction(book_.HamCapObject, "PredictPoint");
    OlePropertyPut(book_.HamCapObject, "Visible", true);
}

void THamCapLink::HamCapMap() {
    OlePropertyPut(book_.HamCapObject, "Page", 2);
    OleFunction(book_.HamCapObject, "PredictArea");
    OlePropertyPut(book_.HamCapObject, "Visible", true);
}

void THamCapLink::MapHamCapBtnRequest(const QString& breitText, const QString& langText) {
    // Attaching first ensures the object exists and home and band are set before the DX point is
    // written.
    HamCapPrepair();
    OlePropertyPut(book_.HamCapObject, "DxLat", StrToFloat(breitText));
    OlePropertyPut(book_.HamCapObject, "DxLon", StrToFloat(langText));
    HamCapChart();
}

// ---- events --------------------------------------------------------------------------------

void THamCapLink::HamCapExitRequest() {
    TLogbook& b = book_;
    // The object and cookie are copied before the fields are cleared, since the disconnect below
    // still needs them.
    const Variant object = b.HamCapObject;
    const int cookie = b.HamCapConnection;
    // Released also when the disconnect fails, so that the next use attaches anew.
    b.HamCapConnection = 0;
    b.HamCapObject = Variant();
    hamCapSinkSource_ = Variant();
    InterfaceDisconnect(object, DIID_IHamCapEvents, cookie);
}

void THamCapLink::HamCapError() { MessageError("HamCap hat einen Fehler gemeldet!"); }

// Map and chart change events are accepted and ignored.
void THamCapLink::HamCapMapChange() {}

void THamCapLink::HamCapChartChange() {}

// ---- the two menu items --------------------------------------------------------------------

void THamCapLink::HamCapMapMenuClick(QAction* sender) {
    // Both menu items share this handler, and the sender decides between HamCap and the map.
    const bool toHamCap = sender == hamCapMenu_;
    const QWidget* shown = book_.MainPageControl->currentWidget();
    std::vector<TCandidate> candidates;
    auto grid = [&](const TLogGrid* g) {
        candidates = {{true, SelectedCell(g, kLocatorCol)}, {false, SelectedCell(g, kCallCol)}};
    };
    // On the input page the locators come before the calls: first the locator edit, then the
    // locator of the selected row in the second grid, then the call edit, then that row's call.
    if (shown == pages_.Eingabe)
        candidates = {{true, pages_.Eingabe->LocatorEdit->text()},
                      {true, SelectedCell(book_.Liste2StringGrid, kLocatorCol)},
                      {false, pages_.Eingabe->CallEdit->text()},
                      {false, SelectedCell(book_.Liste2StringGrid, kCallCol)}};
    else if (shown == pages_.Liste)
        grid(book_.ListeStringGrid);
    else if (shown == pages_.Editieren)
        candidates = {{true, pages_.Editieren->eLocatorEdit->text()}, {false, pages_.Editieren->eCallEdit->text()}};
    else if (shown == pages_.Suche)
        grid(pages_.Suche->sStringGrid);
    else if (shown == pages_.Ple)
        grid(pages_.Ple->pleStringGrid);
    // The first candidate that counts wins, and the handler ends there.
    for (const TCandidate& c : candidates) {
        if (!c.Counts()) continue;
        if (c.locator)
            ShowLocator(c.text, toHamCap);
        else
            ShowCall(c.text, toHamCap);
        return;
    }
    // This is reached when no candidate counts or the shown page is none of the known ones.
    ShowNoTarget(toHamCap);
}

void THamCapLink::ShowLocator(const QString& locator, bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        // HamCap takes latitude then longitude, while the map's SetPosition below takes longitude
        // first.
        OlePropertyPut(book_.HamCapObject, "DxLat", LocatToBreit(locator));
        OlePropertyPut(book_.HamCapObject, "DxLon", LocatToLang(locator));
        HamCapChart();
        return;
    }
    // Without a map window the map item does nothing.
    if (!MapForm) return;
    MapForm->SetPosition(LocatToLang(locator), LocatToBreit(locator));
    // The input page's window stands for the main window when placing the map.
    ShowMapWindow(pages_.Eingabe->window());
}

void THamCapLink::ShowCall(const QString& call, bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        OlePropertyPut(book_.HamCapObject, "DxCall", call);
        HamCapChart();
        return;
    }
    if (!MapForm) return;
    TDxccInfo info;
    // The call's DXCC entity supplies the position used for the map.
    DxccLookupInfo(call, info);
    MapForm->SetPosition(info.Longitude, info.Latitude);
    ShowMapWindow(pages_.Eingabe->window());
}

void THamCapLink::ShowNoTarget(bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        // No DX point is set here, so HamCap shows the prediction map of the whole area.
        HamCapMap();
        return;
    }
    if (!MapForm) return;
    TMapForm& m = *MapForm;
    m.PositionShape->move(544, 342);   // its resting place
    m.LangMemo->setFocus(Qt::OtherFocusReason);   // fails while the window is hidden, which is ignored
    // Every coordinate and locator field of the map window is emptied, so no old target stays
    // shown.
    for (QLineEdit* e : {m.LangMemo, m.BreitMemo, m.LangGrad1Memo, m.LangMin1Memo, m.BreitGrad1Memo, m.BreitMin1Memo,
                         m.LangGrad2Memo, m.LangMin2Memo, m.LangSekMemo, m.BreitGrad2Memo, m.BreitMin2Memo, m.BreitSekMemo,
                         m.LocMemo})
        e->clear();
    ShowMapWindow(pages_.Eingabe->window());
}
