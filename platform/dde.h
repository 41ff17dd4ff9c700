#pragma once
// The DDE client: a conversation with a server program on a service and topic, advise links
// on its items and command texts sent to it. This platform has no DDE; the one server the
// logbook talks to, the radio program on "HRD_RADIO_000" / "HRD_CAT", is carried to Hamlib's
// rigctld over TCP (platform/rigctl.h). Everything runs on the event loop of the thread that
// owns the conversation: opening returns at once, and the open, close and change events
// arrive later as signals there.
#include "rigctl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QList>

class QTcpSocket;
class QTimer;

namespace platform {

class TDdeClientItem;

class TDdeClientConv : public QObject {
    Q_OBJECT
public:
    // How long opening may take before it counts as failed, and how long an answer of an
    // open server may be late before the server counts as gone.
    static constexpr int kOpenTimeoutMs = 2000;
    static constexpr int kAnswerTimeoutMs = 5000;
    // How often the advised items are read.
    static constexpr int kPollMs = 200;
    // The most of the server's bytes held unread at any time: what one reading may take
    // (rigctld's answers are a few dozen bytes each).
    static constexpr qint64 kMaxUnreadBytes = 64 * 1024;

    // Why the conversation ended a server: it sent more than it was asked for, or bytes that
    // are no answer of the server.
    enum class TDrop { TooMuch, NoAnswer };
    Q_ENUM(TDrop)

    explicit TDdeClientConv(QObject* parent = nullptr);
    // Ends an open conversation without its close event.
    ~TDdeClientConv() override;

    const QString& DdeService() const { return service_; }
    const QString& DdeTopic() const { return topic_; }
    // Names the server of the next opening; closes an open conversation first.
    bool SetLink(const QString& service, const QString& topic);
    // Where this platform reaches the radio program's server: rigctld's host and TCP port.
    void SetRadioServer(const QString& host, int port);
    const QString& RadioHost() const { return host_; }
    int RadioPort() const { return port_; }

    // Starts opening; returns at once. OnOpen follows when the server answers, OnOpenFailed
    // when no server of that name exists or it does not answer in time. Does nothing while
    // the conversation is open or opening.
    void OpenLink();
    // Closes the conversation; when it was open, OnClose runs before this returns.
    void CloseLink();
    bool IsOpen() const { return state_ == State::Open; }
    bool IsOpening() const { return state_ == State::Opening; }

    // Sends one command text to the server. Nothing waits for it to be done (`waitFlg` is
    // kept for the callers' sake; this server never makes them wait) and its answer is not
    // used. False when the conversation is not open or the server takes no such command.
    bool ExecuteMacro(const QString& cmd, bool waitFlg = false);

signals:
    void OnOpen();
    // Also when the server ends the conversation.
    void OnClose();
    void OnOpenFailed(const QString& reason);
    // The open conversation ended the server for what it sent; OnClose has run just before.
    // (While opening, such a server makes the opening fail.)
    void OnDropped(platform::TDdeClientConv::TDrop why);

private:
    enum class State { Closed, Opening, Open };
    friend class TDdeClientItem;
    void AddItem(TDdeClientItem* item);
    void RemoveItem(TDdeClientItem* item);
    void SetItemText(const QString& item, const QString& text);

    void Connected();
    void Received();
    void Gone();
    void TimedOut();
    void Poll();
    void Send(const QByteArray& commands, int answers);
    void Deliver(const rigctl::TAnswer& answer);
    void FailOpening(const QString& reason);
    void Drop(TDrop why, const QString& reason);
    // Back to closed; true when it was open.
    bool Shutdown();

    QString service_, topic_;
    QString host_ = "localhost";
    int port_ = 4532;
    State state_ = State::Closed;
    QTcpSocket* socket_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* deadline_ = nullptr;
    rigctl::TAnswerReader reader_;
    int outstanding_ = 0;   // answers the server still owes
    QList<TDdeClientItem*> items_;
};

// An advise link on one item of a conversation: its text is the server's latest value, and
// OnChange runs whenever the server sends a new one while the conversation is open.
class TDdeClientItem : public QObject {
    Q_OBJECT
public:
    TDdeClientItem(TDdeClientConv* conv, const QString& item, QObject* parent = nullptr);
    ~TDdeClientItem() override;

    const QString& DdeItem() const { return item_; }
    // The text as the server sent it, formatting characters included.
    const QString& Text() const { return text_; }

signals:
    void OnChange();

private:
    friend class TDdeClientConv;
    QPointer<TDdeClientConv> conv_;
    QString item_;
    QString text_;
};

}  // namespace platform
