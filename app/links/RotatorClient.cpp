/*
 * Drives rotctld over one TCP connection. Turn opens the socket on demand and sends a set-position
 * command. A poll timer then asks for the azimuth until the target is reached or the rotator stops
 * moving. A single deadline timer guards both the connect and the oldest unanswered command, with
 * outstanding_ counting commands sent minus answers taken. Any failure goes through Fail, which
 * resets all state via Close before emitting Failed.
 */
#include "RotatorClient.h"

#include "app/logic/rotator.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/tcplink.h"

#include <QTcpSocket>
#include <QTimer>
#include <cmath>

namespace {
using platform::Tr;
}  // namespace

TRotatorClient::TRotatorClient(QObject* parent) : QObject(parent) {
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &TRotatorClient::Poll);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    // One timer serves both phases; connected_ decides whether the timeout means no connection or
    // no answer.
    connect(deadline_, &QTimer::timeout, this, [this] {
        Fail(connected_ ? Tr("rotctld auf %1 antwortet nicht.", "rotctld at %1 does not answer.").arg(Where())
                        : Tr("Keine Verbindung zu rotctld auf %1.", "No connection to rotctld at %1.").arg(Where()));
    });
}

TRotatorClient::~TRotatorClient() {
    // Keeps this object's signals from reaching receivers while the socket is dropped during
    // destruction.
    const QSignalBlocker quiet(this);
    Close();
}

void TRotatorClient::SetServer(const QString& host, int port) {
    // An unchanged server keeps an open link; any change closes it, and the next Turn connects to
    // the new address.
    if (host.trimmed() == host_ && port == port_) return;
    Close();
    host_ = host.trimmed();
    port_ = port;
}

QString TRotatorClient::Where() const {
    // A host containing a colon is taken as an IPv6 literal and bracketed: "::1" with port 4533
    // gives "[::1]:4533".
    return (host_.contains(':') ? "[" + host_ + "]" : host_) + ":" + QString::number(port_);
}

bool TRotatorClient::IsOpen() const { return socket_ && connected_; }

void TRotatorClient::Close() {
    poll_->stop();
    deadline_->stop();
    platform::DropSocket(socket_, this);
    connected_ = false;
    reader_.Reset();
    outstanding_ = 0;
    pending_.reset();
    target_.reset();
    stillPolls_ = 0;
}

void TRotatorClient::Fail(const QString& why) {
    Close();
    emit Failed(why);
}

void TRotatorClient::Turn(double bearing) {
    const auto b = rotator::NormalBearing(bearing);
    if (!b) return;
    if (IsOpen()) {
        target_ = *b;
        stillPolls_ = 0;
        Send(rotator::SetPositionCommand(*b));
        poll_->start();
        return;
    }
    // While not open, the newest bearing replaces any older pending one.
    pending_ = *b;
    if (socket_) return;  // connecting: the bearing goes once it is open
    if (host_.isEmpty() || port_ < 1 || port_ > 65535) {
        const QString why = Tr("rotctld: ungültige Adresse \"%1\", Port %2", "rotctld: invalid address \"%1\", port %2")
                                .arg(host_).arg(port_);
        // Deferred so that Failed reaches the caller after Turn has returned.
        QTimer::singleShot(0, this, [this, why] { Fail(why); });
        return;
    }
    socket_ = new QTcpSocket(this);
    socket_->setReadBufferSize(kMaxUnreadBytes);
    connect(socket_, &QTcpSocket::connected, this, &TRotatorClient::Connected);
    connect(socket_, &QTcpSocket::readyRead, this, &TRotatorClient::Received);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        Fail(Tr("rotctld auf %1 hat die Verbindung beendet.", "rotctld at %1 ended the connection.").arg(Where()));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (!socket_) return;
        Fail((connected_ ? Tr("Verbindung zu rotctld auf %1 verloren (%2).", "Connection to rotctld at %1 lost (%2).")
                         : Tr("Keine Verbindung zu rotctld auf %1 (%2).", "No connection to rotctld at %1 (%2)."))
                 .arg(Where(), socket_->errorString()));
    });
    deadline_->start(kOpenTimeoutMs);
    socket_->connectToHost(host_, quint16(port_));
}

void TRotatorClient::Connected() {
    connected_ = true;
    deadline_->stop();
    if (pending_) {
        const double b = *pending_;
        pending_.reset();
        // Re-enters Turn, which now sees the link open, sends the bearing and starts polling.
        Turn(b);
    }
}

void TRotatorClient::Send(const QByteArray& command) {
    if (!socket_ || command.isEmpty()) return;
    socket_->write(command);
    // The deadline starts only for the first outstanding command and is restarted per answer in
    // Received, so it times the oldest unanswered one.
    if (outstanding_ == 0) deadline_->start(kAnswerTimeoutMs);
    ++outstanding_;
}

void TRotatorClient::Poll() {
    // Skips a poll while an answer is awaited, so slow answers never pile up position queries.
    if (outstanding_ == 0) Send(rotator::GetPositionCommand());
}

void TRotatorClient::Received() {
    QTcpSocket* s = socket_;
    if (!s) return;
    const QByteArray bytes = s->read(kMaxUnreadBytes);
    if (!reader_.Feed(bytes)) {
        Fail(Tr("rotctld auf %1 hat etwas gesendet, das keine Antwort von rotctld ist; die Verbindung ist getrennt.",
                "rotctld at %1 sent something that is no answer of rotctld; the link is closed.")
                 .arg(Where()));
        return;
    }
    platform::rigctl::TAnswer answer;
    // Take may call Fail, which drops the socket; comparing socket_ with s ends the loop then.
    while (socket_ == s && reader_.Next(answer)) {
        if (outstanding_ == 0) {
            Fail(Tr("rotctld auf %1 hat mehr gesendet, als gefragt war; die Verbindung ist getrennt.",
                    "rotctld at %1 sent more than it was asked for; the link is closed.")
                     .arg(Where()));
            return;
        }
        if (--outstanding_ == 0) deadline_->stop();
        else deadline_->start(kAnswerTimeoutMs);
        Take(answer);
    }
    // Bytes beyond this read of kMaxUnreadBytes are handled on a later event-loop turn.
    if (socket_ == s && s->bytesAvailable() > 0) QTimer::singleShot(0, this, &TRotatorClient::Received);
}

void TRotatorClient::Take(const platform::rigctl::TAnswer& answer) {
    int result = 0;
    if (answer.command.startsWith("set_pos")) {
        if (!rotator::PositionSet(answer, result)) {
            const QString code = QString::number(result);
            target_.reset();
            poll_->stop();
            Fail(Tr("rotctld auf %1 hat die Richtung abgelehnt (RPRT %2).", "rotctld at %1 refused the bearing (RPRT %2).")
                     .arg(Where(), code));
        }
        return;
    }
    const auto az = rotator::AzimuthOf(answer);
    if (!az) {
        Fail(Tr("rotctld auf %1 hat keine Richtung geliefert (RPRT %2).", "rotctld at %1 gave no azimuth (RPRT %2).")
                 .arg(Where())
                 .arg(answer.result));
        return;
    }
    // Changes below 0.01 degrees count as standing still.
    const bool moved = !azimuth_ || std::abs(*azimuth_ - *az) >= 0.01;
    azimuth_ = *az;
    emit AzimuthRead(*az);
    // A reading taken without a target ends polling after that one answer.
    if (!target_) {
        poll_->stop();
        return;
    }
    stillPolls_ = moved ? 0 : stillPolls_ + 1;
    // remainder wraps across north: azimuth 359.5 and target 0.5 give remainder(359, 360) = -1, so
    // off is 1 and counts as reached.
    const double off = std::abs(std::remainder(*az - *target_, 360.0));
    // With 500 ms polls, six unmoved readings end the wait after about three seconds.
    if (off <= kReachedDegrees || stillPolls_ >= kStillPolls) {
        target_.reset();
        poll_->stop();
        emit Arrived(*az);
    }
}
