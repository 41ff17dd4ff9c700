#pragma once
// Radios for the radio-link tests: Hamlib's rigctld with its dummy radio on a free port, a
// blocking client that drives it from the test's side, and an in-process server that speaks
// rigctld's extended answers for the texts the dummy cannot give.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

namespace testutil {

// A TCP port of this machine on which nothing listens at the moment.
inline int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// rigctld -m 1 (the dummy radio) on 127.0.0.1 and a free port, ended with the object.
class RigctldProcess {
public:
    static QString Binary() { return QStandardPaths::findExecutable("rigctld"); }

    // False when rigctld is not installed or does not take connections within 10 s.
    bool Start() {
        const QString exe = Binary();
        if (exe.isEmpty()) return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = FreePort();
            process_ = std::make_unique<QProcess>();
            process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process_->start(exe, {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port_)});
            if (!process_->waitForStarted(5000)) return false;
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
                QTcpSocket probe;
                probe.connectToHost("127.0.0.1", quint16(port_));
                // Ours, not another daemon that took the port first (ours would end then).
                if (probe.waitForConnected(500) && !process_->waitForFinished(200) && process_->state() == QProcess::Running)
                    return true;
                QThread::msleep(50);
            }
            Stop();  // the port was taken in between, or the daemon did not come up: again
        }
        return false;
    }
    void Stop() {
        if (!process_) return;
        process_->kill();
        process_->waitForFinished(5000);
        process_.reset();
    }
    ~RigctldProcess() { Stop(); }
    int port() const { return port_; }

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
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
            if (line == "+f") s->write("get_freq:\nFrequency: " + frequency + "\nRPRT 0\n");
            else if (line == "+m") s->write("get_mode:\nMode: " + mode + "\nPassband: 0\nRPRT 0\n");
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

}  // namespace testutil
