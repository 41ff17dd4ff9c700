#pragma once
// The link to Hamlib's rotator daemon rotctld: turns the antenna to a bearing ("+P az 0") and
// reads the azimuth ("+p") while it turns. It only moves bytes; the answers are read by the
// block reader of platform/rigctl.h and app/logic/rotator.h. A rotctld that does not answer,
// answers what it was not asked, or sends more than it was asked for ends the link with a
// reason, as the radio link does.
#include "platform/rigctl.h"

#include <QObject>
#include <QString>
#include <optional>

class QTcpSocket;
class QTimer;

class TRotatorClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kOpenTimeoutMs = 2000;
    static constexpr int kAnswerTimeoutMs = 5000;
    static constexpr int kPollMs = 500;
    // The azimuth counts as reached within this many degrees, or when it stays put for
    // kStillPolls readings (the rotator stopped at its end or was stopped).
    static constexpr double kReachedDegrees = 1.0;
    static constexpr int kStillPolls = 6;
    static constexpr qint64 kMaxUnreadBytes = 4096;

    explicit TRotatorClient(QObject* parent = nullptr);
    ~TRotatorClient() override;

    void SetServer(const QString& host, int port);
    const QString& Host() const { return host_; }
    int Port() const { return port_; }

    // Turns to the bearing (0 to 360); connects first when needed. Returns at once.
    void Turn(double bearing);
    void Close();
    bool IsOpen() const;
    bool IsTurning() const { return target_.has_value(); }
    // The last azimuth read; nothing before the first.
    std::optional<double> Azimuth() const { return azimuth_; }

signals:
    void AzimuthRead(double azimuth);
    // The rotator is where it was sent (or stopped trying).
    void Arrived(double azimuth);
    // The link failed or ended: no rotctld, no answer, a refused command, or bytes that are no
    // answer of rotctld. `why` in the toolkit's language.
    void Failed(const QString& why);

private:
    void Connected();
    void Received();
    void Poll();
    void Fail(const QString& why);
    void Send(const QByteArray& command);
    void Take(const platform::rigctl::TAnswer& answer);
    QString Where() const;

    QString host_ = "localhost";
    int port_ = 4533;
    QTcpSocket* socket_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* deadline_ = nullptr;
    platform::rigctl::TAnswerReader reader_;
    int outstanding_ = 0;
    bool connected_ = false;
    std::optional<double> pending_;  // a bearing to send once connected
    std::optional<double> target_;
    std::optional<double> azimuth_;
    int stillPolls_ = 0;
};
