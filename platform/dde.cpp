#include "dde.h"

#include "tcplink.h"

#include <QTcpSocket>
#include <QTimer>

namespace platform {

namespace {
const QString kRadioService = "HRD_RADIO_000";
const QString kRadioTopic = "HRD_CAT";
const QString kHertzItem = "HRD_HERTZ";
const QString kModeItem = "HRD_MODE";
// One reading of both advised items.
const QByteArray kPoll = "+f\n+m\n";
}  // namespace

TDdeClientConv::TDdeClientConv(QObject* parent) : QObject(parent) {
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &TDdeClientConv::Poll);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &TDdeClientConv::TimedOut);
}

TDdeClientConv::~TDdeClientConv() {
    {
        const QSignalBlocker quiet(this);
        Shutdown();
    }
    for (TDdeClientItem* item : items_) item->conv_ = nullptr;
}

bool TDdeClientConv::SetLink(const QString& service, const QString& topic) {
    if (state_ != State::Closed) CloseLink();
    service_ = service;
    topic_ = topic;
    return true;
}

void TDdeClientConv::SetRadioServer(const QString& host, int port) {
    host_ = host;
    port_ = port;
}

void TDdeClientConv::OpenLink() {
    if (state_ != State::Closed) return;
    QString refusal;
    if (service_ != kRadioService || topic_ != kRadioTopic)
        refusal = QString("Kein DDE-Server f\u00fcr \"%1\" / \"%2\"").arg(service_, topic_);
    else if (host_.trimmed().isEmpty() || port_ < 1 || port_ > 65535)
        refusal = QString("rigctld: ung\u00fcltige Adresse \"%1\", Port %2").arg(host_).arg(port_);
    if (!refusal.isEmpty()) {
        // As an unanswered opening would: later, on the event loop.
        QTimer::singleShot(0, this, [this, refusal] { emit OnOpenFailed(refusal); });
        return;
    }
    state_ = State::Opening;
    reader_.Reset();
    outstanding_ = 0;
    for (TDdeClientItem* item : items_) item->text_.clear();
    socket_ = new QTcpSocket(this);
    // A server that sends without end fills this much and then waits in its own send.
    socket_->setReadBufferSize(kMaxUnreadBytes);
    connect(socket_, &QTcpSocket::connected, this, &TDdeClientConv::Connected);
    connect(socket_, &QTcpSocket::readyRead, this, &TDdeClientConv::Received);
    connect(socket_, &QTcpSocket::disconnected, this, &TDdeClientConv::Gone);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TDdeClientConv::Gone);
    deadline_->start(kOpenTimeoutMs);
    socket_->connectToHost(host_.trimmed(), quint16(port_));
}

void TDdeClientConv::CloseLink() {
    if (Shutdown()) emit OnClose();
}

bool TDdeClientConv::Shutdown() {
    const bool wasOpen = state_ == State::Open;
    state_ = State::Closed;
    poll_->stop();
    deadline_->stop();
    DropSocket(socket_, this);
    reader_.Reset();
    outstanding_ = 0;
    return wasOpen;
}

void TDdeClientConv::FailOpening(const QString& reason) {
    Shutdown();
    emit OnOpenFailed(reason);
}

void TDdeClientConv::Connected() {
    // The conversation counts as open once the server has answered, not when a port took
    // the connection.
    Send(kPoll, 2);
}

void TDdeClientConv::Send(const QByteArray& commands, int answers) {
    if (!socket_) return;
    socket_->write(commands);
    if (outstanding_ == 0 && state_ == State::Open) deadline_->start(kAnswerTimeoutMs);
    outstanding_ += answers;
}

void TDdeClientConv::Poll() {
    // A reading is sent only when the previous one is in.
    if (state_ == State::Open && outstanding_ == 0) Send(kPoll, 2);
}

void TDdeClientConv::Received() {
    QTcpSocket* s = socket_;
    if (!s) return;
    // The server sends only what it was asked for: as many answers as are owed, then nothing
    // until the next reading. A byte beyond them ends the conversation, so a server that floods
    // the link costs one bounded read, not the window's time and memory.
    if (!reader_.Feed(s->read(kMaxUnreadBytes))) return Drop(TDrop::NoAnswer, reader_.Error());
    if (reader_.Ready() > outstanding_ || (reader_.Ready() == outstanding_ && reader_.InAnswer()))
        return Drop(TDrop::TooMuch, QString("rigctld auf %1:%2 sendet mehr, als gefragt war").arg(host_).arg(port_));
    rigctl::TAnswer answer;
    while (socket_ == s && reader_.Next(answer)) {
        --outstanding_;
        if (state_ == State::Opening) {
            state_ = State::Open;
            deadline_->stop();
            poll_->start();
            emit OnOpen();
            if (socket_ != s) return;
        }
        if (outstanding_ == 0) deadline_->stop();
        else deadline_->start(kAnswerTimeoutMs);
        Deliver(answer);
    }
}

void TDdeClientConv::Drop(TDrop why, const QString& reason) {
    if (state_ == State::Opening) return FailOpening(reason);
    CloseLink();
    emit OnDropped(why);
}

void TDdeClientConv::Deliver(const rigctl::TAnswer& answer) {
    if (answer.result != 0) return;
    if (answer.command == "get_freq") SetItemText(kHertzItem, answer.Value("Frequency"));
    else if (answer.command == "get_mode") SetItemText(kModeItem, rigctl::ModeToRadioProgram(answer.Value("Mode")));
}

void TDdeClientConv::SetItemText(const QString& itemName, const QString& text) {
    QTcpSocket* s = socket_;
    // A change handler may close the conversation or remove items.
    const QList<TDdeClientItem*> items = items_;
    for (TDdeClientItem* item : items) {
        if (socket_ != s || !items_.contains(item)) return;
        if (item->item_ != itemName || item->text_ == text) continue;
        item->text_ = text;
        emit item->OnChange();
    }
}

void TDdeClientConv::Gone() {
    if (state_ == State::Opening) {
        FailOpening(socket_ ? socket_->errorString() : QString("rigctld: keine Verbindung"));
        return;
    }
    CloseLink();
}

void TDdeClientConv::TimedOut() {
    if (state_ == State::Opening) FailOpening(QString("rigctld auf %1:%2 antwortet nicht").arg(host_).arg(port_));
    else CloseLink();
}

bool TDdeClientConv::ExecuteMacro(const QString& cmd, bool) {
    if (state_ != State::Open) return false;
    const QByteArray command = rigctl::MacroCommand(cmd);
    if (command.isEmpty()) return false;
    Send(command, 1);
    return true;
}

void TDdeClientConv::AddItem(TDdeClientItem* item) { items_.append(item); }
void TDdeClientConv::RemoveItem(TDdeClientItem* item) { items_.removeAll(item); }

TDdeClientItem::TDdeClientItem(TDdeClientConv* conv, const QString& item, QObject* parent)
    : QObject(parent), conv_(conv), item_(item) {
    if (conv_) conv_->AddItem(this);
}

TDdeClientItem::~TDdeClientItem() {
    if (conv_) conv_->RemoveItem(this);
}

}  // namespace platform
