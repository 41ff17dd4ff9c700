#include "WsjtxReceiver.h"

#include "platform/application.h"
#include "platform/bilingual.h"

#include <QTimer>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <sys/socket.h>
#endif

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
    joined_ = QNetworkInterface();
}

QNetworkInterface TWsjtxReceiver::MulticastInterface(const QString& name, QString& why) {
    if (!name.trimmed().isEmpty()) {
        const QNetworkInterface named = QNetworkInterface::interfaceFromName(name.trimmed());
        if (!named.isValid())
            why = platform::Tr("keine Netzwerkschnittstelle \"%1\"", "no network interface \"%1\"").arg(name.trimmed());
        return named;
    }
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if ((i.flags() & QNetworkInterface::IsLoopBack) && (i.flags() & QNetworkInterface::IsUp)) return i;
    why = platform::Tr("keine Loopback-Schnittstelle", "no loopback interface");
    return {};
}

namespace {
// A group's datagrams only from the interface joined: by default Linux hands a socket the
// groups any program has joined on any interface (224.0.0.1 on every one).
void OnlyJoinedGroups(QUdpSocket* s, bool ipv6) {
#ifdef Q_OS_LINUX
    const int off = 0;
    if (ipv6) {
#ifdef IPV6_MULTICAST_ALL
        ::setsockopt(int(s->socketDescriptor()), IPPROTO_IPV6, IPV6_MULTICAST_ALL, &off, sizeof off);
#endif
    } else {
        ::setsockopt(int(s->socketDescriptor()), IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
    }
#else
    Q_UNUSED(s);
    Q_UNUSED(ipv6);
#endif
}
}  // namespace

QUdpSocket* TWsjtxReceiver::Bind(const QHostAddress& address, quint16 port, const QNetworkInterface* group,
                                 QString& why) {
    auto* s = new QUdpSocket(this);
    bool ok;
    if (group) {
        // Other programs (GridTracker, JTAlert) listen to the same group and port. Bound to the
        // group, not to every address, the socket takes no unicast from the network; where the
        // system refuses that, to every address.
        const auto share = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
        const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        ok = s->bind(address, port, share) ||
             s->bind(ipv6 ? QHostAddress(QHostAddress::AnyIPv6) : QHostAddress(QHostAddress::AnyIPv4), port, share);
        if (ok) {
            OnlyJoinedGroups(s, ipv6);
            ok = s->joinMulticastGroup(address, *group);
        }
    } else {
        ok = s->bind(address, port);
    }
    if (!ok) {
        why = Where(address, port) + (group ? " (" + group->name() + ")" : QString()) + ": " + s->errorString();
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
    joined_ = QNetworkInterface();
    if (multicast) {
        joined_ = MulticastInterface(settings.Schnittstelle, error_);
        if (!joined_.isValid()) return false;
    }
    const QNetworkInterface* group = multicast ? &joined_ : nullptr;
    socket_ = Bind(address, quint16(settings.Port), group, error_);
    if (!socket_) {
        joined_ = QNetworkInterface();
        return false;
    }
    connect(socket_, &QUdpSocket::readyRead, this, [this] { ReadPending(socket_, false, true); });
    if (settings.AdifPort > 0) {
        adifSocket_ = Bind(address, quint16(settings.AdifPort), group, error_);
        if (!adifSocket_) {
            Stop();
            return false;
        }
        connect(adifSocket_, &QUdpSocket::readyRead, this, [this] { ReadPending(adifSocket_, true, true); });
    }
    return true;
}

void TWsjtxReceiver::ReadPending(QUdpSocket* socket, bool adif, bool notified) {
    // A QSO taken may have stopped the link (closed, not yet deleted).
    auto bound = [socket] { return socket->state() == QAbstractSocket::BoundState; };
    if (!socket || !bound()) return;
    // Qt takes a readyRead as "data waiting" until the next read and stays silent meanwhile; a
    // readyRead whose datagrams the last turn has taken already must still read once, or the
    // socket never reports again.
    bool mustRead = notified;
    for (int n = 0; n < kDatagramsPerTurn && bound() && (mustRead || socket->hasPendingDatagrams()); ++n) {
        mustRead = false;
        QHostAddress from;
        quint16 fromPort = 0;
        // One byte more than a datagram may hold: a longer one is cut there and known by it.
        if (buffer_.size() != wsjtx::kMaxDatagram + 1) buffer_ = QByteArray(wsjtx::kMaxDatagram + 1, Qt::Uninitialized);
        const qint64 got = socket->readDatagram(buffer_.data(), buffer_.size(), &from, &fromPort);
        if (got < 0) break;
        if (got > wsjtx::kMaxDatagram) {
            emit Ignored(wsjtx::RejectText(wsjtx::TReject::TooLong, QString(), platform::EnglishLoaded()), Where(from, fromPort));
            continue;
        }
        Take(QByteArray(buffer_.constData(), got), adif, Where(from, fromPort));
    }
    // More than one turn's worth: the rest after the window's events.
    if (bound() && socket->hasPendingDatagrams() && !continuing_[adif]) {
        continuing_[adif] = true;
        QTimer::singleShot(0, this, [this, adif] {
            continuing_[adif] = false;
            ReadPending(adif ? adifSocket_ : socket_, adif, false);
        });
    }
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
