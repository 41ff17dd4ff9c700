/*
 * Turns untrusted UDP bytes into a TReadResult. ReadDatagram checks size, magic, schema and type,
 * then walks the message's fields with a Cursor that keeps its first failure, so a chain of reads
 * can be checked once at the end. QSO Logged times are placed in UTC by ToUtc. Logged ADIF and the
 * ADIF port both go through ReadAdifBytes, which reads items with the shared ADIF tokenizer, fills
 * AdifFields from the first record and builds the same TLinkQso. Every rejection is a fresh result
 * carrying only a reason and a field.
 */
#include "wsjtxwire.h"

#include "formats/AdifTokens.h"
#include "platform/bilingual.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <cmath>

namespace wsjtx {

namespace {

// In Qt's data stream, a length of all ones marks a null byte array. Text turns it into nullopt
// instead of treating it as a 4 GiB length.
constexpr quint32 kNullLength = 0xffffffff;
// 24 × 3600 × 1000. A stream time at or above this is not a time of day, so ToUtc refuses it.
constexpr quint32 kMsecsPerDay = 86400000;

// A read position over the datagram. Every read checks the room first; the first failure
// stays, with the field it happened in, and every later read fails too.
class Cursor {
public:
    // Only a pointer into the caller's QByteArray is kept, so the array must outlive the cursor.
    explicit Cursor(const QByteArray& b) : p_(reinterpret_cast<const uchar*>(b.constData())), n_(b.size()) {}

    bool AtEnd() const { return pos_ == n_; }
    bool Failed() const { return why_ != TReject::None; }
    TReject Why() const { return why_; }
    const QString& Field() const { return field_; }
    // A later failure, such as a NullValue after a Truncated, leaves the first reason and field as
    // they were, so the message names where reading first broke.
    void Fail(TReject why, const char* field) {
        if (Failed()) return;
        why_ = why;
        field_ = QString::fromLatin1(field);
    }

    bool U8(quint8& v, const char* field) {
        if (!Room(1, field)) return false;
        v = p_[pos_++];
        return true;
    }
    bool Bool(bool& v, const char* field) {
        quint8 b = 0;
        if (!U8(b, field)) return false;
        v = b != 0;
        return true;
    }
    bool U32(quint32& v, const char* field) {
        if (!Room(4, field)) return false;
        v = 0;
        // Big-endian, as the data stream writes it: the bytes 00 00 00 05 give 5.
        for (int i = 0; i < 4; ++i) v = (v << 8) | p_[pos_++];
        return true;
    }
    bool U64(quint64& v, const char* field) {
        if (!Room(8, field)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | p_[pos_++];
        return true;
    }
    // A utf8 field (a byte array with its 32-bit length); nullopt for the null text.
    bool Text(std::optional<QString>& v, const char* field) {
        quint32 len = 0;
        if (!U32(len, field)) return false;
        if (len == kNullLength) {
            v.reset();
            return true;
        }
        // The length is checked against the bytes left before any are read. A length of 100 with
        // 40 bytes left fails as LengthPastEnd, not as Truncated.
        if (qint64(len) > n_ - pos_) {
            Fail(TReject::LengthPastEnd, field);
            return false;
        }
        v = QString::fromUtf8(reinterpret_cast<const char*>(p_ + pos_), qsizetype(len));
        pos_ += qsizetype(len);
        return true;
    }
    // A text the message cannot do without: the null text is refused.
    bool NeededText(QString& v, const char* field) {
        std::optional<QString> t;
        if (!Text(t, field)) return false;
        if (!t) {
            Fail(TReject::NullValue, field);
            return false;
        }
        v = *t;
        return true;
    }
    // A text that may be null (read as empty).
    bool AnyText(QString& v, const char* field) {
        std::optional<QString> t;
        if (!Text(t, field)) return false;
        v = t.value_or(QString());
        return true;
    }
    // Reads the Julian day, the milliseconds and the spec. Only when the spec is 2 does a further
    // 32-bit offset in seconds follow.
    bool Time(TWireTime& t, const char* field) {
        quint64 jd = 0;
        if (!U64(jd, field) || !U32(t.msecs, field) || !U8(t.spec, field)) return false;
        t.julianDay = qint64(jd);
        if (t.spec == 2) {
            quint32 off = 0;
            if (!U32(off, field)) return false;
            // The offset arrives unsigned and is reinterpreted as signed: ff ff f1 f0 gives -3600.
            t.offsetSecs = qint32(off);
        }
        return true;
    }

private:
    // Compares by subtraction, so pos_ + k is never computed and cannot overflow. A cursor that
    // has already failed refuses every read.
    bool Room(qsizetype k, const char* field) {
        if (Failed()) return false;
        if (n_ - pos_ < k) {
            Fail(TReject::Truncated, field);
            return false;
        }
        return true;
    }

    const uchar* p_;
    qsizetype n_;
    qsizetype pos_ = 0;
    TReject why_ = TReject::None;
    QString field_;
};

// The data stream's null moment: QDate's null Julian day, or QTime's null (all bits set).
bool IsNullTime(const TWireTime& t) {
    return t.julianDay == std::numeric_limits<qint64>::min() || t.msecs == 0xffffffffu;
}

// Places a moment of the stream in UTC; false when it cannot be placed.
bool ToUtc(const TWireTime& t, double utcOffsetDays, QDateTime& out) {
    // QDate takes Julian days far beyond any QSO; keep to the years a log can hold.
    constexpr qint64 kFirstDay = 2415021;  // 01.01.1900
    constexpr qint64 kLastDay = 2488070;   // 31.12.2099
    // ReadDatagram tests IsNullTime before calling this. An all-ones msecs is therefore reported
    // as NullValue, while other out-of-range values give BadTime.
    if (t.julianDay < kFirstDay || t.julianDay > kLastDay || t.msecs >= kMsecsPerDay) return false;
    const QDate date = QDate::fromJulianDay(t.julianDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(t.msecs));
    const QDateTime asUtc(date, time, Qt::UTC);
    switch (t.spec) {
    case 0: {
        // The sender's local time, made UTC by the logbook's own offset.
        const qint64 shift = qint64(std::llround(utcOffsetDays * 86400.0 * 1000.0));
        out = asUtc.addMSecs(shift);
        return true;
    }
    case 1:
        out = asUtc;
        return true;
    case 2:
        if (t.offsetSecs < -18 * 3600 || t.offsetSecs > 18 * 3600) return false;
        // The offset is subtracted: 14:00 at +3600 s becomes 13:00 UTC.
        out = asUtc.addSecs(-qint64(t.offsetSecs));
        return true;
    default:
        return false;  // a named time zone: WSJT-X never sends one
    }
}

// A fresh result, so a rejection never carries a half-read datagram.
TReadResult Rejected(TReject why, const QString& field = QString()) {
    TReadResult r;
    r.reject = why;
    r.field = field;
    return r;
}

QString Trimmed(const QString& s) { return s.trimmed(); }

}  // namespace

QString RejectText(TReject why, const QString& field, bool english) {
    // With no field the suffix is left off, so reasons like TooLong read as a bare phrase.
    const QString in = field.isEmpty() ? QString() : platform::Tr(english, " (Feld \"%1\")", " (field \"%1\")").arg(field);
    const auto text = [&](const char* de, const char* en) { return platform::Tr(english, de, en) + in; };
    // The schema's and the type's number follow their name.
    const auto numbered = [&](const char* de, const char* en) { return platform::Tr(english, de, en) + " " + field; };
    switch (why) {
    case TReject::None: return QString();
    case TReject::TooLong: return text("l\u00e4nger als 64 KB", "longer than 64 KB");
    case TReject::TooShort: return text("zu kurz f\u00fcr einen Nachrichtenkopf", "too short for a message header");
    case TReject::BadMagic:
        return text("keine WSJT-X-Nachricht (falsche Magic-Nummer)", "no WSJT-X message (wrong magic number)");
    case TReject::BadSchema: return numbered("unbekanntes Schema", "unknown schema");
    case TReject::UnknownType: return numbered("unbekannter Nachrichtentyp", "unknown message type");
    case TReject::NotTaken: return numbered("Nachrichtentyp nicht verwendet", "message type not used");
    case TReject::Truncated: return text("abgeschnitten", "cut off");
    case TReject::LengthPastEnd:
        return text("eine L\u00e4nge reicht \u00fcber das Ende hinaus", "a length runs past the end");
    case TReject::NullValue: return text("leer, wo ein Wert n\u00f6tig ist", "empty where a value is needed");
    case TReject::BadTime: return text("Datum oder Zeit nicht lesbar", "date or time cannot be read");
    case TReject::NoAdifRecord: return text("kein ADIF-Datensatz mit Rufzeichen", "no ADIF record with a call");
    }
    return QString();
}

TReadResult ReadDatagram(const QByteArray& bytes, double utcOffsetDays) {
    // The size is checked before anything is read: 65 537 bytes are refused.
    if (bytes.size() > kMaxDatagram) return Rejected(TReject::TooLong);
    if (bytes.size() < 16) {
        // A datagram too short for magic, schema, type and an id length: say bad magic
        // when even the magic is wrong, as that is the likelier cause.
        if (bytes.size() >= 4 && !bytes.startsWith(QByteArray::fromHex("adbccbda"))) return Rejected(TReject::BadMagic);
        return Rejected(TReject::TooShort);
    }
    Cursor c(bytes);
    TReadResult r;
    TDatagram& d = r.datagram;
    quint32 magic = 0;
    // At least 16 bytes are present here, so the magic, schema and type reads cannot fail, and
    // their results are not checked.
    c.U32(magic, "magic");
    if (magic != kMagic) return Rejected(TReject::BadMagic);
    c.U32(d.schema, "schema");
    // The number becomes the field, so RejectText appends it, for example "unknown schema 1".
    if (d.schema != 2 && d.schema != 3) return Rejected(TReject::BadSchema, QString::number(d.schema));
    c.U32(d.type, "type");
    // A number above kLastKnownType is UnknownType. A number within range that is not listed below
    // is NotTaken, a separate reason.
    if (d.type > kLastKnownType) return Rejected(TReject::UnknownType, QString::number(d.type));
    if (d.type != mtHeartbeat && d.type != mtStatus && d.type != mtQsoLogged && d.type != mtClose &&
        d.type != mtLoggedAdif)
        return Rejected(TReject::NotTaken, QString::number(d.type));
    if (!c.NeededText(d.id, "Id")) return Rejected(c.Why(), c.Field());
    d.id = Trimmed(d.id);

    // Fields after the ones a message cannot do without were added by later versions of the
    // senders: a datagram may end before any of them, but never inside one.
    auto optional = [&c](auto&& read) {
        // Returns false without reading once the cursor has failed or sits exactly at the end. A
        // datagram that stops part way into a field still fails inside the read.
        if (c.Failed() || c.AtEnd()) return false;
        return read();
    };

    switch (d.type) {
    case mtHeartbeat:
        // This default stays when a heartbeat ends right after the id.
        d.maxSchema = 2;
        optional([&] { return c.U32(d.maxSchema, "Maximum schema number"); });
        optional([&] { return c.AnyText(d.version, "version"); });
        optional([&] { return c.AnyText(d.revision, "revision"); });
        break;
    case mtStatus:
        // Dial frequency and mode are both required: a status that ends earlier fails as
        // Truncated. Only the DX call may be missing.
        if (c.U64(d.dialHz, "Dial Frequency")) c.AnyText(d.statusMode, "Mode");
        optional([&] { return c.AnyText(d.dxCall, "DX call"); });
        break;
    case mtClose:
        break;
    case mtQsoLogged: {
        TLinkQso q;
        TWireTime off, on;
        quint64 hz = 0;
        QString call;
        // Through the mode, what the first senders sent already; the rest may be missing.
        if (c.Time(off, "Date & Time Off") && c.NeededText(call, "DX call") && c.AnyText(q.grid, "DX grid") &&
            c.U64(hz, "Tx frequency") && c.NeededText(q.mode, "Mode")) {
            optional([&] { return c.AnyText(q.rstSent, "Report sent"); });
            optional([&] { return c.AnyText(q.rstRcvd, "Report received"); });
            optional([&] { return c.AnyText(q.power, "Tx power"); });
            optional([&] { return c.AnyText(q.comments, "Comments"); });
            optional([&] { return c.AnyText(q.name, "Name"); });
            // haveOn is false when the datagram ended before the start time, so q.on falls back to
            // q.off below.
            bool haveOn = optional([&] { return c.Time(on, "Date & Time On"); });
            optional([&] { return c.AnyText(q.operatorCall, "Operator call"); });
            optional([&] { return c.AnyText(q.myCall, "My call"); });
            optional([&] { return c.AnyText(q.myGrid, "My grid"); });
            optional([&] { return c.AnyText(q.exchangeSent, "Exchange sent"); });
            optional([&] { return c.AnyText(q.exchangeRcvd, "Exchange received"); });
            // A failure in an optional field breaks out here and becomes a rejection after the
            // switch, so no QSO is kept.
            if (c.Failed()) break;
            if (IsNullTime(off)) return Rejected(TReject::NullValue, "Date & Time Off");
            if (!ToUtc(off, utcOffsetDays, q.off)) return Rejected(TReject::BadTime, "Date & Time Off");
            if (haveOn && !IsNullTime(on)) {
                if (!ToUtc(on, utcOffsetDays, q.on)) return Rejected(TReject::BadTime, "Date & Time On");
            } else {
                q.on = q.off;
            }
            // The call is checked after trimming, so a call of only spaces is refused as
            // NullValue.
            q.call = call.trimmed().toUpper();
            if (q.call.isEmpty()) return Rejected(TReject::NullValue, "DX call");
            // A value beyond qint64 becomes 0, the unknown frequency, and never turns negative.
            q.txHz = hz > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(hz);
            for (QString* s : {&q.grid, &q.mode, &q.rstSent, &q.rstRcvd, &q.power, &q.comments, &q.name,
                               &q.operatorCall, &q.myCall, &q.myGrid, &q.exchangeSent, &q.exchangeRcvd})
                *s = Trimmed(*s);
            d.qso = q;
        }
        break;
    }
    case mtLoggedAdif: {
        QString adif;
        // A null ADIF text has already failed the cursor, so the check after the switch rejects
        // it.
        if (!c.NeededText(adif, "ADIF text")) break;
        TReadResult a = ReadAdifText(adif);
        // ADIF's own reason and field are passed on, and the outer datagram's header is dropped
        // with them.
        if (!a.ok()) return Rejected(a.reject, a.field);
        d.qso = a.datagram.qso;
        break;
    }
    default:
        break;
    }
    if (c.Failed()) return Rejected(c.Why(), c.Field());
    return r;
}

// ---- ADIF -----------------------------------------------------------------------------------

namespace {

// The fields of one ADIF record by their upper-case names.
struct AdifFields {
    QString date, timeOn, dateOff, timeOff, call, grid, freq, band, mode, submode, rstSent, rstRcvd, power,
        comment, name, stationCall, myGrid, operatorCall, stx, srx;
    // Matches the tag case-insensitively against kNames by index, so kNames and targets must keep
    // the same order and length. An unknown tag gives nullptr and is skipped.
    QString* Slot(const QString& tag) {
        static const char* const kNames[] = {"QSO_DATE", "TIME_ON", "QSO_DATE_OFF", "TIME_OFF", "CALL",
                                             "GRIDSQUARE", "FREQ", "BAND", "MODE", "SUBMODE", "RST_SENT",
                                             "RST_RCVD", "TX_PWR", "COMMENT", "NAME", "STATION_CALLSIGN",
                                             "MY_GRIDSQUARE", "OPERATOR", "STX_STRING", "SRX_STRING"};
        QString* const targets[] = {&date,    &timeOn,  &dateOff, &timeOff,    &call,    &grid,   &freq,
                                  &band,    &mode,    &submode, &rstSent,    &rstRcvd, &power,  &comment,
                                  &name,    &stationCall, &myGrid, &operatorCall, &stx, &srx};
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (tag.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) return targets[i];
        return nullptr;
    }
};

// "yyyymmdd" and "hhmm" or "hhmmss" in UTC.
bool AdifMoment(const QString& date, const QString& time, QDateTime& out) {
    // Only digits of exact widths pass: "20240301" with "1230" gives 12:30:00 UTC, while "2024031"
    // or "12:30" fail. QDate and QTime then refuse 20240230 or 2460.
    if (date.size() != 8 || (time.size() != 4 && time.size() != 6)) return false;
    for (QChar ch : date + time)
        if (ch < '0' || ch > '9') return false;
    const QDate d(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt());
    const QTime t(time.left(2).toInt(), time.mid(2, 2).toInt(), time.size() == 6 ? time.mid(4, 2).toInt() : 0);
    if (!d.isValid() || !t.isValid() || d.year() < 1900 || d.year() > 2099) return false;
    out = QDateTime(d, t, Qt::UTC);
    return true;
}

}  // namespace

// The first record of ADIF bytes, read as every ADIF reader reads items (formats/AdifTokens.h).
TReadResult ReadAdifBytes(const QByteArray& bytes) {
    AdifFields f;
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    // pos starts after any byte-order mark, and encoding and header detection look only at what
    // follows it.
    qsizetype pos = adif::ByteOrderMark(d, n);
    const bool utf8 = adif::DataIsUtf8(d + pos, n - pos);
    bool inHeader = adif::StartsWithHeader(d + pos, n - pos);  // free text before the first tag is a header
    bool sawRecordField = false;
    bool ended = false;
    adif::TTokenizer tokens;
    adif::TItem item;
    // Reading stops at the first record completed by an <EOR> that follows a field of the kept set
    // outside the header.
    while (!ended && tokens.Next(d, n, pos, true, utf8, item) == adif::TStep::Item) {
        if (item.marker == adif::TMarker::Eoh) {
            inHeader = false;
            // Fields gathered before <EOH> are dropped, even when the header began with a tag and
            // was first read as a record.
            f = AdifFields();
            sawRecordField = false;
            continue;
        }
        if (item.marker == adif::TMarker::Eor) {
            // An <EOR> that follows no kept field, as after an empty record, does not end reading,
            // so the next record is tried.
            if (!inHeader && sawRecordField) ended = true;
            inHeader = false;
            continue;
        }
        const QString name = QString::fromLatin1(d + item.nameFrom, item.nameTo - item.nameFrom).trimmed();
        // A length past the end rejects even inside the header.
        if (item.pastEnd) return Rejected(TReject::LengthPastEnd, name);
        if (inHeader) continue;
        if (QString* slot = f.Slot(name)) {
            *slot = adif::Decode(d + item.valueFrom, item.valueTo - item.valueFrom, utf8).trimmed();
            sawRecordField = true;
        }
    }
    // Only matters when no record was completed. Up to 32 letters, digits or underscores from one
    // past the unclosed position become the field.
    if (!ended && tokens.UnclosedAt() >= 0) {
        // The tag's name, as far as it is one, names the place.
        const qsizetype from = tokens.UnclosedAt() + 1;
        qsizetype e = from;
        while (e < n && e < from + 32 && (std::isalnum(uchar(d[e])) || d[e] == '_')) ++e;
        return Rejected(TReject::Truncated, QString::fromLatin1(d + from, e - from));
    }
    // Without a call nothing else is checked.
    if (f.call.trimmed().isEmpty()) return Rejected(TReject::NoAdifRecord);
    TLinkQso q;
    if (!AdifMoment(f.date, f.timeOn, q.on)) return Rejected(TReject::BadTime, "QSO_DATE/TIME_ON");
    // The end falls back to the start: a missing or unreadable TIME_OFF leaves q.off equal to
    // q.on, and a missing QSO_DATE_OFF borrows QSO_DATE.
    if (f.timeOff.isEmpty() || !AdifMoment(f.dateOff.isEmpty() ? f.date : f.dateOff, f.timeOff, q.off)) q.off = q.on;
    q.call = f.call.toUpper();
    q.grid = f.grid;
    q.mode = f.mode;
    q.submode = f.submode;
    q.band = f.band.toLower();
    q.rstSent = f.rstSent;
    q.rstRcvd = f.rstRcvd;
    q.power = f.power;
    q.comments = f.comment;
    q.name = f.name;
    q.myCall = f.stationCall;
    q.myGrid = f.myGrid;
    q.operatorCall = f.operatorCall;
    q.exchangeSent = f.stx;
    q.exchangeRcvd = f.srx;
    // FREQ in MHz with a decimal point; an unreadable one leaves the band to the sender's BAND.
    bool ok = false;
    const double mhz = f.freq.toDouble(&ok);
    // 14.074 MHz gives 14 074 000 Hz. Zero, negative values and 1e6 MHz or more leave txHz at 0.
    if (ok && mhz > 0 && mhz < 1e6) q.txHz = qint64(std::llround(mhz * 1e6));
    TReadResult r;
    r.datagram.qso = q;
    return r;
}

TReadResult ReadAdifText(const QString& text) { return ReadAdifBytes(text.toUtf8()); }

TReadResult ReadAdifDatagram(const QByteArray& bytes) {
    // The ADIF port has the same 64 KB limit, which ReadAdifText does not apply.
    if (bytes.size() > kMaxDatagram) return Rejected(TReject::TooLong);
    return ReadAdifBytes(bytes);
}

bool SameQso(const TLinkQso& a, const TLinkQso& b) {
    if (a.call.compare(b.call, Qt::CaseInsensitive) != 0) return false;
    if (LogMode(a) != LogMode(b)) return false;
    // Compared only when both are known: 14 074 000 and 14 074 999 Hz match, 14 075 000 does not.
    if (a.txHz > 0 && b.txHz > 0 && std::llabs(a.txHz - b.txHz) >= 1000) return false;
    const auto near = [](const QDateTime& x, const QDateTime& y) { return std::llabs(x.secsTo(y)) < 60; };
    // Either start or end within 59 s is enough: starts 90 s apart with ends 30 s apart still
    // match.
    return near(a.on, b.on) || near(a.off, b.off);
}

QString LogMode(const TLinkQso& q) {
    // The submode wins only under an empty or MFSK mode: MFSK with FT4 gives "FT4", while FT8 with
    // a submode stays "FT8".
    if (!q.submode.isEmpty() && (q.mode.isEmpty() || q.mode.compare("MFSK", Qt::CaseInsensitive) == 0))
        return q.submode.toUpper();
    return q.mode.toUpper();
}

}  // namespace wsjtx
