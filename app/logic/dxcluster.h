#pragma once
// The DX cluster without a window: the node's byte stream cut into clean lines, the spot lines
// of DXSpider, AR-Cluster and CC-Cluster read into spots, and the marks of a spot against the
// log (new entity, new band, worked, confirmed) from an index kept in step with the log.
#include "search.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace cluster {

// ---- lines --------------------------------------------------------------------------------

// Cuts the node's bytes into lines. Telnet negotiation (IAC sequences, sub-negotiations
// included), ANSI escape sequences, BEL and every other control character except TAB are
// dropped; a line ends at LF (a CR before it, or alone, also ends nothing: it is dropped). A
// line split over several pieces is joined. A line longer than kMaxLine characters is cut
// there and the rest up to its end dropped, so no node can make the reader hold more.
class TLineSplitter {
public:
    static constexpr qsizetype kMaxLine = 512;

    // Takes the next bytes; complete lines are appended to `lines` (Latin-1, as nodes send).
    void Feed(const QByteArray& bytes, QStringList& lines);
    // The line begun and not ended yet: a login prompt ("login: ") has no line end.
    QString Pending() const { return QString::fromLatin1(line_); }
    // Ends the line begun as if its line end had come: a prompt answered is a line of its
    // own, whatever the node sends next.
    void EndLine(QStringList& lines);
    // What the client owes the node for its negotiation: every option it asks for refused
    // (DO gets WONT, WILL gets DONT). Taken once.
    QByteArray TakeReplies();
    void Reset();

private:
    enum class State { Text, Iac, IacOption, Sub, SubIac, Esc, Csi, EscOther };
    void Take(char c, QStringList& lines);
    State state_ = State::Text;
    static constexpr int kMaxSub = 256;
    char verb_ = 0;
    int subBytes_ = 0;
    QByteArray line_;
    bool cut_ = false;  // the line reached kMaxLine: the rest of it is dropped
    QByteArray replies_;
};

// True when the text ends with what nodes ask the call sign with ("login:", "call:",
// "Please enter your call:"), blanks after it allowed.
bool IsLoginPrompt(const QString& text);

// ---- spots --------------------------------------------------------------------------------

struct TSpot {
    QString utc;       // "HH:MM"
    qint64 hz = 0;     // the frequency in Hz (the line gives kHz)
    QString call;      // upper case as the node sends it
    QString comment;   // blanks inside kept, at its ends taken off
    QString spotter;   // without its ":" or "<>"
    bool operator==(const TSpot&) const = default;
};

// One line of the node as a spot; nothing for every other line. Reads
//   DXSpider and AR-Cluster:  "DX de DL1ABC:     14025.0  JA1XYZ   CW 599 up 2     1234Z JN58"
//   their sh/dx answers:      "  14025.0  JA1XYZ    16-Dec-2026 1234Z CW 599      <DL1ABC>"
//   CC-Cluster's CC11 form:   "CC11^14025.0^JA1XYZ^16-Dec-2026^1234Z^CW 599^DL1ABC^..."
// A frequency must be a positive decimal number of kHz below 300 GHz, the call and the spotter
// letters, digits and "/" (the spotter also "-" and "#") with a digit and a letter, the time
// four digits of a real time of day.
std::optional<TSpot> ParseSpotLine(QStringView line);

// The frequency as the table shows it: kHz with one decimal ("14025.0").
QString KHzText(qint64 hz);

// The mode that a spot is worked in, as the mask and the radio link name it: a mode named in
// the comment ("CW", "SSB", "USB", "LSB", "FT8", "FT4", "RTTY", "PSK31", "AM", "FM"), else the
// mode of its place in the band (the CW and digital ends of the HF bands); empty when neither
// says.
QString SpotMode(const TSpot& spot);

// ---- marks against the log ----------------------------------------------------------------

enum class TSpotMark {
    Unknown,    // the call has no entity in the lookup
    NewEntity,  // no QSO with the entity
    NewBand,    // QSOs with the entity, none on the spot's band
    Worked,     // worked on the band, not confirmed
    Confirmed,  // worked on the band, and a QSO with the entity has its QSL in
};
// The needed ones: a new entity or a new band for it.
inline bool IsNeeded(TSpotMark m) { return m == TSpotMark::NewEntity || m == TSpotMark::NewBand; }

// Counts per entity and per entity and band over the records of a log, so a spot is marked
// in constant time. Each record's share is kept, so a changed record replaces its old share
// without a pass over the log. The lookup of a call is made once per distinct call.
class TSpotMarker {
public:
    explicit TSpotMarker(DxccNameLookup lookup);

    void Clear();
    void Reserve(int records);
    // Record n (from 1) with these fields; n one past the last appends, a lower n replaces.
    void SetRecord(int n, const QString& call, const QString& band, const QString& qslIn);
    int RecordCount() const { return int(records_.size()); }

    // The entity of a call (empty when none) through the lookup, cached.
    QString EntityOf(const QString& call);
    TSpotMark Mark(const QString& call, const QString& band);

    // Bytes held, for the benchmark's memory figure.
    qint64 MemoryBytes() const;

private:
    struct Share {
        qint32 entity = -1;  // -1: no entity
        qint32 band = -1;
        bool confirmed = false;
    };
    qint32 EntityId(const QString& call);
    qint32 BandId(const QString& band, bool add);
    void Add(const Share& s, int delta);
    static quint64 Key(qint32 entity, qint32 band) { return (quint64(quint32(entity)) << 32) | quint32(band); }

    DxccNameLookup lookup_;
    QHash<QString, qint32> callEntity_;   // trimmed, upper-cased call -> entity id
    QHash<QString, qint32> entityIds_;    // case-folded entity name -> id
    QStringList entityNames_;
    QHash<QString, qint32> bandIds_;      // case-folded, trimmed band -> id
    std::vector<qint32> entityQsos_, entityConfirmed_;
    QHash<quint64, qint32> entityBand_;   // (entity, band) -> QSOs
    std::vector<Share> records_;
};

}  // namespace cluster
