#pragma once
// Counterparts of the cluster and rotator links: an in-process DX-cluster node that speaks a
// node's login prompt and lines, a node on a thread of its own that floods, and Hamlib's
// rotctld with its dummy rotator on a free port.
#include "rigserver.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <thread>

namespace testutil {

// A node on the test's event loop: sends its greeting and a login prompt without a line end
// (with a telnet request before it), records what the client sends, and sends what the test
// gives it, piece by piece.
class FakeClusterNode {
public:
    QByteArray greeting = QByteArray("\xff\xfd\x01", 3) + "Welcome to DB0TST, DXSpider\r\nlogin: ";
    QByteArray received;   // every byte of every client
    int connections = 0;

    FakeClusterNode() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                client_ = s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { received += s->readAll(); });
                s->write(greeting);
            }
        });
    }
    ~FakeClusterNode() {
        for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->disconnect();
    }
    int port() const { return server_.serverPort(); }
    bool HasClient() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Sends the pieces one by one, each on its way before the next goes.
    void Send(const QList<QByteArray>& pieces) {
        for (const QByteArray& p : pieces) {
            if (!client_) return;
            client_->write(p);
            client_->flush();
            client_->waitForBytesWritten(1000);
            QTest::qWait(20);
        }
    }
    void Send(const QByteArray& bytes) { Send(QList<QByteArray>{bytes}); }
    // The node ends the connection; with `refuse` it also takes no new one.
    void Drop(bool refuse = false) {
        if (client_) client_->disconnectFromHost();
        if (refuse) server_.close();
    }
    void Listen(int port) { server_.listen(QHostAddress::LocalHost, quint16(port)); }

private:
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
};

// A node on a thread of its own, so it sends while the test's event loop is busy: it takes one
// client, and sends `spots` spot lines with the ANSI colours and BELs some nodes add, garbage
// bytes and then one line without end, `endless` bytes long, as fast as the connection takes
// them.
class FloodClusterNode : public LoopbackServerThread {
public:
    FloodClusterNode(int spots, qint64 endless) : spots_(spots), endless_(endless) { Start(); }
    ~FloodClusterNode() override { Stop(); }
    bool Done() const { return done_; }
    qint64 Sent() const { return sent_; }

private:
    bool Send(int c, const QByteArray& bytes) { return SendAll(c, bytes, &sent_); }
    void Serve(int c) override {
        bool ok = Send(c, "login: ");
        QByteArray piece;
        for (int i = 0; ok && i < spots_; ++i) {
            piece += "DX de \x1b[32mDL" + QByteArray::number(i % 10) + "ABC\x1b[0m:  14025.0  JA" +
                     QByteArray::number(i) + "XYZ     CW 599            1234Z\x07\r\n";
            if (piece.size() > 60000 || i == spots_ - 1) {
                ok = Send(c, piece);
                piece.clear();
            }
        }
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 131 + 7) & 0xff);
        if (ok) ok = Send(c, garbage + "\n");
        const QByteArray chunk(60000, 'x');
        for (qint64 left = endless_; ok && left > 0; left -= chunk.size()) ok = Send(c, chunk);
        if (ok) Send(c, "\r\nDX de DL1ABC:  7005.0  VK2AA  CW  1234Z\r\n");
        done_ = true;
        while (!stop_ && Wait(c, POLLIN)) {
            char buf[4096];
            if (::recv(c, buf, sizeof buf, 0) <= 0) break;
        }
    }

    int spots_;
    qint64 endless_;
    std::atomic<bool> done_{false};
    std::atomic<qint64> sent_{0};
};

// rotctld -m 1, the dummy rotator.
class RotctldProcess : public HamlibDaemonProcess {
public:
    RotctldProcess() : HamlibDaemonProcess("rotctld", "+p\n", false) {}
    static QString Binary() { return QStandardPaths::findExecutable("rotctld"); }
};

}  // namespace testutil
