/*
 * Keeps a list of received cluster spots, newest first, in TSpotTableModel. There is at most one
 * row per call and band, capped at kMaxSpots. TSpotFilter narrows the view by band and to needed
 * marks. The window wires TClusterClient's signals so that node lines and spots are collected in
 * pending buffers and moved into the memo and the model by one single-shot timer, at most kFlushMs
 * after the first arrival. Each status message is stored as a function in stateText_, so
 * Retranslate can render it again in the new language.
 */
#include "DxCluster.h"

#include "app/links/HrdLink.h"
#include "platform/application.h"
#include "platform/bilingual.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using cluster::TSpot;
using cluster::TSpotMark;

namespace {
using platform::Tr;
// A host with a colon is bracketed before the port: "::1" with 7300 gives "[::1]:7300"; a host
// without one gives "host:7300".
QString Where(const QString& host, int port) {
    return (host.contains(':') ? "[" + host + "]" : host) + ":" + QString::number(port);
}
constexpr int kFlushMs = 100;
}  // namespace

// ---- the spots ----------------------------------------------------------------------------

TSpotTableModel::TSpotTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The batch is taken as oldest to newest; its rows are gathered newest first, stripped of
// duplicates, moved to the top of the table, and then the table is trimmed to kMaxSpots.
void TSpotTableModel::AddSpots(const std::vector<TSpot>& spots) {
    if (spots.empty()) return;
    // Only the newest kMaxSpots of the batch can stay.
    const size_t first = spots.size() > size_t(kMaxSpots) ? spots.size() - size_t(kMaxSpots) : 0;
    std::vector<Row> fresh;
    fresh.reserve(spots.size() - first);
    // Counts down from size - 1 to first, inclusive, so the newest spot is handled first.
    for (size_t i = spots.size(); i-- > first;) {  // newest first
        Row r;
        r.spot = spots[i];
        r.band = hrd::BandOfHertz(r.spot.hz);
        if (marker_) marker_(r);
        // A later spot of the call on the band stands above already.
        const bool seen = std::any_of(fresh.begin(), fresh.end(), [&](const Row& f) {
            return f.spot.call == r.spot.call && f.band == r.band;
        });
        if (!seen) fresh.push_back(std::move(r));
    }
    // The older spots of those calls on those bands go.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        const Row& old = rows_[size_t(i)];
        const bool replaced = std::any_of(fresh.begin(), fresh.end(), [&](const Row& f) {
            return f.spot.call == old.spot.call && f.band == old.band;
        });
        if (!replaced) continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }
    // fresh holds at least one row here: the batch is not empty, and the first row handled can
    // never be a duplicate.
    beginInsertRows({}, 0, int(fresh.size()) - 1);
    rows_.insert(rows_.begin(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
    // For example, a full table plus two new rows gives kMaxSpots + 2 rows, and the last two are
    // removed.
    if (rows_.size() > size_t(kMaxSpots)) {
        beginRemoveRows({}, kMaxSpots, int(rows_.size()) - 1);
        rows_.resize(size_t(kMaxSpots));
        endRemoveRows();
    }
}

void TSpotTableModel::Remark() {
    // The marker runs again on every row, and one dataChanged signal then covers the whole table.
    if (rows_.empty() || !marker_) return;
    for (Row& r : rows_) marker_(r);
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, colCount - 1));
}

void TSpotTableModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// A flat table: no item has children.
int TSpotTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int TSpotTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QColor TSpotTableModel::MarkColour(TSpotMark mark) {
    switch (mark) {
    case TSpotMark::NewEntity: return QColor(255, 160, 160);
    case TSpotMark::NewBand: return QColor(255, 225, 130);
    case TSpotMark::Confirmed: return QColor(190, 230, 190);
    // Worked and Unknown get an invalid colour, which data and the legend treat as no background.
    case TSpotMark::Worked:
    case TSpotMark::Unknown: break;
    }
    return QColor();
}

QString TSpotTableModel::MarkText(TSpotMark mark) {
    switch (mark) {
    case TSpotMark::NewEntity: return Tr("neues Land", "new entity");
    case TSpotMark::NewBand: return Tr("neues Band", "new band");
    case TSpotMark::Worked: return Tr("gearbeitet", "worked");
    case TSpotMark::Confirmed: return Tr("bestätigt", "confirmed");
    // Unknown, and any other value, falls through to the text for an unknown entity.
    case TSpotMark::Unknown: break;
    }
    return Tr("Land unbekannt", "entity unknown");
}

QVariant TSpotTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colUtc: return r.spot.utc;
        case colKHz: return cluster::KHzText(r.spot.hz);
        case colCall: return r.spot.call;
        case colEntity: return r.entity;
        case colBand: return r.band;
        case colComment: return r.spot.comment;
        case colSpotter: return r.spot.spotter;
        default: return {};
        }
    }
    if (role == Qt::BackgroundRole) {
        const QColor c = MarkColour(r.mark);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::ForegroundRole) {
        if (MarkColour(r.mark).isValid()) return QColor(Qt::black);  // readable on the light marks in any theme
        return {};
    }
    if (role == Qt::ToolTipRole) return MarkText(r.mark);
    if (role == Qt::TextAlignmentRole && index.column() == colKHz) return int(Qt::AlignRight | Qt::AlignVCenter);
    // The mark as an integer, for code that needs the row's mark.
    if (role == Qt::UserRole) return int(r.mark);
    return {};
}

QVariant TSpotTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case colUtc: return QString("UTC");
    case colKHz: return QString("kHz");
    case colCall: return QString("DX");
    case colEntity: return QString("DXCC");
    case colBand: return QString("Band");
    case colComment: return Tr("Kommentar", "Comment");
    case colSpotter: return QString("Spotter");
    default: return {};
    }
}

// Tells the views to fetch all header texts again, since the comment header comes from Tr.
void TSpotTableModel::Retranslate() { emit headerDataChanged(Qt::Horizontal, 0, colCount - 1); }

// ---- the filters --------------------------------------------------------------------------

void TSpotFilter::SetBand(const QString& band) {
    band_ = band;
    invalidateFilter();
}

void TSpotFilter::SetNeededOnly(bool on) {
    needed_ = on;
    invalidateFilter();
}

bool TSpotFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* m = static_cast<const TSpotTableModel*>(sourceModel());
    const TSpotTableModel::Row& r = m->At(sourceRow);
    // An empty band accepts every band; otherwise the names are compared case-insensitively.
    if (!band_.isEmpty() && r.band.compare(band_, Qt::CaseInsensitive) != 0) return false;
    if (needed_ && !cluster::IsNeeded(r.mark)) return false;
    return true;
}

// ---- the window ---------------------------------------------------------------------------

TDxClusterForm::TDxClusterForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("DxClusterForm");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    StateLabel = new QLabel(this);
    StateLabel->setObjectName("StateLabel");
    StateLabel->setTextFormat(Qt::PlainText);  // the node's host, its reason, the own call
    StateLabel->setWordWrap(true);
    StateLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ConnectButton = new QPushButton(this);
    ConnectButton->setObjectName("ConnectButton");
    top->addWidget(StateLabel, 1);
    top->addWidget(ConnectButton);
    layout->addLayout(top);

    auto* filters = new QHBoxLayout;
    BandLabel = new QLabel(this);
    BandLabel->setObjectName("BandLabel");
    BandFilterBox = new QComboBox(this);
    BandFilterBox->setObjectName("BandFilterBox");
    // Index 0 stands for every band; Retranslate sets its text.
    BandFilterBox->addItem(QString());  // every band; its text follows the language
    BandFilterBox->addItems(hrd::BandNames());
    BandLabel->setBuddy(BandFilterBox);
    NeededOnlyCheck = new QCheckBox(this);
    NeededOnlyCheck->setObjectName("NeededOnlyCheck");
    filters->addWidget(BandLabel);
    filters->addWidget(BandFilterBox);
    filters->addSpacing(12);
    filters->addWidget(NeededOnlyCheck);
    filters->addStretch(1);
    // Each legend label stores its mark so Retranslate can set its text again; Worked has no valid
    // colour and keeps the default palette.
    for (TSpotMark m : {TSpotMark::NewEntity, TSpotMark::NewBand, TSpotMark::Worked, TSpotMark::Confirmed}) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("LegendLabel%1").arg(int(m)));
        l->setMargin(2);
        l->setAutoFillBackground(true);
        const QColor c = TSpotTableModel::MarkColour(m);
        if (c.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, c);
            p.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(p);
        }
        l->setProperty("mark", int(m));
        LegendLabels << l;
        filters->addWidget(l);
    }
    layout->addLayout(filters);

    Spots = new TSpotTableModel(this);
    Filter = new TSpotFilter(this);
    Filter->setSourceModel(Spots);
    SpotGrid = new QTableView(this);
    SpotGrid->setObjectName("SpotGrid");
    SpotGrid->setModel(Filter);
    SpotGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpotGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SpotGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpotGrid->verticalHeader()->hide();
    SpotGrid->verticalHeader()->setDefaultSectionSize(SpotGrid->fontMetrics().height() + 4);
    SpotGrid->horizontalHeader()->setStretchLastSection(false);
    SpotGrid->horizontalHeader()->setSectionResizeMode(TSpotTableModel::colComment, QHeaderView::Stretch);
    const QFontMetrics fm = SpotGrid->fontMetrics();
    // Widths are given in digit widths per column, plus 8 pixels of padding; 0 leaves the
    // stretching comment column alone. With a 7-pixel digit, UTC gets 6 x 7 + 8 = 50 pixels.
    const int widths[] = {6, 10, 11, 16, 6, 0, 11};
    for (int c = 0; c < TSpotTableModel::colCount; ++c)
        if (widths[c] > 0) SpotGrid->setColumnWidth(c, fm.horizontalAdvance('0') * widths[c] + 8);
    // The entity's column holds the longer names of the DXCC list whole.
    SpotGrid->setColumnWidth(TSpotTableModel::colEntity,
                             std::max(SpotGrid->columnWidth(TSpotTableModel::colEntity), fm.horizontalAdvance("Fed. Rep. of Germany") + 12));
    layout->addWidget(SpotGrid, 1);

    NodeMemo = new QPlainTextEdit(this);
    NodeMemo->setObjectName("NodeMemo");
    NodeMemo->setReadOnly(true);
    // The memo drops its oldest lines beyond kNodeLines.
    NodeMemo->setMaximumBlockCount(kNodeLines);
    NodeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    NodeMemo->setFont(mono);
    // About six lines of the memo's font high.
    NodeMemo->setFixedHeight(NodeMemo->fontMetrics().height() * 6 + 10);
    layout->addWidget(NodeMemo);

    auto* commands = new QHBoxLayout;
    CommandEdit = new QLineEdit(this);
    CommandEdit->setObjectName("CommandEdit");
    CommandEdit->setMaxLength(200);
    SendButton = new QPushButton(this);
    SendButton->setObjectName("SendButton");
    commands->addWidget(CommandEdit, 1);
    commands->addWidget(SendButton);
    layout->addLayout(commands);

    Client = new TClusterClient(this);
    Client->setObjectName("ClusterClient");
    flush_ = new QTimer(this);
    flush_->setSingleShot(true);
    flush_->setInterval(kFlushMs);
    connect(flush_, &QTimer::timeout, this, &TDxClusterForm::Flush);

    connect(Client, &TClusterClient::Connected, this, [this] {
        const QString where = Where(Client->Host(), Client->Port());
        stateText_ = [where] { return Tr("Verbunden mit %1", "Connected to %1").arg(where); };
        ShowState(stateText_());
        UpdateButton();
    });
    connect(Client, &TClusterClient::LoggedIn, this, [this] {
        const QString where = Where(Client->Host(), Client->Port());
        const QString call = Settings().ownCall.trimmed();
        stateText_ = [where, call] { return Tr("Verbunden mit %1, angemeldet als %2", "Connected to %1, logged in as %2").arg(where, call); };
        ShowState(stateText_());
    });
    // The retry time is rounded up to whole seconds: 1500 ms gives 2 s, 1000 ms gives 1 s and 0
    // gives 0.
    connect(Client, &TClusterClient::Lost, this, [this](const QString& why, int retryMs) {
        const QString where = Where(Client->Host(), Client->Port());
        const int seconds = (retryMs + 999) / 1000;
        stateText_ = [where, why, seconds] {
            return Tr("Verbindung zu %1 verloren (%2); neuer Versuch in %3 s",
                      "Connection to %1 lost (%2); next attempt in %3 s")
                .arg(where, why)
                .arg(seconds);
        };
        ShowState(stateText_());
        UpdateButton();
    });
    // Only the last kNodeLines lines are buffered, since the memo keeps no more. The timer is not
    // restarted while it runs, so a steady stream is still flushed every kFlushMs.
    connect(Client, &TClusterClient::LineReceived, this, [this](const QString& line) {
        pendingLines_ << line;
        if (pendingLines_.size() > kNodeLines) pendingLines_.remove(0, pendingLines_.size() - kNodeLines);
        if (!flush_->isActive()) flush_->start();
    });
    // The newest kMaxSpots are kept, which is all that AddSpots could use.
    connect(Client, &TClusterClient::SpotReceived, this, [this](const TSpot& spot) {
        pending_.push_back(spot);
        if (pending_.size() > size_t(TSpotTableModel::kMaxSpots))
            pending_.erase(pending_.begin(), pending_.end() - TSpotTableModel::kMaxSpots);
        if (!flush_->isActive()) flush_->start();
    });
    connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButtonClick(); });
    connect(SendButton, &QPushButton::clicked, this, [this] { CommandEditEnter(); });
    connect(CommandEdit, &QLineEdit::returnPressed, this, [this] { CommandEditEnter(); });
    connect(SpotGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { SpotGridDblClick(i); });
    connect(BandFilterBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index 0, or -1 for an empty box, shows all bands.
        Filter->SetBand(i <= 0 ? QString() : BandFilterBox->itemText(i));
    });
    connect(NeededOnlyCheck, &QCheckBox::toggled, this, [this](bool on) { Filter->SetNeededOnly(on); });

    // Set before Retranslate, which renders it into the state label.
    stateText_ = [] { return Tr("Nicht verbunden", "Not connected"); };
    Retranslate();
    resize(820, 560);
}

void TDxClusterForm::Retranslate() {
    setWindowTitle("DX-Cluster");
    BandLabel->setText(Tr("&Band:", "&Band:"));
    BandFilterBox->setItemText(0, Tr("alle", "all"));
    NeededOnlyCheck->setText(Tr("nur &gesuchte", "&needed only"));
    NeededOnlyCheck->setToolTip(Tr("nur Spots eines neuen Landes oder eines neuen Bandes für ein Land",
                                   "only spots of a new entity or of a new band for an entity"));
    for (QLabel* l : LegendLabels) l->setText(TSpotTableModel::MarkText(TSpotMark(l->property("mark").toInt())));
    CommandEdit->setPlaceholderText(Tr("Befehl an den Knoten, z. B. sh/dx 20", "Command to the node, e.g. sh/dx 20"));
    SendButton->setText(Tr("&Senden", "&Send"));
    Spots->Retranslate();
    // The status is rendered again from its function, so a message already shown follows the
    // language switch too.
    if (stateText_) StateLabel->setText(stateText_());
    UpdateButton();
}

void TDxClusterForm::changeEvent(QEvent* event) {
    // A locale change is taken as the signal for a language switch.
    if (event->type() == QEvent::LocaleChange) Retranslate();
    QWidget::changeEvent(event);
}

void TDxClusterForm::UpdateButton() {
    ConnectButton->setText(Client->IsActive() ? Tr("&Trennen", "&Disconnect") : Tr("&Verbinden", "&Connect"));
}

void TDxClusterForm::ShowState(const QString& text) { StateLabel->setText(text); }

// The settings are checked in order: active, then host and port, then own call. Only when all pass
// is a connection opened; every failure leaves a message and no connection.
void TDxClusterForm::ConnectFromSettings() {
    const TClusterSettings s = Settings();
    if (!s.active) {
        stateText_ = [] {
            return Tr("Der DX-Cluster ist aus: einschalten in den Optionen (Kivo.ini, Abschnitt [DXCluster], Aktiv=1).",
                      "The DX cluster is off: switch it on in the options (Kivo.ini, section [DXCluster], Aktiv=1).");
        };
    } else if (s.host.trimmed().isEmpty() || s.port < 1 || s.port > 65535) {
        const QString host = s.host.trimmed();
        const int port = s.port;
        stateText_ = [host, port] {
            return Tr("Kein Knoten eingestellt (Host \"%1\", Port %2): in den Optionen eintragen.",
                      "No node set (host \"%1\", port %2): enter it in the options.")
                .arg(host)
                .arg(port);
        };
    } else if (s.ownCall.trimmed().isEmpty()) {
        stateText_ = [] {
            return Tr("Kein eigenes Call in den Optionen: der Knoten braucht es zur Anmeldung.",
                      "No own call in the options: the node needs it to log in.");
        };
    } else {
        const QString where = Where(s.host.trimmed(), s.port);
        stateText_ = [where] { return Tr("Verbinde mit %1 ...", "Connecting to %1 ...").arg(where); };
        ShowState(stateText_());
        Client->Open(s.host, s.port, s.ownCall);
        UpdateButton();
        return;
    }
    ShowState(stateText_());
    UpdateButton();
}

void TDxClusterForm::Disconnect() {
    Client->Close();
    stateText_ = [] { return Tr("Nicht verbunden", "Not connected"); };
    ShowState(stateText_());
    UpdateButton();
}

void TDxClusterForm::ConnectButtonClick() {
    // One button toggles: an active client is closed, an idle one is opened from the settings.
    if (Client->IsActive()) Disconnect();
    else ConnectFromSettings();
}

void TDxClusterForm::CommandEditEnter() {
    const QString command = CommandEdit->text().trimmed();
    if (command.isEmpty()) return;
    // On failure only the label changes and stateText_ does not, so the next Retranslate shows the
    // earlier state again; the command stays in the field.
    if (!Client->Send(command)) {
        ShowState(Tr("Nicht verbunden: der Befehl wurde nicht gesendet.", "Not connected: the command was not sent."));
        return;
    }
    // Sent commands are echoed in the memo with "> " in front.
    NodeMemo->appendPlainText("> " + command);
    CommandEdit->clear();
}

void TDxClusterForm::Flush() {
    if (!pendingLines_.isEmpty()) {
        // One append for the whole batch instead of one per line.
        NodeMemo->appendPlainText(pendingLines_.join('\n'));
        pendingLines_.clear();
    }
    if (!pending_.empty()) {
        std::vector<TSpot> spots;
        // Swapped out, so pending_ is empty again for the next spots.
        spots.swap(pending_);
        Spots->AddSpots(spots);
    }
}

void TDxClusterForm::Remark() {
    Spots->Remark();
    // Filtered again after the marks change, because the needed-only test reads them.
    Filter->Refilter();
}

void TDxClusterForm::SpotGridDblClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The index belongs to the filter, so it is mapped to the model's row before the spot is read.
    const TSpot spot = Spots->At(Filter->mapToSource(index).row()).spot;
    emit SpotChosen(spot, cluster::SpotMode(spot));
}
