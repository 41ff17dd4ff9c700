#pragma once
// The HamCap link, and the two menu items that send the target of the page shown to the world
// map or to HamCap.
#include "platform/automation.h"

#include <QObject>
#include <QString>

class QAction;
class TEditierenPage;
class TEingabePage;
class TLogbook;
class TPlePage;
class TSuchePage;
class QWidget;

class THamCapLink : public QObject {
    Q_OBJECT
public:
    // The pages whose targets the menu items look at.
    struct TPages {
        TEingabePage* Eingabe = nullptr;
        QWidget* Liste = nullptr;
        TEditierenPage* Editieren = nullptr;
        TSuchePage* Suche = nullptr;
        TPlePage* Ple = nullptr;
    };
    // hamCapMenu tells the HamCap item from the map item.
    THamCapLink(TLogbook& book, const TPages& pages, QAction* hamCapMenu, QObject* parent);

    // Attaches to the running HamCap or starts one, connects the event sink once per attachment
    // and sets the home position, band and options.
    void HamCapPrepair();
    void HamCapChart();   // the prediction for the point set, as a chart
    void HamCapMap();     // the prediction map of the whole area
    // HamCap's events: the exit request disconnects the sink and lets the object go.
    void HamCapExitRequest();
    void HamCapError();
    void HamCapMapChange();
    void HamCapChartChange();
    // Either item: the target of the page shown goes to the world map or to HamCap.
    void HamCapMapMenuClick(QAction* sender);
    // The world map's HamCap button: the position of its two decimal fields as a chart.
    void MapHamCapBtnRequest(const QString& breitText, const QString& langText);

private:
    // The steps of HamCapMapMenuClick for the target found.
    void ShowLocator(const QString& locator, bool toHamCap);
    void ShowCall(const QString& call, bool toHamCap);
    void ShowNoTarget(bool toHamCap);

    TLogbook& book_;
    TPages pages_;
    QAction* hamCapMenu_;
    platform::Variant hamCapSinkSource_;   // the object that holds the sink of HamCapConnection
};
