#include "AdifFormat.h"

#include "AdifTokens.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QHash>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace platform;

namespace converter {
namespace {

// The tags the import understands, matched by their whole name without regard to case.
enum AdifTag {
    tQsoDate, tTimeOn, tBand, tMode, tCall, tRstSent, tRstRcvd, tDok, tName, tQth, tGridsquare,
    tTxPwr, tComment, tQslsDate, tQslrDate, tQslSent, tQslRcvd, tSubmode, tEor, tEoh, tOther
};
struct TagName { const char* name; size_t len; };
constexpr TagName kTags[] = {
    {"QSO_DATE", 8}, {"TIME_ON", 7}, {"BAND", 4}, {"MODE", 4}, {"CALL", 4}, {"RST_SENT", 8},
    {"RST_RCVD", 8}, {"DOK", 3}, {"NAME", 4}, {"QTH", 3}, {"GRIDSQUARE", 10}, {"TX_PWR", 6},
    {"COMMENT", 7}, {"QSLSDATE", 8}, {"QSLRDATE", 8}, {"QSL_SENT", 8}, {"QSL_RCVD", 8},
    {"SUBMODE", 7}, {"EOR", 3}, {"EOH", 3}};

// The longest tag name the import knows.
constexpr qsizetype kLongestTag = 10;

// A tag name in upper case as two numbers (characters 1-8 and 9-10), compared in one step each.
struct PackedName { quint64 head = 0, tail = 0; };
constexpr quint64 UpperByte(char c) {
    const uchar b = uchar(c);
    return quint64(b - (uchar(b - 'a') < 26 ? 32 : 0));
}
constexpr PackedName Pack(const char* s, size_t n) {
    PackedName p;
    const size_t h = n < 8 ? n : 8;
    for (size_t i = 0; i < h; ++i) p.head |= UpperByte(s[i]) << (8 * i);
    for (size_t i = 8; i < n; ++i) p.tail |= UpperByte(s[i]) << (8 * (i - 8));
    return p;
}
constexpr std::array<PackedName, tOther> kPacked = [] {
    std::array<PackedName, tOther> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = Pack(kTags[i].name, kTags[i].len);
    return a;
}();

// ASCII letters of eight bytes in upper case at once; other bytes stay.
quint64 UpperBytes(quint64 x) {
    constexpr quint64 ones = 0x0101010101010101ull, high = ones * 0x80;
    const quint64 seven = x & ~high;
    const quint64 fromA = seven + ones * (0x80 - 'a'), pastZ = seven + ones * (0x80 - 'z' - 1);
    const quint64 lower = fromA & ~pastZ & ~x & high;
    return x ^ (lower >> 2);
}

static_assert(std::endian::native == std::endian::little, "names are packed with their first byte lowest");

// `available`: how many bytes from name may be read (at least len).
[[gnu::always_inline]] inline AdifTag LookUp(const char* name, qsizetype len, qsizetype available) {
    if (len < 3 || len > kLongestTag) return tOther;
    PackedName p;
    if (available >= 16) {  // two plain loads, the bytes past the name masked off
        std::memcpy(&p.head, name, 8);
        std::memcpy(&p.tail, name + 8, 8);
        if (len < 8) p.head &= (quint64(1) << (8 * len)) - 1;
        p.tail = len > 8 ? p.tail & ((quint64(1) << (8 * (len - 8))) - 1) : 0;
    } else {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, name, size_t(len));
        std::memcpy(&p.head, bytes, 8);
        std::memcpy(&p.tail, bytes + 8, 8);
    }
    p.head = UpperBytes(p.head);
    p.tail = UpperBytes(p.tail);
    auto among = [&](std::initializer_list<AdifTag> candidates) {  // of that length, in list order
        for (AdifTag t : candidates)
            if (p.head == kPacked[t].head && p.tail == kPacked[t].tail) return t;
        return tOther;
    };
    switch (len) {
    case 3: return among({tDok, tQth, tEor, tEoh});
    case 4: return among({tBand, tMode, tCall, tName});
    case 6: return among({tTxPwr});
    case 7: return among({tTimeOn, tComment, tSubmode});
    case 8: return among({tQsoDate, tRstSent, tRstRcvd, tQslsDate, tQslrDate, tQslSent, tQslRcvd});
    case 10: return among({tGridsquare});
    default: return tOther;
    }
}

// The eleven modes of the entry mask's table, as its look-up compares them (upper case).
bool IsMaskMode(const QString& mode) {
    static constexpr const char* kModes[] = {"CW", "SSB", "AM", "FM", "SSTV", "ATV", "PR", "PSK", "RTTY", "PACTOR", "FAX"};
    for (const char* m : kModes)
        if (mode == QLatin1String(m)) return true;
    return false;
}

// An ADIF number ("0.5": an optional minus, digits with one point, a digit on at least one
// side, and at most a line feed after it) as the log writes numbers ("0,5"); any other text
// stays.
void ToLogNumber(QString& v) {
    const qsizetype dot = v.indexOf('.');
    if (dot < 0) return;
    const qsizetype from = v.startsWith('-') ? 1 : 0;
    const qsizetype to = v.endsWith('\n') ? v.size() - 1 : v.size();
    bool digit = false;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = v[i].unicode();
        if (c >= '0' && c <= '9') digit = true;
        else if (i != dot) return;
    }
    if (digit) v[dot] = ',';
}

// "yyyymmdd" as "dd.mm.yyyy", character by character and unchecked (shorter values give
// shorter parts).
QString AdifDate(const QString& v) {
    QString r;
    r.reserve(10);
    r.append(QStringView(v).mid(6, 2)).append('.').append(QStringView(v).mid(4, 2)).append('.').append(QStringView(v).left(4));
    return r;
}

// ASCII case mapping in place; other text goes through the platform's mapping.
void UpperInPlace(QString& s) {
    QChar* c = s.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80) { s = AnsiUpper(s); return; }
        if (u >= 'a' && u <= 'z') c[i] = QChar(char16_t(u - 32));
    }
}

void LowerInPlace(QString& s) {
    QChar* c = s.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80) { s = AnsiLower(s); return; }
        if (u >= 'A' && u <= 'Z') c[i] = QChar(char16_t(u + 32));
    }
}

void SetDate(QString& field, const QString& v) {
    if (v.size() != 8) { field = AdifDate(v); return; }
    field.resize(10);
    QChar* f = field.data();
    const QChar* c = v.constData();
    f[0] = c[6]; f[1] = c[7]; f[2] = '.'; f[3] = c[4]; f[4] = c[5]; f[5] = '.';
    f[6] = c[0]; f[7] = c[1]; f[8] = c[2]; f[9] = c[3];
}

void SetTime(QString& field, const QString& v) {
    if (v.size() < 4) {
        field = v.mid(0, 2) + ':' + v.mid(2, 2) + ":00";
        return;
    }
    field.resize(8);
    QChar* f = field.data();
    const QChar* c = v.constData();
    f[0] = c[0]; f[1] = c[1]; f[2] = ':'; f[3] = c[2]; f[4] = c[3]; f[5] = ':';
    f[6] = v.size() == 6 ? c[4] : QChar('0');
    f[7] = v.size() == 6 ? c[5] : QChar('0');
}

// A decimal number (digits with at most one "," or ".") times 10^shift, written exactly, with a
// point and without an exponent; false when the text is no such number.
bool ShiftDecimal(QStringView number, int shift, QString& out) {
    QString digits;
    qsizetype point = -1;
    for (QChar c : number) {
        if (c >= '0' && c <= '9') digits += c;
        else if ((c == ',' || c == '.') && point < 0) point = digits.size();
        else return false;
    }
    if (digits.isEmpty()) return false;
    if (point < 0) point = digits.size();
    point += shift;
    if (point > digits.size()) digits += QString(point - digits.size(), '0');
    if (point < 0) { digits.prepend(QString(-point, '0')); point = 0; }
    QStringView whole = QStringView(digits).left(point), fraction = QStringView(digits).mid(point);
    while (whole.size() > 1 && whole.front() == '0') whole = whole.mid(1);
    while (!fraction.isEmpty() && fraction.back() == '0') fraction.chop(1);
    out = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!fraction.isEmpty()) out += '.' + fraction.toString();
    return true;
}

// The log's power as ADIF's number of watts: the text without its last character (the "W"),
// with a decimal point. A unit prefix ("1,5KW", "500mW") would leave no number: such a power
// is written in watts (1500, 0.5).
QString AdifPower(const QString& power) {
    QString value = power.left(power.size() - 1);
    const QStringView t = QStringView(value).trimmed();
    if (!t.isEmpty()) {
        const QChar prefix = t.back();
        const int shift = prefix == 'k' || prefix == 'K' ? 3 : prefix == 'm' ? -3 : 0;
        QString watts;
        if (shift != 0 && ShiftDecimal(t.chopped(1).trimmed(), shift, watts)) return watts;
    }
    return value.replace(',', '.');
}

// The writers add many short pieces: each grows the buffer once and is written in place.
char* Grow(QByteArray& out, qsizetype n) {
    const qsizetype at = out.size();
    out.resize(at + n);
    return out.data() + at;
}

template <size_t N>
void Put(QByteArray& out, const char (&text)[N]) { std::memcpy(Grow(out, qsizetype(N - 1)), text, N - 1); }

// "<", the name, ":", the length and ">": the specifier of a value of `length` characters,
// into buf; returns its size.
template <size_t N>
qsizetype Specifier(char* buf, const char (&name)[N], qsizetype length) {
    qsizetype k = 0;
    buf[k++] = '<';
    std::memcpy(buf + k, name, N - 1);
    k += qsizetype(N - 1);
    buf[k++] = ':';
    if (length < 10) {
        buf[k++] = char('0' + length);
    } else {
        char digits[20];
        int n = 0;
        for (qsizetype v = length; v > 0; v /= 10) digits[n++] = char('0' + v % 10);
        while (n > 0) buf[k++] = digits[--n];
    }
    buf[k++] = '>';
    return k;
}

void PutDigits(char* to, int v, int width) {
    for (int i = width - 1; i >= 0; --i) { to[i] = char('0' + v % 10); v /= 10; }
}

template <size_t N>
void AppendItem(QByteArray& out, const char (&name)[N], const QString& value) {
    // One byte per character in Windows-1252.
    char spec[48];
    const qsizetype k = Specifier(spec, name, value.size());
    char* to = Grow(out, k + value.size());
    std::memcpy(to, spec, size_t(k));
    to += k;
    for (QChar c : value) *to++ = AnsiChar(c.unicode());
}

// A specifier and a value of fixed digits: <NAME:8>yyyymmdd, <TIME_ON:6>hhnnss.
template <size_t N>
void AppendDigitsItem(QByteArray& out, const char (&name)[N], std::initializer_list<std::pair<int, int>> parts) {
    int width = 0;
    for (const auto& part : parts) width += part.second;
    char spec[48];
    const qsizetype k = Specifier(spec, name, width);
    char* to = Grow(out, k + width);
    std::memcpy(to, spec, size_t(k));
    to += k;
    for (const auto& [value, digits] : parts) {
        PutDigits(to, value, digits);
        to += digits;
    }
}

int DigitAt(const QString& s, qsizetype i) {
    const char16_t c = s[i].unicode();
    return c >= '0' && c <= '9' ? c - '0' : -1000000;
}

// The three numbers of a text in the log's own form ("dd.mm.yyyy", "hh:nn:ss"), read directly;
// false for any other text, which the general reading takes.
bool LogForm(const QString& s, char separator, int& a, int& b, int& c) {
    if (s.size() < 8 || s[2] != separator || s[5] != separator) return false;
    a = DigitAt(s, 0) * 10 + DigitAt(s, 1);
    b = DigitAt(s, 3) * 10 + DigitAt(s, 4);
    c = 0;
    for (qsizetype i = 6; i < s.size(); ++i) c = c * 10 + DigitAt(s, i);
    return a >= 0 && b >= 0 && c >= 0;
}

template <size_t N>
void AppendDateItem(QByteArray& out, const char (&name)[N], const QString& date) {
    int y, m, d;
    TDateTime dt;
    if (date.size() != 10 || !LogForm(date, '.', d, m, y) || !TryEncodeDate(y, m, d, dt)) {
        if (!TryStrToDate(date, dt)) dt = Date();
        DecodeDate(dt, y, m, d);
    }
    AppendDigitsItem(out, name, {{y, 4}, {m, 2}, {d, 2}});
}

// The log's power as ADIF's number of watts (AdifPower), without a copy for a plain number.
void AppendPowerItem(QByteArray& out, const QString& power) {
    const qsizetype n = power.size() - 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = power[i].unicode();
        if (!((c >= '0' && c <= '9') || c == ',' || c == '.')) {
            AppendItem(out, "TX_PWR", AdifPower(power));
            return;
        }
    }
    char spec[48];
    const qsizetype k = Specifier(spec, "TX_PWR", qMax<qsizetype>(n, 0));
    char* to = Grow(out, k + qMax<qsizetype>(n, 0));
    std::memcpy(to, spec, size_t(k));
    to += k;
    for (qsizetype i = 0; i < n; ++i) *to++ = power[i] == ',' ? '.' : char(power[i].unicode());
}

}  // namespace

const char* AdifSubmodeParent(const QString& mode) {
    // ADIF 3.1's submodes and the mode each belongs to.
    struct Submode { const char* submode; const char* mode; };
    static constexpr Submode kSubmodes[] = {
        {"PCW", "CW"}, {"C4FM", "DIGITALVOICE"}, {"DMR", "DIGITALVOICE"}, {"DSTAR", "DIGITALVOICE"},
        {"FREEDV", "DIGITALVOICE"}, {"M17", "DIGITALVOICE"}, {"DOM-M", "DOMINO"}, {"DOM4", "DOMINO"},
        {"DOM5", "DOMINO"}, {"DOM8", "DOMINO"}, {"DOM11", "DOMINO"}, {"DOM16", "DOMINO"}, {"DOM22", "DOMINO"},
        {"DOM44", "DOMINO"}, {"DOM88", "DOMINO"}, {"DOMINOEX", "DOMINO"}, {"DOMINOF", "DOMINO"},
        {"SCAMP_FAST", "FSK"}, {"SCAMP_SLOW", "FSK"}, {"SCAMP_VSLOW", "FSK"}, {"FMHELL", "HELL"}, {"FSKH105", "HELL"},
        {"FSKH245", "HELL"}, {"FSKHELL", "HELL"}, {"HELL80", "HELL"}, {"HELLX5", "HELL"}, {"HELLX9", "HELL"},
        {"HFSK", "HELL"}, {"PSKHELL", "HELL"}, {"SLOWHELL", "HELL"}, {"ISCAT-A", "ISCAT"}, {"ISCAT-B", "ISCAT"},
        {"JT4A", "JT4"}, {"JT4B", "JT4"}, {"JT4C", "JT4"}, {"JT4D", "JT4"}, {"JT4E", "JT4"}, {"JT4F", "JT4"},
        {"JT4G", "JT4"}, {"JT9-1", "JT9"}, {"JT9-2", "JT9"}, {"JT9-5", "JT9"}, {"JT9-10", "JT9"}, {"JT9-30", "JT9"},
        {"JT9A", "JT9"}, {"JT9B", "JT9"}, {"JT9C", "JT9"}, {"JT9D", "JT9"}, {"JT9E", "JT9"}, {"JT9E FAST", "JT9"},
        {"JT9F", "JT9"}, {"JT9F FAST", "JT9"}, {"JT9G", "JT9"}, {"JT9G FAST", "JT9"}, {"JT9H", "JT9"},
        {"JT9H FAST", "JT9"}, {"JT65A", "JT65"}, {"JT65B", "JT65"}, {"JT65B2", "JT65"}, {"JT65C", "JT65"},
        {"JT65C2", "JT65"}, {"FSQCALL", "MFSK"}, {"FST4", "MFSK"}, {"FST4W", "MFSK"}, {"FT4", "MFSK"},
        {"JS8", "MFSK"}, {"JTMS", "MFSK"}, {"MFSK4", "MFSK"}, {"MFSK8", "MFSK"}, {"MFSK11", "MFSK"},
        {"MFSK16", "MFSK"}, {"MFSK22", "MFSK"}, {"MFSK31", "MFSK"}, {"MFSK32", "MFSK"}, {"MFSK64", "MFSK"},
        {"MFSK64L", "MFSK"}, {"MFSK128", "MFSK"}, {"MFSK128L", "MFSK"}, {"Q65", "MFSK"}, {"OLIVIA 4/125", "OLIVIA"},
        {"OLIVIA 4/250", "OLIVIA"}, {"OLIVIA 8/250", "OLIVIA"}, {"OLIVIA 8/500", "OLIVIA"},
        {"OLIVIA 16/500", "OLIVIA"}, {"OLIVIA 16/1000", "OLIVIA"}, {"OLIVIA 32/1000", "OLIVIA"},
        {"OPERA-BEACON", "OPERA"}, {"OPERA-QSO", "OPERA"}, {"PAC2", "PAC"}, {"PAC3", "PAC"}, {"PAC4", "PAC"},
        {"PAX2", "PAX"}, {"8PSK125", "PSK"}, {"8PSK125F", "PSK"}, {"8PSK125FL", "PSK"}, {"8PSK250", "PSK"},
        {"8PSK250F", "PSK"}, {"8PSK250FL", "PSK"}, {"8PSK500", "PSK"}, {"8PSK500F", "PSK"}, {"8PSK1000", "PSK"},
        {"8PSK1000F", "PSK"}, {"8PSK1200F", "PSK"}, {"FSK31", "PSK"}, {"PSK10", "PSK"}, {"PSK31", "PSK"},
        {"PSK63", "PSK"}, {"PSK63F", "PSK"}, {"PSK63RC4", "PSK"}, {"PSK63RC5", "PSK"}, {"PSK63RC10", "PSK"},
        {"PSK63RC20", "PSK"}, {"PSK63RC32", "PSK"}, {"PSK125", "PSK"}, {"PSK125C12", "PSK"}, {"PSK125R", "PSK"},
        {"PSK125RC10", "PSK"}, {"PSK125RC12", "PSK"}, {"PSK125RC16", "PSK"}, {"PSK125RC4", "PSK"},
        {"PSK125RC5", "PSK"}, {"PSK250", "PSK"}, {"PSK250C6", "PSK"}, {"PSK250R", "PSK"}, {"PSK250RC2", "PSK"},
        {"PSK250RC3", "PSK"}, {"PSK250RC5", "PSK"}, {"PSK250RC6", "PSK"}, {"PSK250RC7", "PSK"}, {"PSK500", "PSK"},
        {"PSK500C2", "PSK"}, {"PSK500C4", "PSK"}, {"PSK500R", "PSK"}, {"PSK500RC2", "PSK"}, {"PSK500RC3", "PSK"},
        {"PSK500RC4", "PSK"}, {"PSK800C2", "PSK"}, {"PSK800RC2", "PSK"}, {"PSK1000", "PSK"}, {"PSK1000C2", "PSK"},
        {"PSK1000R", "PSK"}, {"PSK1000RC2", "PSK"}, {"PSKAM10", "PSK"}, {"PSKAM31", "PSK"}, {"PSKAM50", "PSK"},
        {"PSKFEC31", "PSK"}, {"QPSK31", "PSK"}, {"QPSK63", "PSK"}, {"QPSK125", "PSK"}, {"QPSK250", "PSK"},
        {"QPSK500", "PSK"}, {"SIM31", "PSK"}, {"QRA64A", "QRA64"}, {"QRA64B", "QRA64"}, {"QRA64C", "QRA64"},
        {"QRA64D", "QRA64"}, {"QRA64E", "QRA64"}, {"ROS-EME", "ROS"}, {"ROS-HF", "ROS"}, {"ROS-MF", "ROS"},
        {"ASCI", "RTTY"}, {"LSB", "SSB"}, {"USB", "SSB"}, {"THOR-M", "THOR"}, {"THOR4", "THOR"}, {"THOR5", "THOR"},
        {"THOR8", "THOR"}, {"THOR11", "THOR"}, {"THOR16", "THOR"}, {"THOR22", "THOR"}, {"THOR25X4", "THOR"},
        {"THOR50X1", "THOR"}, {"THOR50X2", "THOR"}, {"THOR100", "THOR"}, {"THRBX", "THRB"}, {"THRBX1", "THRB"},
        {"THRBX2", "THRB"}, {"THRBX4", "THRB"}, {"THROB1", "THRB"}, {"THROB2", "THRB"}, {"THROB4", "THRB"},
        {"AMTORFEC", "TOR"}, {"GTOR", "TOR"}, {"NAVTEX", "TOR"}, {"SITORB", "TOR"},
    };
    // Looked up once per exported record: by hash, the mode as the log mostly keeps it first.
    static const QHash<QString, const char*> byName = [] {
        QHash<QString, const char*> h;
        for (const Submode& e : kSubmodes) h.insert(QString::fromLatin1(e.submode), e.mode);
        return h;
    }();
    if (mode.isEmpty()) return nullptr;
    auto it = byName.constFind(mode);
    if (it == byName.constEnd()) {
        // A mode in upper case without blanks around it is looked up once.
        bool asWritten = mode.front().unicode() > ' ' && mode.back().unicode() > ' ';
        for (qsizetype i = 0; asWritten && i < mode.size(); ++i) {
            const char16_t c = mode[i].unicode();
            asWritten = c < 0x80 && !(c >= 'a' && c <= 'z');
        }
        if (!asWritten) it = byName.constFind(mode.trimmed().toUpper());
    }
    return it == byName.constEnd() ? nullptr : *it;
}

QByteArray AdifHeader(const QString& homePage) {
    QByteArray out = "This log was created with Kivo LogConverter - ";
    AppendAnsi(out, homePage);
    out += "<EOH>\r\n\r\n";
    return out;
}

void AppendAdifRecord(QByteArray& out, const TDS& ds) {
    AppendDateItem(out, "QSO_DATE", ds[dsDate]);
    int h, n, s, ms;
    const QString& utc = ds[dsUtc];
    if (utc.size() != 8 || !LogForm(utc, ':', h, n, s) || h > 23 || n > 59 || s > 59) {
        TDateTime t;
        if (!TryStrToTime(utc, t)) t = Time();
        DecodeTime(t, h, n, s, ms);
    }
    AppendDigitsItem(out, "TIME_ON", {{h % 24, 2}, {n, 2}, {s, 2}});
    AppendItem(out, "BAND", ds[dsBand]);
    const char* parent = AdifSubmodeParent(ds[dsMode]);
    if (parent) {
        AppendItem(out, "MODE", QString::fromLatin1(parent));
        AppendItem(out, "SUBMODE", ds[dsMode].trimmed().toUpper());
    } else {
        AppendItem(out, "MODE", ds[dsMode]);
    }
    AppendItem(out, "CALL", ds[dsCall]);
    Put(out, "\r\n");

    AppendItem(out, "RST_SENT", ds[dsRstTx]);
    AppendItem(out, "RST_RCVD", ds[dsRstRx]);
    if (!ds[dsDok].isEmpty()) AppendItem(out, "DOK", ds[dsDok]);
    if (!ds[dsName].isEmpty()) AppendItem(out, "NAME", ds[dsName]);
    if (!ds[dsQth].isEmpty()) AppendItem(out, "QTH", ds[dsQth]);
    Put(out, "\r\n");

    if (!ds[dsLocator].isEmpty()) AppendItem(out, "GRIDSQUARE", ds[dsLocator]);
    AppendPowerItem(out, ds[dsTxPwr]);
    if (!ds[dsComments].isEmpty() && !ds[dsComments].contains('\r') && !ds[dsComments].contains('\n')) {
        AppendItem(out, "COMMENT", ds[dsComments]);
    } else if (!ds[dsComments].isEmpty()) {
        // Each line break (CR LF, or a CR or LF alone) becomes one blank.
        const QString& c = ds[dsComments];
        QString flat;
        flat.reserve(c.size());
        for (qsizetype i = 0; i < c.size(); ++i) {
            if (c[i] != '\r' && c[i] != '\n') { flat += c[i]; continue; }
            flat += ' ';
            if (c[i] == '\r' && i + 1 < c.size() && c[i + 1] == '\n') ++i;
        }
        AppendItem(out, "COMMENT", flat);
    }
    Put(out, "\r\n");

    if (!ds[dsQslOut].isEmpty()) AppendDateItem(out, "QSLSDATE", ds[dsQslOut]);
    if (ds[dsQslOut].isEmpty()) Put(out, "<QSL_SENT:1>N");
    else Put(out, "<QSL_SENT:1>Y");
    if (!ds[dsQslIn].isEmpty()) AppendDateItem(out, "QSLRDATE", ds[dsQslIn]);
    if (ds[dsQslIn].isEmpty()) Put(out, "<QSL_RCVD:1>N");
    else Put(out, "<QSL_RCVD:1>Y");
    Put(out, "<EOR>\r\n");
}

namespace {

// What each byte of a log line becomes in the export: the character it is read as, written
// back in the code page (the byte itself, but for the few the code page leaves undefined).
const std::array<char, 256>& ExportBytes() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            t[size_t(b)] = AnsiChar(FromAnsi(std::string_view(&c, 1))[0].unicode());
        }
        return t;
    }();
    return table;
}

int DigitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1000000; }

// "dd.mm.yyyy" of a day that exists.
bool DateOfBytes(std::string_view v, int& y, int& m, int& d) {
    if (v.size() != 10 || v[2] != '.' || v[5] != '.') return false;
    d = DigitOf(v[0]) * 10 + DigitOf(v[1]);
    m = DigitOf(v[3]) * 10 + DigitOf(v[4]);
    y = ((DigitOf(v[6]) * 10 + DigitOf(v[7])) * 10 + DigitOf(v[8])) * 10 + DigitOf(v[9]);
    TDateTime dt;
    return d >= 0 && m >= 0 && y >= 0 && TryEncodeDate(y, m, d, dt);
}

// "hh:nn:ss" of a time that exists.
bool TimeOfBytes(std::string_view v, int& h, int& n, int& s) {
    if (v.size() != 8 || v[2] != ':' || v[5] != ':') return false;
    h = DigitOf(v[0]) * 10 + DigitOf(v[1]);
    n = DigitOf(v[3]) * 10 + DigitOf(v[4]);
    s = DigitOf(v[6]) * 10 + DigitOf(v[7]);
    return h >= 0 && h <= 23 && n >= 0 && n <= 59 && s >= 0 && s <= 59;
}

template <size_t N>
void AppendBytesItem(QByteArray& out, const char (&name)[N], std::string_view value) {
    char spec[48];
    const qsizetype k = Specifier(spec, name, qsizetype(value.size()));
    char* to = Grow(out, k + qsizetype(value.size()));
    std::memcpy(to, spec, size_t(k));
    to += k;
    const std::array<char, 256>& bytes = ExportBytes();
    for (char c : value) *to++ = bytes[uchar(c)];
}

}  // namespace

bool AppendAdifRecordOfLine(QByteArray& out, std::string_view line, TDS& scratch) {
    std::string_view f[kTdsFields + 1];
    int field = 1;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ';') continue;
        f[field] = line.substr(start, i - start);
        start = i + 1;
        if (field == kTdsFields) return false;  // a 17th field follows
        ++field;
    }
    f[field] = line.substr(start);
    // The common record goes from the line's bytes to the file's; any field out of the log's
    // own form (a date or time to mend, a power with a unit, a comment with line breaks, a
    // submode) takes the record as read.
    int y, m, d, h, n, sec, qy = 0, qm = 0, qd = 0, ry = 0, rm = 0, rd = 0;
    const std::string_view pwr = f[dsTxPwr], comments = f[dsComments];
    bool plain = DateOfBytes(f[dsDate], y, m, d) && TimeOfBytes(f[dsUtc], h, n, sec) &&
                 (f[dsQslOut].empty() || DateOfBytes(f[dsQslOut], qy, qm, qd)) &&
                 (f[dsQslIn].empty() || DateOfBytes(f[dsQslIn], ry, rm, rd)) &&
                 comments.find('\r') == std::string_view::npos && comments.find("#13#10") == std::string_view::npos;
    for (size_t i = 0; plain && i + 1 < pwr.size(); ++i) plain = (pwr[i] >= '0' && pwr[i] <= '9') || pwr[i] == ',' || pwr[i] == '.';
    if (plain) {
        AssignAnsi(scratch[dsMode], f[dsMode]);
        plain = !AdifSubmodeParent(scratch[dsMode]);
    }
    if (!plain) {
        TLogFile::SplitLine(line.data(), qsizetype(line.size()), scratch);
        AppendAdifRecord(out, scratch);
        return true;
    }
    AppendDigitsItem(out, "QSO_DATE", {{y, 4}, {m, 2}, {d, 2}});
    AppendDigitsItem(out, "TIME_ON", {{h, 2}, {n, 2}, {sec, 2}});
    AppendBytesItem(out, "BAND", f[dsBand]);
    AppendBytesItem(out, "MODE", f[dsMode]);
    AppendBytesItem(out, "CALL", f[dsCall]);
    Put(out, "\r\n");
    AppendBytesItem(out, "RST_SENT", f[dsRstTx]);
    AppendBytesItem(out, "RST_RCVD", f[dsRstRx]);
    if (!f[dsDok].empty()) AppendBytesItem(out, "DOK", f[dsDok]);
    if (!f[dsName].empty()) AppendBytesItem(out, "NAME", f[dsName]);
    if (!f[dsQth].empty()) AppendBytesItem(out, "QTH", f[dsQth]);
    Put(out, "\r\n");
    if (!f[dsLocator].empty()) AppendBytesItem(out, "GRIDSQUARE", f[dsLocator]);
    {
        // The power without its last character (the "W"), with a decimal point.
        const size_t digits = pwr.empty() ? 0 : pwr.size() - 1;
        char spec[48];
        const qsizetype k = Specifier(spec, "TX_PWR", qsizetype(digits));
        char* to = Grow(out, k + qsizetype(digits));
        std::memcpy(to, spec, size_t(k));
        to += k;
        for (size_t i = 0; i < digits; ++i) *to++ = pwr[i] == ',' ? '.' : pwr[i];
    }
    if (!comments.empty()) AppendBytesItem(out, "COMMENT", comments);
    Put(out, "\r\n");
    if (!f[dsQslOut].empty()) {
        AppendDigitsItem(out, "QSLSDATE", {{qy, 4}, {qm, 2}, {qd, 2}});
        Put(out, "<QSL_SENT:1>Y");
    } else {
        Put(out, "<QSL_SENT:1>N");
    }
    if (!f[dsQslIn].empty()) {
        AppendDigitsItem(out, "QSLRDATE", {{ry, 4}, {rm, 2}, {rd, 2}});
        Put(out, "<QSL_RCVD:1>Y");
    } else {
        Put(out, "<QSL_RCVD:1>N");
    }
    Put(out, "<EOR>\r\n");
    return true;
}

// ---- reading -----------------------------------------------------------------------------

AdifReader::AdifReader(QByteArray data) : data_(std::move(data)) {
    pos_ = adif::ByteOrderMark(data_.constData(), data_.size());
    utf8_ = adif::DataIsUtf8(data_.constData() + pos_, data_.size() - pos_);
    // Text before the first "<" is a header, which must end with <EOH>.
    inHeader_ = adif::StartsWithHeader(data_.constData() + pos_, data_.size() - pos_);
}

AdifReader::AdifReader(const QString& path, qsizetype window)
    : file_(std::make_unique<QFile>(path)), path_(path), window_(qMax<qsizetype>(window, 16)) {
    if (!file_->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EInOutError(QString("Datei \"%1\" kann nicht ge\u00f6ffnet werden: %2").arg(path, file_->errorString()));
    final_ = false;
    encodingKnown_ = false;
    scanned_ = -1;  // not before the byte-order mark is known
    while (!final_ && data_.size() < 3) Fill();
    pos_ = adif::ByteOrderMark(data_.constData(), data_.size());
    scanned_ = pos_;
    ScanForText();
    qsizetype i = pos_;
    for (;;) {
        while (i < data_.size() && adif::IsBlank(data_.constData()[i])) ++i;
        if (i < data_.size() || final_) break;
        Fill();
    }
    inHeader_ = i < data_.size() && data_.constData()[i] != '<';
}

AdifReader::~AdifReader() = default;

void AdifReader::Fill() {
    const qsizetype at = data_.size();
    // Twice the window when a record did not fit: a long value is read again a few times only.
    const qsizetype want = qMax(window_, at);
    data_.resize(at + want);
    qsizetype got = 0;
    while (got < want) {
        const qint64 r = file_->read(data_.data() + at + got, want - got);
        if (r < 0)
            throw EInOutError(QString("Datei \"%1\" kann nicht gelesen werden: %2").arg(path_, file_->errorString()));
        if (r == 0) { final_ = true; break; }
        got += qsizetype(r);
    }
    data_.truncate(at + got);
    ScanForText();
}

void AdifReader::ScanForText() {
    if (encodingKnown_ || scanned_ < 0) return;
    const char* d = data_.constData();
    for (qsizetype i = scanned_; i < data_.size(); ++i) {
        if (uchar(d[i]) < 0x80) continue;
        // The first byte beyond ASCII: whether the file is UTF-8 depends on all of the rest.
        // Everything before was ASCII, read alike either way.
        utf8_ = RestIsUtf8(i);
        encodingKnown_ = true;
        return;
    }
    scanned_ = data_.size();
    if (final_) encodingKnown_ = true;  // ASCII throughout
}

namespace {
// Where the characters of buf that are complete end: before a sequence its last bytes begin.
qsizetype CompleteCharacters(const QByteArray& buf) {
    const qsizetype n = buf.size();
    for (qsizetype k = 1; k <= 3 && k <= n; ++k) {
        const uchar b = uchar(buf[n - k]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const qsizetype len = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return k < len ? n - k : n;
    }
    return n;
}
}  // namespace

bool AdifReader::RestIsUtf8(qsizetype from) const {
    // The rest of the file is looked at a window at a time beside the reading, which it leaves
    // where it is; a file in Windows-1252 mostly fails at its first such byte.
    QByteArray buf = data_.mid(from);
    qint64 offset = final_ ? 0 : file_->pos();
    bool atEnd = final_;
    for (;;) {
        const qsizetype complete = atEnd ? buf.size() : CompleteCharacters(buf);
        bool nonAscii = false;
        if (!adif::IsValidUtf8(buf.constData(), complete, nonAscii)) return false;
        if (atEnd) return true;
        buf.remove(0, complete);
        const qsizetype at = buf.size();
        buf.resize(at + window_);
        ssize_t got;
        do got = ::pread(file_->handle(), buf.data() + at, size_t(window_), offset);
        while (got < 0 && errno == EINTR);
        if (got < 0) throw EInOutError(QString("Datei \"%1\" kann nicht gelesen werden: %2").arg(path_, LastSystemError()));
        buf.truncate(at + got);
        offset += got;
        atEnd = got == 0;
    }
}

QString AdifReader::Decode(qsizetype from, qsizetype to) const {
    QString s = adif::Decode(data_.constData() + from, to - from, utf8_);
    if (!utf8_) return s;
    // A character beyond the 16-bit range is one character the log cannot hold: one "?".
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) s.replace(i, 2, QStringLiteral("?"));
    return s;
}

inline void AdifReader::DecodeInto(QString& dst, qsizetype from, qsizetype to) const {
    const char* d = data_.constData() + from;
    const qsizetype len = to - from;
    // ASCII, the common case and the same in both encodings, goes into the field's own storage.
    if (dst.size() != len || !dst.isDetached()) dst.resize(len);
    QChar* out = dst.data();
    uchar any = 0;
    for (qsizetype k = 0; k < len; ++k) {
        any |= uchar(d[k]);
        out[k] = QChar(char16_t(uchar(d[k])));
    }
    if (any & 0x80) dst = Decode(from, to);
}

void AdifReader::Apply(TDS& ds, int tag, qsizetype from, qsizetype to) {
    const char* d = data_.constData();
    // The field this item sets; what an earlier record left there is no longer stale.
    auto field = [&](int f) -> QString& {
        set_ |= 1u << f;
        return ds[f];
    };
    auto empty = [&](int f) { return !(set_ & (1u << f)) || ds[f].isEmpty(); };
    switch (AdifTag(tag)) {
    // An empty date or time is no date or time: such a record lacks it and is dropped.
    case tQsoDate: if (to > from) { DecodeInto(scratch_, from, to); SetDate(field(dsDate), scratch_); } break;
    case tTimeOn: if (to > from) { DecodeInto(scratch_, from, to); SetTime(field(dsUtc), scratch_); } break;
    case tBand: DecodeInto(field(dsBand), from, to); LowerInPlace(ds[dsBand]); break;
    case tMode: DecodeInto(field(dsMode), from, to); UpperInPlace(ds[dsMode]); break;
    case tCall: DecodeInto(field(dsCall), from, to); UpperInPlace(ds[dsCall]); break;
    case tRstSent: DecodeInto(field(dsRstTx), from, to); break;
    case tRstRcvd: DecodeInto(field(dsRstRx), from, to); break;
    case tDok: DecodeInto(field(dsDok), from, to); UpperInPlace(ds[dsDok]); break;
    case tName: DecodeInto(field(dsName), from, to); break;
    case tQth: DecodeInto(field(dsQth), from, to); break;
    case tGridsquare: DecodeInto(field(dsLocator), from, to); UpperInPlace(ds[dsLocator]); break;
    case tTxPwr: DecodeInto(field(dsTxPwr), from, to); ToLogNumber(ds[dsTxPwr]); ds[dsTxPwr] += 'W'; break;
    case tComment: DecodeInto(field(dsComments), from, to); break;
    case tQslsDate: if (to > from) { DecodeInto(scratch_, from, to); SetDate(field(dsQslOut), scratch_); } break;
    case tQslrDate: if (to > from) { DecodeInto(scratch_, from, to); SetDate(field(dsQslIn), scratch_); } break;
    // Only "Y" in upper case says that a card went out or came in.
    case tQslSent: if (to - from == 1 && d[from] == 'Y' && empty(dsQslOut)) field(dsQslOut) = QStringLiteral("01.01.1901"); break;
    case tQslRcvd: if (to - from == 1 && d[from] == 'Y' && empty(dsQslIn)) field(dsQslIn) = QStringLiteral("01.01.1901"); break;
    // The mode as the log keeps it ("FT4"), wherever the record names it beside its mode.
    case tSubmode: DecodeInto(submode_, from, to); UpperInPlace(submode_); break;
    default: break;
    }
}

bool AdifReader::Next(TDS& ds) {
    for (;;) {
        const qsizetype start = pos_;
        const bool header = inHeader_;
        const int r = NextInWindow(ds);
        if (r >= 0) return r > 0;
        // The record runs past the bytes read so far: it is read again from its start with
        // more of the file behind it.
        inHeader_ = header;
        data_.remove(0, start);
        scanned_ -= start;
        pos_ = 0;
        Fill();
    }
}

int AdifReader::NextInWindow(TDS& ds) {
    const char* d = data_.constData();
    const qsizetype n = data_.size();
    // The fields keep their storage from record to record: each is overwritten by its item,
    // and only those that this record left unset are emptied, at its end.
    set_ = 0;
    submode_.resize(0);
    auto emptyUnset = [&] {
        for (int i = 1; i <= kTdsFields; ++i)
            if (!(set_ & (1u << i)) && !ds[i].isEmpty()) ds[i].resize(0);
    };
    bool gathered = false;
    auto finish = [&] {
        // A MODE of the mask's own (SSB over its USB/LSB, PSK over PSK31) stays what the
        // duplicate check, the statistics and the contests compare; another MODE ("MFSK" of
        // FT4) gives way to its SUBMODE. A submode with a blank ("JT9E FAST", "OLIVIA 8/250")
        // is no mode the log keeps: the record keeps its MODE then.
        const QString sub = submode_.trimmed();
        const bool maskMode = (set_ & (1u << dsMode)) && IsMaskMode(ds[dsMode]);
        if (!maskMode && !sub.isEmpty() && !sub.contains(' ') && !sub.contains('\t')) {
            ds[dsMode] = sub;
            set_ |= 1u << dsMode;
        }
        emptyUnset();
        if (ds[dsTxPwr].isEmpty()) ds[dsTxPwr] = QStringLiteral("1W");
    };
    constexpr int kMore = -1;  // the window ends inside the record
    adif::TTokenizer tokens;
    for (adif::TItem item;;) {
        const adif::TStep step = tokens.Next(d, n, pos_, final_, utf8_, item);
        if (step == adif::TStep::More) return kMore;
        if (step == adif::TStep::End) break;
        if (item.marker == adif::TMarker::Eoh) {
            // Whatever came before the header's end was header, also in a file that starts
            // with "<".
            inHeader_ = false;
            set_ = 0;
            submode_.resize(0);
            gathered = false;
            continue;
        }
        if (item.marker == adif::TMarker::Eor) {
            if (inHeader_ || !gathered) continue;
            finish();
            return 1;
        }
        if (inHeader_) continue;
        gathered = true;
        const AdifTag tag = LookUp(d + item.nameFrom, item.nameTo - item.nameFrom, n - item.nameFrom);
        if (tag != tOther) Apply(ds, tag, item.valueFrom, item.valueTo);
    }
    if (!final_) return kMore;
    if (inHeader_ || !gathered) {
        emptyUnset();
        return 0;
    }
    finish();
    return 1;
}

bool AdifReader::HasRequiredFields(const TDS& ds) {
    return !ds[dsDate].isEmpty() && !ds[dsUtc].isEmpty() && !ds[dsBand].isEmpty() && !ds[dsMode].isEmpty() &&
           !ds[dsCall].isEmpty();
}

}  // namespace converter
