#pragma once
// The telnet client of a DX-cluster node: connects, logs in with the own call when the node
// asks for it, hands on the node's lines and the spots among them, sends commands, and after a
// lost connection tries again with a growing pause. It only moves bytes: the lines are cut and
// read by app/logic/dxcluster.h, and it never holds more than one bounded piece of the node's
// bytes, so a node that floods or sends endless lines cannot stop the window or fill memory.
#include "app/logic/dxcluster.h"

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

class TClusterClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kFirstRetryMs = 2000;   // the pause after the first loss, doubled each time
    static constexpr int kMaxRetryMs = 120000;
    // The node's bytes held unread, and read at one time before the window's events run again.
    static constexpr qint64 kReadChunk = 16 * 1024;

    explicit TClusterClient(QObject* parent = nullptr);
    ~TClusterClient() override;

    // Connects to the node; the call answers its login prompt. Ends a connection before.
    void Open(const QString& host, int port, const QString& call);
    // Ends the connection and every retry.
    void Close();
    bool IsConnected() const;
    // True from Open until Close: connected, connecting or waiting to try again.
    bool IsActive() const { return active_; }
    // Sends one command line to the node; false when not connected or the text holds a line
    // break or control character.
    bool Send(const QString& command);
    // The pause before the next attempt, 0 while none waits.
    int RetryMs() const { return waitingMs_; }
    const QString& Host() const { return host_; }
    int Port() const { return port_; }

    // Test hook: the first pause and its limit, so a test sees several retries.
    void SetRetryForTesting(int firstMs, int maxMs);

signals:
    void Connected();
    void LoggedIn();
    // The connection was lost or could not be made (`why` in the toolkit's language); a new
    // attempt follows in `retryMs`.
    void Lost(const QString& why, int retryMs);
    void LineReceived(const QString& line);
    void SpotReceived(const cluster::TSpot& spot);

private:
    void Attempt();
    void Received();
    void Gone(const QString& why);
    void CheckLogin();

    QString host_, call_;
    int port_ = 0;
    bool active_ = false;
    bool loggedIn_ = false;
    int firstRetryMs_ = kFirstRetryMs, maxRetryMs_ = kMaxRetryMs;
    int nextRetryMs_ = kFirstRetryMs;
    int waitingMs_ = 0;
    QTcpSocket* socket_ = nullptr;
    QTimer* retry_ = nullptr;
    QTimer* connectDeadline_ = nullptr;
    QTimer* more_ = nullptr;  // reads the next piece after the events that came meanwhile
    cluster::TLineSplitter splitter_;
};
