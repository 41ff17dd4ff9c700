// The HamCap link and the two menu items that send the target of the page shown to the world
// map or to HamCap.
#include "MainForm.h"

#include "EditierenPage.h"
#include "EingabePage.h"
#include "ListePage.h"
#include "LogGrid.h"
#include "PlePage.h"
#include "SuchePage.h"
#include "app/links/HamCapClientImpl.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "app/windows/Map.h"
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

// Column numbers read by SelectedCell; they must match every grid passed to it: the main list, the
// lower list, the search grid and the PLE grid.
constexpr int kCallCol = 5;      // "Call"
constexpr int kLocatorCol = 11;  // "Locator"

// The top row of the grid's selection (grid numbering); the current row when nothing is selected.
int TopSelectedRow(const TLogGrid* grid) {
    // Selection indexes are zero-based model rows, one below grid numbering: model rows 4 and 2
    // selected give 3. Each selected cell is visited, so a row with several cells selected still
    // yields one minimum.
    int top = -1;
    if (const QItemSelectionModel* sel = grid->selectionModel())
        for (const QModelIndex& i : sel->selectedIndexes()) top = top < 0 ? i.row() + 1 : std::min(top, i.row() + 1);
    return top < 0 ? grid->Row() : top;
}

// A null grid gives an empty text, which never counts as a target.
QString SelectedCell(const TLogGrid* grid, int col) { return grid ? grid->Cells(col, TopSelectedRow(grid)) : QString(); }

// One possible target of the map items, a locator or a call, kept in the order the page prefers
// them.
struct TCandidate {
    bool locator;
    QString text;
    // A locator counts only with exactly six characters, a call with three or more; shorter texts
    // are passed over.
    bool Counts() const { return locator ? text.size() == 6 : text.size() > 2; }
};

// Each caller checks MapForm for null before this runs.
void ShowMapWindow() {
    MapForm->show();
    MapForm->raise();
    MapForm->activateWindow();
}

}  // namespace

// ---- attaching and the two requests --------------------------------------------------------

void TMainForm::HamCapPrepair() {
    // Attaches to a running HamCap or else starts one, registers the event sink once per object,
    // then sends the home position, path, clock and band. Each request calls this first, so it
    // works whether HamCap was running or not.
    TLogbook& b = *Logbook;
    try {
        b.HamCapObject = GetActiveOleObject(kHamCapProgId);
    } catch (...) {
        b.HamCapObject = CreateOleObject(kHamCapProgId);
    }
    // A HamCap that ended without its exit request leaves a connection to an object that is
    // gone: the object attached now gets a sink of its own.
    if (b.HamCapConnection != 0 && !(hamCapSinkSource_ == b.HamCapObject)) {
        try {
            InterfaceDisconnect(hamCapSinkSource_, DIID_IHamCapEvents, b.HamCapConnection);
        } catch (...) {
        }
        b.HamCapConnection = 0;
        hamCapSinkSource_ = Variant();
    }
    if (b.HamCapConnection == 0) {
        // The sink outlives nothing it calls: a closed main window gets no events.
        QPointer<TMainForm> self(this);
        // Wraps a member handler so that it runs only while this window still exists.
        auto on = [self](void (TMainForm::*handler)()) {
            return [self, handler] {
                if (self) (self.data()->*handler)();
            };
        };
        auto sink = std::make_shared<TClockSink>(THamCapEventHandlers{on(&TMainForm::HamCapExitRequest), on(&TMainForm::HamCapError),
                                                                      on(&TMainForm::HamCapMapChange), on(&TMainForm::HamCapChartChange)});
        b.HamCapConnection = InterfaceConnect(b.HamCapObject, DIID_IHamCapEvents, sink);
        hamCapSinkSource_ = b.HamCapObject;
    }
    // The home latitude and longitude come from the own locator in the settings.
    const QString own = OwnLocator(*b.Ini);
    const double lat = LocatToBreit(own);
    const double lon = LocatToLang(own);
    OlePropertyPut(b.HamCapObject, "HomeLat", lat);
    OlePropertyPut(b.HamCapObject, "HomeLon", lon);
    OlePropertyPut(b.HamCapObject, "LongPath", false);
    OlePropertyPut(b.HamCapObject, "RealTimeClock", true);
    // The band index is taken from the mask's band label at the moment of the request.
    OlePropertyPut(b.HamCapObject, "Band", HamCapBandIndex(EingabeTS->BandLabel->text()));
}

// Chart request: page 1 with PredictPoint, after the DX position or call has been set.
void TMainForm::HamCapChart() {
    OlePropertyPut(Logbook->HamCapObject, "Page", 1);
    OleFunction(Logbook->HamCapObject, "PredictPoint");
    OlePropertyPut(Logbook->HamCapObject, "Visible", true);
}

// Map request: page 2 with PredictArea, with no DX target set.
void TMainForm::HamCapMap() {
    OlePropertyPut(Logbook->HamCapObject, "Page", 2);
    OleFunction(Logbook->HamCapObject, "PredictArea");
    OlePropertyPut(Logbook->HamCapObject, "Visible", true);
}

void TMainForm::MapHamCapBtnRequest(const QString& breitText, const QString& langText) {
    HamCapPrepair();
    // Both coordinates arrive as text and are converted with StrToFloat before the chart is asked
    // for.
    OlePropertyPut(Logbook->HamCapObject, "DxLat", StrToFloat(breitText));
    OlePropertyPut(Logbook->HamCapObject, "DxLon", StrToFloat(langText));
    HamCapChart();
}

// ---- events --------------------------------------------------------------------------------

void TMainForm::HamCapExitRequest() {
    // The object and the cookie are copied first, because the fields are cleared before the
    // disconnect is called.
    TLogbook& b = *Logbook;
    const Variant object = b.HamCapObject;
    const int cookie = b.HamCapConnection;
    // Released also when the disconnect fails, so that the next use attaches anew.
    b.HamCapConnection = 0;
    b.HamCapObject = Variant();
    hamCapSinkSource_ = Variant();
    InterfaceDisconnect(object, DIID_IHamCapEvents, cookie);
}

void TMainForm::HamCapError() { MessageError("HamCap hat einen Fehler gemeldet!"); }

void TMainForm::HamCapMapChange() {}

void TMainForm::HamCapChartChange() {}

// ---- the two menu items --------------------------------------------------------------------

void TMainForm::HamCapMapMenuClick(QAction* sender) {
    // Both menu items share this handler; the sender alone decides between HamCap and the map
    // window.
    const bool toHamCap = sender == HamCapMenu;
    const QWidget* shown = MainPageControl->currentWidget();
    std::vector<TCandidate> candidates;
    auto grid = [&](const TLogGrid* g) {
        candidates = {{true, SelectedCell(g, kLocatorCol)}, {false, SelectedCell(g, kCallCol)}};
    };
    // The entry page prefers the typed locator, then the lower list's locator, then the typed
    // call, then the lower list's call. Example: an empty locator field and a six-character
    // locator in the list send the list's locator.
    if (shown == EingabeTS)
        candidates = {{true, EingabeTS->LocatorEdit->text()},
                      {true, SelectedCell(Liste2StringGrid, kLocatorCol)},
                      {false, EingabeTS->CallEdit->text()},
                      {false, SelectedCell(Liste2StringGrid, kCallCol)}};
    else if (shown == ListeTS)
        grid(ListeStringGrid);
    else if (shown == EditierenTS)
        candidates = {{true, EditierenTS->eLocatorEdit->text()}, {false, EditierenTS->eCallEdit->text()}};
    else if (shown == SucheTS)
        grid(SucheTS->sStringGrid);
    else if (shown == PleTS)
        grid(PleTS->pleStringGrid);
    // The first candidate that counts decides; a page not listed above, such as the options,
    // leaves the list empty and falls through to ShowNoTarget.
    for (const TCandidate& c : candidates) {
        if (!c.Counts()) continue;
        if (c.locator)
            ShowLocator(c.text, toHamCap);
        else
            ShowCall(c.text, toHamCap);
        return;
    }
    ShowNoTarget(toHamCap);
}

void TMainForm::ShowLocator(const QString& locator, bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        OlePropertyPut(Logbook->HamCapObject, "DxLat", LocatToBreit(locator));
        OlePropertyPut(Logbook->HamCapObject, "DxLon", LocatToLang(locator));
        HamCapChart();
        return;
    }
    if (!MapForm) return;
    // SetPosition takes the longitude first, then the latitude, here and in ShowCall.
    MapForm->SetPosition(LocatToLang(locator), LocatToBreit(locator));
    ShowMapWindow();
}

void TMainForm::ShowCall(const QString& call, bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        OlePropertyPut(Logbook->HamCapObject, "DxCall", call);
        HamCapChart();
        return;
    }
    if (!MapForm) return;
    TDxccInfo info;
    // The position is that of the call's DXCC entry from the lookup, not of the station itself.
    DxccLookupInfo(call, info);
    MapForm->SetPosition(info.Longitude, info.Latitude);
    ShowMapWindow();
}

// Without a target HamCap shows its area map, and the map window is reset: the marker goes back
// and every coordinate and locator field is cleared before it shows.
void TMainForm::ShowNoTarget(bool toHamCap) {
    if (toHamCap) {
        HamCapPrepair();
        HamCapMap();
        return;
    }
    if (!MapForm) return;
    TMapForm& m = *MapForm;
    m.PositionShape->move(544, 342);   // its resting place
    m.LangMemo->setFocus(Qt::OtherFocusReason);   // fails while the window is hidden, which is ignored
    for (QLineEdit* e : {m.LangMemo, m.BreitMemo, m.LangGrad1Memo, m.LangMin1Memo, m.BreitGrad1Memo, m.BreitMin1Memo,
                         m.LangGrad2Memo, m.LangMin2Memo, m.LangSekMemo, m.BreitGrad2Memo, m.BreitMin2Memo, m.BreitSekMemo,
                         m.LocMemo})
        e->clear();
    ShowMapWindow();
}
