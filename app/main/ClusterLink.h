#pragma once
// The DX-cluster link of the main window: its item in the Tools menu, the cluster window, the
// index that marks the spots against the open log and follows the log's rows, and what a
// chosen spot does: it tunes the radio through the radio link and puts its call into the mask.
#include "app/logic/dxcluster.h"

#include <QObject>
#include <memory>

class QAction;
class QMenu;
class TDxClusterForm;
class TEingabePage;
class TLogbook;
class TRadioLink;

class TClusterLink : public QObject {
    Q_OBJECT
public:
    // Puts the menu item into tools ahead of `hiddenTool` (and the separator before it).
    TClusterLink(TLogbook& book, TEingabePage& mask, TRadioLink& radio, QMenu* tools, QAction* hiddenTool,
                 QObject* parent);
    ~TClusterLink() override;

    QAction* DxClusterMenu = nullptr;

    // The window, made on first use.
    TDxClusterForm* Window();
    // The menu item: shows the window and connects when the link is on and not connected yet.
    void DxClusterMenuClick();
    // The link's settings changed on the options page: the window leaves its node and, while it
    // is shown, goes by the new settings (off, no node: it says so).
    void ApplySettings();
    // A spot chosen in the window.
    void SpotChosen(const cluster::TSpot& spot, const QString& mode);
    // The menu item's text in the toolkit's language.
    void Retranslate();
    const cluster::TSpotMarker* Marker() const { return marker_.get(); }

private:
    void Reindex();
    void IndexRows(int first, int last);

    TLogbook& book_;
    TEingabePage& mask_;
    TRadioLink& radio_;
    TDxClusterForm* form_ = nullptr;
    bool placed_ = false;  // beside the main window once; then where the operator puts it
    std::unique_ptr<cluster::TSpotMarker> marker_;
};
