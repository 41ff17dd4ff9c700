/*
 * Runs one node connection at a time: Attempt makes a fresh socket, Gone drops it and, while
 * active, starts the retry timer, whose timeout calls Attempt again. Received reads at most one
 * chunk, feeds the line splitter, writes back its replies and emits lines and spots. The more_
 * timer carries on reading after other events run. After any emitted signal it checks whether the
 * socket is still the same, since a handler may close or reopen the client.
 */
#include "ClusterClient.h"

#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/tcplink.h"

#include <QTcpSocket>
#include <QTimer>

using platform::Tr;

TClusterClient::TClusterClient(QObject* parent) : QObject(parent) {
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, [this] {
        // The pause is over, so RetryMs reports 0 from here on.
        waitingMs_ = 0;
        Attempt();
    });
    connectDeadline_ = new QTimer(this);
    connectDeadline_->setSingleShot(true);
    connect(connectDeadline_, &QTimer::timeout, this, [this] {
        Gone(Tr("Der Knoten antwortet nicht", "The node does not answer"));
    });
    more_ = new QTimer(this);
    more_->setSingleShot(true);
    more_->setInterval(0);
    connect(more_, &QTimer::timeout, this, &TClusterClient::Received);
}

TClusterClient::~TClusterClient() {
    // No signal of this client reaches its receivers while it is being torn down.
    const QSignalBlocker quiet(this);
    Close();
}

void TClusterClient::SetRetryForTesting(int firstMs, int maxMs) {
    // Sets the next pause as well, so the next failed attempt already uses the new first value.
    firstRetryMs_ = nextRetryMs_ = firstMs;
    maxRetryMs_ = maxMs;
}

void TClusterClient::Open(const QString& host, int port, const QString& call) {
    Close();
    host_ = host.trimmed();
    port_ = port;
    call_ = call.trimmed();
    active_ = true;
    // A new Open starts the backoff from the first pause again.
    nextRetryMs_ = firstRetryMs_;
    Attempt();
}

void TClusterClient::Close() {
    active_ = false;
    retry_->stop();
    connectDeadline_->stop();
    more_->stop();
    waitingMs_ = 0;
    platform::DropSocket(socket_, this);
    splitter_.Reset();
    loggedIn_ = false;
}

bool TClusterClient::IsConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TClusterClient::Attempt() {
    if (!active_) return;
    splitter_.Reset();
    loggedIn_ = false;
    socket_ = new QTcpSocket(this);
    // A node that sends without end fills this much and then waits in its own send.
    socket_->setReadBufferSize(kReadChunk * 4);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        connectDeadline_->stop();
        // A connection that lasts counts as success: the pause starts small again.
        nextRetryMs_ = firstRetryMs_;
        emit Connected();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &TClusterClient::Received);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        Gone(Tr("Der Knoten hat die Verbindung beendet", "The node ended the connection"));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (socket_) Gone(socket_->errorString());
    });
    connectDeadline_->start(kConnectTimeoutMs);
    socket_->connectToHost(host_, quint16(port_));
}

void TClusterClient::Gone(const QString& why) {
    // Errors and disconnection can both arrive for one loss; the null check handles only the first
    // of them.
    if (!socket_) return;
    platform::DropSocket(socket_, this);
    connectDeadline_->stop();
    more_->stop();
    if (!active_) return;
    waitingMs_ = nextRetryMs_;
    // Doubling with a cap: 2000, 4000, 8000 ms and so on until 120000, which then repeats.
    nextRetryMs_ = std::min(nextRetryMs_ * 2, maxRetryMs_);
    retry_->start(waitingMs_);
    emit Lost(why, waitingMs_);
}

void TClusterClient::Received() {
    QTcpSocket* s = socket_;
    if (!s) return;
    // At most kReadChunk bytes per call; the rest stays in the socket for the more_ timer.
    const QByteArray bytes = s->read(kReadChunk);
    QStringList lines;
    splitter_.Feed(bytes, lines);
    const QByteArray replies = splitter_.TakeReplies();
    if (!replies.isEmpty()) s->write(replies);
    for (const QString& line : lines) {
        if (socket_ != s) return;  // a handler closed the connection
        emit LineReceived(line);
        if (const auto spot = cluster::ParseSpotLine(line)) emit SpotReceived(*spot);
        if (!loggedIn_ && cluster::IsLoginPrompt(line)) CheckLogin();
    }
    if (socket_ != s) return;
    // A login prompt usually has no line end, so it is looked for in the unfinished pending text
    // too.
    if (!loggedIn_ && cluster::IsLoginPrompt(splitter_.Pending())) {
        // The prompt answered is a line of its own: the node's next text starts a new one.
        QStringList prompt;
        splitter_.EndLine(prompt);
        for (const QString& line : prompt) emit LineReceived(line);
        if (socket_ != s) return;
        CheckLogin();
    }
    // More waits: read it after the window's own events.
    if (s->bytesAvailable() > 0) more_->start();
}

void TClusterClient::CheckLogin() {
    // loggedIn_ is set before writing, so the call is sent once per connection; with an empty call
    // it is never sent.
    if (loggedIn_ || !socket_ || call_.isEmpty()) return;
    loggedIn_ = true;
    socket_->write(call_.toLatin1() + "\r\n");
    emit LoggedIn();
}

bool TClusterClient::Send(const QString& command) {
    if (!IsConnected()) return false;
    for (const QChar c : command)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    socket_->write(command.toLatin1() + "\r\n");
    return true;
}
