#include "WsjtxReceiver.h"

#include "platform/application.h"
#include "platform/bilingual.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace links {

namespace {
constexpr int kDatagramsPerTurn = 64;  // then the window gets its turn
constexpr size_t kRecentQsos = 32;

QString Where(const QHostAddress& a, quint16 port) {
    const QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
    return host + ":" + QString::number(port);
}
}  // namespace

TWsjtxReceiver::TWsjtxReceiver(QObject* parent) : QObject(parent) {}

TWsjtxReceiver::~TWsjtxReceiver() { Stop(); }

bool TWsjtxReceiver::IsListening() const { return socket_ != nullptr; }
quint16 TWsjtxReceiver::Port() const { return socket_ ? socket_->localPort() : 0; }
quint16 TWsjtxReceiver::AdifPort() const { return adifSocket_ ? adifSocket_->localPort() : 0; }

void TWsjtxReceiver::Stop() {
    for (QUdpSocket** s : {&socket_, &adifSocket_}) {
        if (!*s) continue;
        (*s)->close();
        (*s)->deleteLater();
        *s = nullptr;
    }
}

QUdpSocket* TWsjtxReceiver::Bind(const QHostAddress& address, quint16 port, bool multicast, QString& why) {
    auto* s = new QUdpSocket(this);
    bool ok;
    if (multicast) {
        // Other programs (GridTracker, JTAlert) listen to the same group and port.
        const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::AnyIPv6)
                                                                                     : QHostAddress(QHostAddress::AnyIPv4);
        ok = s->bind(any, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) && s->joinMulticastGroup(address);
    } else {
        ok = s->bind(address, port);
    }
    if (!ok) {
        why = Where(address, port) + ": " + s->errorString();
        delete s;
        return nullptr;
    }
    return s;
}

bool TWsjtxReceiver::Start(const TWsjtxSettings& settings) {
    Stop();
    error_.clear();
    recent_.clear();
    QHostAddress address;
    if (!address.setAddress(settings.Adresse.trimmed())) {
        error_ = platform::Tr("\"%1\" ist keine IP-Adresse", "\"%1\" is no IP address").arg(settings.Adresse);
        return false;
    }
    const bool multicast = address.isMulticast();
    socket_ = Bind(address, quint16(settings.Port), multicast, error_);
    if (!socket_) return false;
    connect(socket_, &QUdpSocket::readyRead, this, [this] { ReadPending(socket_, false); });
    if (settings.AdifPort > 0) {
        adifSocket_ = Bind(address, quint16(settings.AdifPort), multicast, error_);
        if (!adifSocket_) {
            Stop();
            return false;
        }
        connect(adifSocket_, &QUdpSocket::readyRead, this, [this] { ReadPending(adifSocket_, true); });
    }
    return true;
}

void TWsjtxReceiver::ReadPending(QUdpSocket* socket, bool adif) {
    for (int n = 0; socket && n < kDatagramsPerTurn && socket->hasPendingDatagrams(); ++n) {
        const qint64 size = socket->pendingDatagramSize();
        QHostAddress from;
        quint16 fromPort = 0;
        if (size > wsjtx::kMaxDatagram) {
            socket->readDatagram(nullptr, 0, &from, &fromPort);  // dropped unread
            emit Ignored(wsjtx::RejectText(wsjtx::TReject::TooLong, QString(), platform::EnglishLoaded()), Where(from, fromPort));
            continue;
        }
        QByteArray bytes(qMax<qint64>(size, 0), Qt::Uninitialized);
        const qint64 got = socket->readDatagram(bytes.data(), bytes.size(), &from, &fromPort);
        if (got < 0) break;
        bytes.truncate(got);
        Take(bytes, adif, Where(from, fromPort));
    }
    // More than one turn's worth: the rest after the window's events.
    if (socket && socket->hasPendingDatagrams())
        QTimer::singleShot(0, this, [this, adif] { ReadPending(adif ? adifSocket_ : socket_, adif); });
}

void TWsjtxReceiver::Take(const QByteArray& bytes, bool adif, const QString& from) {
    const wsjtx::TReadResult r = adif ? wsjtx::ReadAdifDatagram(bytes) : wsjtx::ReadDatagram(bytes, UtcOffsetDays());
    if (!r.ok()) {
        // Decodes and the other messages WSJT-X sends all the time are no fault.
        if (r.reject != wsjtx::TReject::NotTaken) emit Ignored(wsjtx::RejectText(r.reject, r.field, platform::EnglishLoaded()), from);
        return;
    }
    const wsjtx::TDatagram& d = r.datagram;
    const QString source = adif ? "ADIF " + from : (d.id.isEmpty() ? QString("WSJT-X") : d.id);
    if (!adif) {
        switch (d.type) {
        case wsjtx::mtHeartbeat:
        case wsjtx::mtStatus:
            emit SenderSeen(source, d.version);
            break;
        case wsjtx::mtClose:
            emit SenderClosed(source);
            break;
        default:
            break;
        }
    }
    if (!d.qso || AlreadyTaken(*d.qso, source)) return;
    emit QsoLogged(*d.qso, source);
}

bool TWsjtxReceiver::AlreadyTaken(const wsjtx::TLinkQso& q, const QString& source) {
    // Across every sender and both ports: JTDX may send one QSO to both.
    for (const Taken& t : recent_)
        if (wsjtx::SameQso(t.qso, q)) return true;
    recent_.push_back({q, source});
    if (recent_.size() > kRecentQsos) recent_.pop_front();
    return false;
}

}  // namespace links
