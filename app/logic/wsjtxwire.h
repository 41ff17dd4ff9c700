#pragma once
// What WSJT-X, JTDX and JS8Call send over UDP, read without a socket or a window: the
// datagrams of WSJT-X's network protocol (Qt data stream, big-endian), the plain ADIF text
// that the second port takes, and the QSO either one carries, ready for the log's save.
// Every reader takes untrusted bytes: it never reads past the end, and a datagram it cannot
// read whole gives no QSO at all, only the reason.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace wsjtx {

constexpr quint32 kMagic = 0xadbccbda;
constexpr qsizetype kMaxDatagram = 64 * 1024;  // anything longer is refused unread

// The message types this reader takes; the protocol's others (decodes, replies, ...) are
// known and passed over quietly.
enum TMessageType : quint32 {
    mtHeartbeat = 0,
    mtStatus = 1,
    mtQsoLogged = 5,
    mtClose = 6,
    mtLoggedAdif = 12,
};
constexpr quint32 kLastKnownType = 15;  // "Configure"

// Why a datagram gives nothing.
enum class TReject {
    None,
    TooLong,         // more than kMaxDatagram bytes
    TooShort,        // no room for magic, schema, type and id
    BadMagic,
    BadSchema,       // only 2 and 3 exist (1 was never readable)
    UnknownType,     // beyond the protocol's last type
    NotTaken,        // a type of the protocol that the logbook has no use for (not worth a line)
    Truncated,       // ends inside a field, or before a field the message cannot do without
    LengthPastEnd,   // a text's length runs past the datagram's end
    NullValue,       // a null text or time where the message needs a value
    BadTime,         // a date or time outside its range, or a time zone the reader cannot place
    NoAdifRecord,    // the ADIF text holds no record with a call
};
// One line saying why, in German or English, naming the field where it applies.
QString RejectText(TReject why, const QString& field, bool english);

// A moment as the data stream carries it, before it is placed in UTC.
struct TWireTime {
    qint64 julianDay = 0;
    quint32 msecs = 0;
    quint8 spec = 1;         // 0 local time, 1 UTC, 2 offset from UTC, 3 time zone
    qint32 offsetSecs = 0;   // spec 2 only
};

// The QSO as the sender gave it; texts trimmed, nothing else changed yet.
struct TLinkQso {
    QDateTime on, off;   // UTC; `on` falls back to `off` when the sender gave no start
    QString call, grid, mode, submode, rstSent, rstRcvd, power, comments, name;
    QString band;        // the sender's band name (ADIF only), empty otherwise
    qint64 txHz = 0;     // 0 when unknown
    QString myCall, myGrid, operatorCall, exchangeSent, exchangeRcvd;
};

struct TDatagram {
    quint32 schema = 0;
    quint32 type = 0;
    QString id;                    // the sender's name ("WSJT-X", "JTDX", ...)
    // Heartbeat
    quint32 maxSchema = 2;
    QString version, revision;
    // Status
    quint64 dialHz = 0;
    QString statusMode, dxCall;
    // QSO Logged, Logged ADIF
    std::optional<TLinkQso> qso;
};

struct TReadResult {
    TReject reject = TReject::None;
    QString field;                 // where reading stopped, for the reason's line
    TDatagram datagram;            // filled only when nothing was rejected
    bool ok() const { return reject == TReject::None; }
};

// Reads one datagram of the network protocol. `utcOffsetDays` places a sender's local time
// (spec 0) as the logbook places its own: UTC = local + offset.
TReadResult ReadDatagram(const QByteArray& bytes, double utcOffsetDays);

// Reads the first record of an ADIF text (a header up to <EOH> is skipped): the fields
// QSO_DATE, TIME_ON, QSO_DATE_OFF, TIME_OFF, CALL, GRIDSQUARE, FREQ, BAND, MODE, SUBMODE,
// RST_SENT, RST_RCVD, TX_PWR, COMMENT, NAME, STATION_CALLSIGN, MY_GRIDSQUARE, OPERATOR,
// STX_STRING, SRX_STRING. ADIF times are UTC. Items are read as every ADIF reader reads them
// (formats/AdifTokens.h). A length past the text's end, a tag that never closes, a record
// without a call or without a readable date and time is rejected.
TReadResult ReadAdifText(const QString& text);
// The same for a datagram of the ADIF port: UTF-8 when it is valid UTF-8, else Windows-1252.
TReadResult ReadAdifDatagram(const QByteArray& bytes);

// The same QSO, as WSJT-X sends it twice (as QSO Logged and as Logged ADIF): the same call
// and mode, the same frequency within 1 kHz where both give one, started or ended within a
// minute (an FT8 QSO takes longer than that).
bool SameQso(const TLinkQso& a, const TLinkQso& b);

// The mode the log takes: the submode when the sender sends one under MFSK (FT4, JS8, Q65),
// else the mode; upper case.
QString LogMode(const TLinkQso& q);

}  // namespace wsjtx
