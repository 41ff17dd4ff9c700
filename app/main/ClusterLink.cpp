/*
 * Connects the main window to the DX-cluster window: a Tools menu item, the window made on first
 * use, and a spot marker that indexes the open log's call, band and QSL fields. The marker follows
 * the log model's reset, insert, remove and change signals. It indexes the whole log again or only
 * the touched rows, then asks the window to redo its marks. A chosen spot tunes the radio through
 * the radio link when that is connected. It then shows the entry page and puts the spot's call
 * into the mask.
 */
#include "ClusterLink.h"

#include "EingabePage.h"
#include "LogListModel.h"
#include "Logbook.h"
#include "RadioLink.h"
#include "ReferenceSeams.h"
#include "app/links/HrdLink.h"
#include "app/links/LinkSettings.h"
#include "app/windows/Clock.h"
#include "app/windows/DxCluster.h"
#include "platform/application.h"
#include "platform/bilingual.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {
using platform::Tr;
}  // namespace

TClusterLink::TClusterLink(TLogbook& book, TEingabePage& mask, TRadioLink& radio, QMenu* tools, QAction* hiddenTool,
                           QObject* parent)
    : QObject(parent), book_(book), mask_(mask), radio_(radio) {
    setObjectName("ClusterLink");
    DxClusterMenu = new QAction(tools);
    DxClusterMenu->setObjectName("DxClusterMenu");
    QAction* before = nullptr;
    const QList<QAction*> actions = tools->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i] == hiddenTool) before = i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : actions[i];
    tools->insertAction(before, DxClusterMenu);
    connect(DxClusterMenu, &QAction::triggered, this, [this] { DxClusterMenuClick(); });
    Retranslate();
}

// The window has no parent, so the link deletes it.
TClusterLink::~TClusterLink() { delete form_; }

void TClusterLink::Retranslate() { DxClusterMenu->setText(Tr("DX-Cluster ...", "DX cluster ...")); }

TDxClusterForm* TClusterLink::Window() {
    if (form_) return form_;
    marker_ = std::make_unique<cluster::TSpotMarker>([](const QString& call) {
        const auto& lookup = ReferenceLookups().DxccLookupName;
        // With no DXCC lookup set up, every call gets an empty entity.
        return lookup ? lookup(call) : QString();
    });
    form_ = new TDxClusterForm;  // a window of its own beside the main window
    form_->Settings = [this] {
        TClusterSettings s;
        const platform::TMemIniFile* ini = book_.Ini.get();
        // The settings are read from the ini each time the window asks; without an ini the window
        // gets default settings.
        if (!ini) return s;
        const links::TDxClusterSettings link = links::ReadDxClusterSettings(*ini);
        s.active = link.Aktiv;
        s.host = link.Host;
        s.port = link.Port;
        s.ownCall = ini->ReadString("Allgemein", "EigenesCall", QString()).trimmed();
        return s;
    };
    form_->SetMarker([this](TSpotTableModel::Row& row) {
        row.entity = marker_->EntityOf(row.spot.call);
        row.mark = marker_->Mark(row.spot.call, row.band);
    });
    connect(form_, &TDxClusterForm::SpotChosen, this, &TClusterLink::SpotChosen);
    // The marks follow the rows of the open log: a refill, a saved QSO, an edited one.
    if (TLogListModel* rows = book_.LogRows) {
        // These connections are made once, together with the window and the marker, since Window()
        // returns early on later calls.
        connect(rows, &QAbstractItemModel::modelReset, this, [this] { Reindex(); });
        connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            IndexRows(first, last);
        });
        connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { Reindex(); });
        connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
            IndexRows(a.row(), b.row());
        });
    }
    Reindex();
    return form_;
}

void TClusterLink::Reindex() {
    marker_->Clear();
    TLogListModel* rows = book_.LogRows;
    if (rows) {
        marker_->Reserve(rows->RecordCount());
        // On an empty log IndexRows gets 0 and -1 and does nothing, so the Remark below is what
        // updates the window.
        IndexRows(0, rows->RecordCount() - 1);
    }
    if (form_) form_->Remark();
}

void TClusterLink::IndexRows(int first, int last) {
    TLogListModel* rows = book_.LogRows;
    if (!rows || first < 0) return;
    last = std::min(last, rows->RecordCount() - 1);
    for (int r = first; r <= last; ++r) {
        // Log records are numbered from 1, model rows from 0.
        const int n = r + 1;
        // E.g. with 5 records indexed, row 7 is record 8, more than one beyond the index, so the
        // whole log is indexed again.
        if (n > marker_->RecordCount() + 1) {  // rows the index missed: all of them anew
            Reindex();
            return;
        }
        marker_->SetRecord(n, rows->Field(n, dsCall), rows->Field(n, dsBand), rows->Field(n, dsQslIn));
    }
    if (form_ && last >= first) form_->Remark();
}

void TClusterLink::DxClusterMenuClick() {
    TDxClusterForm* w = Window();
    // The first time beside the main window, so the spots and the mask are both in sight.
    if (!w->isVisible() && !placed_) {
        platform::PlaceNextTo(w, mask_.window());
        // Below the clock where it stands there too: the clock stays on top of it.
        if (ClockForm && ClockForm->isVisible() && ClockForm->frameGeometry().intersects(w->frameGeometry())) {
            // The window moves to just below the clock's frame and is then pulled back inside the
            // screen.
            w->move(w->x(), ClockForm->frameGeometry().bottom() + 1);
            platform::KeepInsideScreen(w, mask_.window());
        }
        placed_ = true;
    }
    w->show();
    w->raise();
    w->activateWindow();
    // Connects only when the client is not already active, so reopening the window keeps the
    // running session.
    if (!w->Client->IsActive()) w->ConnectFromSettings();
}

void TClusterLink::ApplySettings() {
    if (!form_) return;
    // The old connection is always dropped. A hidden window connects again when it is next opened
    // through the menu.
    form_->Client->Close();
    if (form_->isVisible()) form_->ConnectFromSettings();
}

void TClusterLink::SpotChosen(const cluster::TSpot& spot, const QString& mode) {
    QString state;
    if (book_.HrdConnected) {
        radio_.HrdDdeSendMacro("freq " + QString::number(spot.hz));
        // The frequency is sent first, then the mode's macros, each built from the spot's
        // frequency in hertz.
        for (const QString& macro : hrd::ModeMacros(mode, QString::number(spot.hz))) radio_.HrdDdeSendMacro(macro);
        state = Tr("Radio auf %1 kHz %2 gestellt, %3 in der Eingabe", "Radio tuned to %1 kHz %2, %3 in the entry mask")
                    .arg(cluster::KHzText(spot.hz), mode, spot.call);
    } else {
        state = Tr("%1 in der Eingabe; das Radio ist nicht verbunden (HRD)", "%1 in the entry mask; the radio is not linked (HRD)")
                    .arg(spot.call);
    }
    book_.ShowPage(TLogbook::pgEingabe);
    if (QWidget* main = mask_.window()) {
        main->raise();
        main->activateWindow();
    }
    mask_.TakeCall(spot.call);
    if (form_) form_->ShowState(state);
}
