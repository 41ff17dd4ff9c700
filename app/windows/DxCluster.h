#pragma once
// The DX-cluster window: the node's spots in a table, marked against the open log, with a band
// filter and a "needed only" filter, the node's other lines, and a command line for the node.
// A double click on a spot hands it on (SpotChosen); the main window tunes the radio and fills
// the mask with it. Its texts are German, English when the English language is loaded.
#include "app/links/ClusterClient.h"
#include "app/logic/dxcluster.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <deque>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

// Where the node is and who logs in, from the settings.
struct TClusterSettings {
    QString host;
    int port = 0;
    bool active = false;
    QString ownCall;
};

// The spots, newest first, at most kMaxSpots; a new spot of a call on a band takes the place
// of the older one.
class TSpotTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxSpots = 500;
    enum Column { colUtc, colKHz, colCall, colEntity, colBand, colComment, colSpotter, colCount };
    struct Row {
        cluster::TSpot spot;
        QString band;
        QString entity;
        cluster::TSpotMark mark = cluster::TSpotMark::Unknown;
    };
    using Marker = std::function<void(Row& row)>;  // fills entity and mark

    explicit TSpotTableModel(QObject* parent = nullptr);
    void SetMarker(Marker marker) { marker_ = std::move(marker); }
    // Adds spots (oldest first) in one step.
    void AddSpots(const std::vector<cluster::TSpot>& spots);
    // Every row's mark anew, after the log changed.
    void Remark();
    void Clear();
    const Row& At(int row) const { return rows_[size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The headings anew in the toolkit's language.
    void Retranslate();

    // The colour of a mark (also the legend's).
    static QColor MarkColour(cluster::TSpotMark mark);
    static QString MarkText(cluster::TSpotMark mark);

private:
    std::deque<Row> rows_;
    Marker marker_;
};

// The band and "needed only" filters over the spots.
class TSpotFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetBand(const QString& band);  // empty: every band
    void SetNeededOnly(bool on);
    void Refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString band_;
    bool needed_ = false;
};

class TDxClusterForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNodeLines = 300;  // the node's other lines shown

    explicit TDxClusterForm(QWidget* parent = nullptr);

    QLabel* StateLabel = nullptr;
    QPushButton* ConnectButton = nullptr;
    QLabel* BandLabel = nullptr;
    QComboBox* BandFilterBox = nullptr;
    QCheckBox* NeededOnlyCheck = nullptr;
    QList<QLabel*> LegendLabels;
    QTableView* SpotGrid = nullptr;
    QPlainTextEdit* NodeMemo = nullptr;
    QLineEdit* CommandEdit = nullptr;
    QPushButton* SendButton = nullptr;

    TClusterClient* Client = nullptr;
    TSpotTableModel* Spots = nullptr;
    TSpotFilter* Filter = nullptr;

    // The settings read at each connect; the marks of a spot against the log.
    std::function<TClusterSettings()> Settings = [] { return TClusterSettings{}; };
    void SetMarker(TSpotTableModel::Marker marker) { Spots->SetMarker(std::move(marker)); }

    // Connects when the link is on in the settings (and says why not otherwise).
    void ConnectFromSettings();
    void Disconnect();
    // The marks anew, after the log changed.
    void Remark();
    // A line in the state row (the radio link's answer to a chosen spot, say).
    void ShowState(const QString& text);
    void Retranslate();

signals:
    // A double click on a spot; `mode` as the radio link names it, empty when unknown.
    void SpotChosen(const cluster::TSpot& spot, const QString& mode);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ConnectButtonClick();
    void CommandEditEnter();
    void SpotGridDblClick(const QModelIndex& index);
    void Flush();
    void UpdateButton();

    std::vector<cluster::TSpot> pending_;  // spots read and not in the table yet
    QStringList pendingLines_;
    QTimer* flush_ = nullptr;
    QString state_;  // what the state row says, kept for a language switch: a function of it
    std::function<QString()> stateText_;
};
