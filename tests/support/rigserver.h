#pragma once
// Radios for the radio-link tests: Hamlib's rigctld with its dummy radio on a free port, a
// blocking client that drives it from the test's side, and an in-process server that speaks
// rigctld's extended answers for the texts the dummy cannot give.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testutil {

// A TCP port of this machine on which nothing listens at the moment.
inline int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// True when the process `pid` holds the socket listening on 127.0.0.1:`port` (a port found
// free may be taken by another program before the daemon binds it).
inline bool ListensOn(qint64 pid, int port) {
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QByteArray inode;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f[1] == local && f[3] == "0A") inode = f[9];
    }
    if (inode.isEmpty()) return false;
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().endsWith("socket:[" + QString::fromLatin1(inode) + "]")) return true;
    return false;
}

// A Hamlib daemon (rigctld, rotctld) with its dummy device (-m 1) on 127.0.0.1 and a free port,
// ended with the object. `probe` is a command it answers once it is up.
class HamlibDaemonProcess {
public:
    HamlibDaemonProcess(QString program, QByteArray probe, bool keepProbe)
        : program_(std::move(program)), probe_(std::move(probe)), keepProbe_(keepProbe) {}
    ~HamlibDaemonProcess() { Stop(); }

    // False when the daemon is not installed or does not take connections within 10 s.
    bool Start() {
        const QString exe = QStandardPaths::findExecutable(program_);
        if (exe.isEmpty()) return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = FreePort();
            process_ = std::make_unique<QProcess>();
            process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process_->start(exe, {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port_)});
            if (!process_->waitForStarted(5000)) return false;
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
                auto probe = std::make_unique<QTcpSocket>();
                probe->connectToHost("127.0.0.1", quint16(port_));
                // Ours, not another program that took the port first, and answering.
                if (probe->waitForConnected(500) && process_->state() == QProcess::Running &&
                    ListensOn(process_->processId(), port_)) {
                    probe->write(probe_);
                    QByteArray answer;
                    while (!answer.contains("RPRT") && probe->waitForReadyRead(2000)) answer += probe->readAll();
                    if (answer.contains("RPRT")) {
                        if (keepProbe_) keeper_ = std::move(probe);
                        return true;
                    }
                }
                if (process_->state() != QProcess::Running) break;
                QThread::msleep(50);
            }
            Stop();  // the port was taken in between, or the daemon did not come up: again
        }
        return false;
    }
    void Stop() {
        keeper_.reset();
        if (!process_) return;
        process_->kill();
        process_->waitForFinished(5000);
        process_.reset();
    }
    int port() const { return port_; }

private:
    QString program_;
    QByteArray probe_;
    bool keepProbe_;
    std::unique_ptr<QTcpSocket> keeper_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// rigctld -m 1, the dummy radio. Its probe stays connected: rigctld closes the radio when its
// last client leaves, and a client that comes in meanwhile is dropped.
class RigctldProcess : public HamlibDaemonProcess {
public:
    RigctldProcess() : HamlibDaemonProcess("rigctld", "+f\n", true) {}
    static QString Binary() { return QStandardPaths::findExecutable("rigctld"); }
};

// A client of rigctld that waits for each answer (at most 5 s): the test's own hand on the
// radio.
class RigClient {
public:
    bool Connect(int port) {
        socket_.connectToHost("127.0.0.1", quint16(port));
        return socket_.waitForConnected(5000);
    }
    // The lines of the extended answer to `command` (sent with "+"), up to its "RPRT".
    QStringList Ask(const QByteArray& command) {
        socket_.write("+" + command + "\n");
        socket_.waitForBytesWritten(5000);
        QStringList lines;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            while (socket_.canReadLine()) {
                const QString line = QString::fromLatin1(socket_.readLine()).chopped(1);
                lines << line;
                if (line.startsWith("RPRT")) return lines;
            }
            socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return lines;
    }
    // The value of "Key: value" in the answer to `command`.
    QString Value(const QByteArray& command, const QString& key) {
        for (const QString& line : Ask(command))
            if (line.startsWith(key + ": ")) return line.mid(key.size() + 2);
        return QString();
    }

private:
    QTcpSocket socket_;
};

// An in-process server under rigctld's protocol: it answers "+f" and "+m" with the texts set
// here (sent as they stand), takes "+F" and "+M", and records every command line.
class FakeRigServer {
public:
    QByteArray frequency = "14250000";
    QByteArray mode = "USB";
    bool silent = false;           // takes connections but answers nothing
    int extraAnswers = 0;          // further frequency answers after each asked one
    QByteArray garbage;            // sent once, after the next mode answer
    QList<QByteArray> commands;    // every command line received, without its line feed
    int connections = 0, ended = 0;

    FakeRigServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                clients_ << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    ++ended;
                    clients_.removeAll(s);
                    s->deleteLater();
                });
            }
        });
    }
    ~FakeRigServer() {
        // The sockets go with the server; their handlers must not run on a half-gone object.
        for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->disconnect();
    }
    int port() const { return server_.serverPort(); }
    // The server ends every conversation.
    void DropClients() {
        for (QTcpSocket* s : QList<QTcpSocket*>(clients_)) s->disconnectFromHost();
    }
    int Count(const QByteArray& command) const { return int(commands.count(command)); }

private:
    void Serve(QTcpSocket* s) {
        while (s->canReadLine()) {
            QByteArray line = s->readLine();
            line.chop(1);
            commands << line;
            if (silent) continue;
            if (line == "+f") {
                for (int i = 0; i <= extraAnswers; ++i) s->write("get_freq:\nFrequency: " + frequency + "\nRPRT 0\n");
            } else if (line == "+m") {
                s->write("get_mode:\nMode: " + mode + "\nPassband: 0\nRPRT 0\n");
                s->write(garbage);
                garbage.clear();
            }
            else if (line.startsWith("+F ")) {
                frequency = line.mid(3);
                s->write("set_freq: " + frequency + "\nRPRT 0\n");
            } else if (line.startsWith("+M ")) {
                mode = line.mid(3).split(' ').value(0);
                s->write("set_mode: " + line.mid(3) + "\nRPRT 0\n");
            } else {
                s->write("RPRT -11\n");
            }
        }
    }
    QTcpServer server_;
    QList<QTcpSocket*> clients_;
};

// A server on 127.0.0.1 and a free port that serves its first client on a thread of its own,
// so it sends while the test's event loop is busy. A derived class calls Start() at the end of
// its constructor and Stop() first in its destructor, so Serve never runs on half an object.
class LoopbackServerThread {
public:
    virtual ~LoopbackServerThread() {
        Stop();
        if (listen_ >= 0) ::close(listen_);
    }
    int port() const { return port_; }

protected:
    virtual void Serve(int client) = 0;
    void Start() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            if (!Wait(listen_, POLLIN)) return;
            const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            Serve(c);
            ::close(c);
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Waits for `events` on fd while the server is not stopped.
    bool Wait(int fd, short events) {
        while (!stop_) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
        return false;
    }
    // Sends all of `bytes`, adding what went out to `count` (when given); false once the client
    // is gone or the server stopped.
    bool SendAll(int c, const QByteArray& bytes, std::atomic<qint64>* count = nullptr) {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (!Wait(c, POLLOUT)) return false;
            const ssize_t n = ::send(c, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            at += n;
            if (count) *count += n;
        }
        return true;
    }
    std::atomic<bool> stop_{false};

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A radio server on a thread of its own: it answers like rigctld until it is sent the command
// line `floodOn`, and then sends valid answers without end, as fast as the connection takes
// them, until the client goes or `limit` bytes are out.
class FloodRigServer : public LoopbackServerThread {
public:
    explicit FloodRigServer(QByteArray floodOn, qint64 limit = qint64(256) << 20)
        : floodOn_(std::move(floodOn)), limit_(limit) {
        Start();
    }
    ~FloodRigServer() override { Stop(); }
    bool Flooding() const { return flooding_; }
    qint64 Sent() const { return sent_; }        // bytes of the flood sent
    bool ClientGone() const { return gone_; }    // the client ended the connection

private:
    void Serve(int c) override {
        QByteArray in;
        char buf[4096];
        while (!gone_ && Wait(c, POLLIN)) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                gone_ = true;
                break;
            }
            in.append(buf, qsizetype(n));
            qsizetype nl;
            while (!gone_ && (nl = in.indexOf('\n')) >= 0) {
                const QByteArray line = in.left(nl);
                in.remove(0, nl + 1);
                if (line == floodOn_) Flood(c);
                else if (line == "+f") Send(c, "get_freq:\nFrequency: 14250000\nRPRT 0\n");
                else if (line == "+m") Send(c, "get_mode:\nMode: USB\nPassband: 0\nRPRT 0\n");
                else if (line.startsWith("+F ")) Send(c, "set_freq: " + line.mid(3) + "\nRPRT 0\n");
                else Send(c, "RPRT -11\n");
            }
        }
    }
    bool Send(int c, const QByteArray& bytes) {
        if (SendAll(c, bytes, flooding_ ? &sent_ : nullptr)) return true;
        if (!stop_) gone_ = true;
        return false;
    }
    void Flood(int c) {
        // Whole answers, many to a piece.
        QByteArray piece;
        while (piece.size() < 60000) piece += "get_freq:\nFrequency: 14250000\nRPRT 0\n";
        flooding_ = true;
        while (!stop_ && sent_ < limit_ && Send(c, piece)) {}
    }

    QByteArray floodOn_;
    qint64 limit_;
    std::atomic<bool> flooding_{false}, gone_{false};
    std::atomic<qint64> sent_{0};
};

}  // namespace testutil
