#pragma once
// The socket side of the WSJT-X/JTDX link: listens for WSJT-X's network protocol on one UDP
// port (a multicast group joined on the loopback interface, or on the one the settings name)
// and, when asked, for plain ADIF datagrams on a second port. It only moves bytes: each
// datagram is read by the wire reader (app/logic/wsjtxwire.h) and what it carries is handed on
// by signal. Reading never blocks the window: datagrams are taken as the event loop reports
// them, at most a bounded number per turn, and the rest on the next turn however many wait.
#include "app/links/LinkSettings.h"
#include "app/logic/wsjtxwire.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class QUdpSocket;

namespace links {

class TWsjtxReceiver : public QObject {
    Q_OBJECT
public:
    explicit TWsjtxReceiver(QObject* parent = nullptr);
    ~TWsjtxReceiver() override;

    // Binds the ports of `s` (the old ones closed first). False, with Error() saying what and
    // where, when a port cannot be bound or the address is none; nothing stays bound then.
    bool Start(const TWsjtxSettings& s);
    void Stop();
    bool IsListening() const;
    const QString& Error() const { return error_; }
    // The ports really bound (a port of 0 in the settings binds a free one, for the tests).
    quint16 Port() const;
    quint16 AdifPort() const;
    // The interface a multicast group was joined on; none for a unicast address.
    const QNetworkInterface& JoinedInterface() const { return joined_; }
    // The interface named in the settings, or the loopback interface for none; invalid, with
    // `why`, when there is no such interface.
    static QNetworkInterface MulticastInterface(const QString& name, QString& why);

    // How a sender's local time is placed in UTC: the logbook's offset in days, asked for
    // each datagram (the operator may change it while the link runs).
    std::function<double()> UtcOffsetDays = [] { return 0.0; };

signals:
    // A QSO from WSJT-X's protocol (`source` its id, e.g. "WSJT-X") or from the ADIF port
    // ("ADIF" and the sender's address). A QSO sent as type 5 and again as type 12 comes once.
    void QsoLogged(const wsjtx::TLinkQso& qso, const QString& source);
    // A datagram that was ignored, with the reason and the sender's address.
    void Ignored(const QString& reason, const QString& from);
    // A sender's heartbeat, status or close ("WSJT-X", "JTDX", ...); for the status line.
    void SenderSeen(const QString& id, const QString& version);
    void SenderClosed(const QString& id);

private:
    // `notified`: called for the socket's readyRead.
    void ReadPending(QUdpSocket* socket, bool adif, bool notified);
    void Take(const QByteArray& bytes, bool adif, const QString& from);
    bool AlreadyTaken(const wsjtx::TLinkQso& q, const QString& source);
    // `group`: the interface to join `address` on, for a multicast group.
    QUdpSocket* Bind(const QHostAddress& address, quint16 port, const QNetworkInterface* group, QString& why);

    QUdpSocket* socket_ = nullptr;
    QUdpSocket* adifSocket_ = nullptr;
    QString error_;
    QByteArray buffer_;
    QNetworkInterface joined_;
    bool continuing_[2] = {false, false};  // the rest of a turn is asked for (WSJT-X, ADIF)
    // The QSOs taken lately, to know the second message of one QSO; a few are enough.
    struct Taken {
        wsjtx::TLinkQso qso;
        QString source;
    };
    std::deque<Taken> recent_;
};

}  // namespace links
