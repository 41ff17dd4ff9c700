/*
 * Turns a DX cluster node's raw bytes into spots and marks them against the log. TLineSplitter is
 * a state machine that reads one byte at a time. It strips telnet negotiation and ANSI escapes,
 * queues refusals for the node and hands out complete Latin-1 lines. ParseSpotLine tries the three
 * spot formats on each line, and SpotMode takes a mode from the comment or from the band plan.
 * TSpotMarker keeps one share per log record plus running counts per entity and per entity and
 * band. SetRecord must therefore be called for the records in order from 1 before Mark's answers
 * reflect the log.
 */
#include "dxcluster.h"

#include <QRegularExpression>
#include <array>

namespace cluster {

// ---- lines --------------------------------------------------------------------------------

namespace {
// The telnet command bytes named after their roles, and ESC, which opens an ANSI sequence.
constexpr char kIac = char(255), kSe = char(240), kSb = char(250);
constexpr char kWill = char(251), kWont = char(252), kDo = char(253), kDont = char(254);
constexpr char kEsc = 27;
}  // namespace

void TLineSplitter::Feed(const QByteArray& bytes, QStringList& lines) {
    for (const char c : bytes) Take(c, lines);
}

// Each byte moves the state machine. States other than Text swallow their byte and return. Only
// bytes that reach the part after the switch can end a line or be kept in it.
void TLineSplitter::Take(char c, QStringList& lines) {
    // A line end ends an escape sequence that never got its final byte.
    if (c == '\n' && (state_ == State::Esc || state_ == State::Csi || state_ == State::EscOther)) state_ = State::Text;
    switch (state_) {
    case State::Iac:
        // This falls through with the state still Iac. The second IAC is therefore appended to the
        // line as the byte 255 and does not start a new command.
        if (c == kIac) break;  // a doubled IAC is the byte 255 itself: no text a node sends
        if (c == kWill || c == kWont || c == kDo || c == kDont) {
            verb_ = c;
            state_ = State::IacOption;
            return;
        }
        // Any other command byte ends the command. SB is the exception: it opens a
        // sub-negotiation, and the count of its bytes starts from zero.
        state_ = c == kSb ? State::Sub : State::Text;
        subBytes_ = 0;
        return;
    case State::IacOption:
        // Every option refused once: a client that answers nothing may be waited for.
        if (verb_ == kDo) replies_.append(kIac).append(kWont).append(c);
        else if (verb_ == kWill) replies_.append(kIac).append(kDont).append(c);
        // Only the newest bytes are kept. Each reply is three bytes and the cap is a multiple of
        // three, so only whole replies are ever dropped.
        replies_ = replies_.right(3 * 341);  // a node that asks without end is owed no more than this
        state_ = State::Text;
        return;
    case State::Sub:
        // A sub-negotiation that never ends would swallow the node's text for good.
        if (c == kIac) state_ = State::SubIac;
        else if (++subBytes_ > kMaxSub) state_ = State::Text;
        return;
    case State::SubIac:
        // Only IAC SE ends a sub-negotiation; IAC followed by any other byte returns to it.
        state_ = c == kSe ? State::Text : State::Sub;
        return;
    case State::Esc:
        // After ESC, "[" opens a control sequence and an intermediate byte (0x20..0x2f) opens a
        // longer escape. Any other byte is taken as the final byte and dropped with the ESC.
        state_ = c == '[' ? State::Csi : (c >= 0x20 && c <= 0x2f ? State::EscOther : State::Text);
        return;
    case State::EscOther:  // ESC, intermediate bytes, one final byte
        if (!(c >= 0x20 && c <= 0x2f)) state_ = State::Text;
        return;
    case State::Csi:  // parameters and intermediates up to the final byte 0x40..0x7e
        if (uchar(c) >= 0x40 && uchar(c) <= 0x7e) state_ = State::Text;
        else if (uchar(c) < 0x20 || uchar(c) > 0x7e) state_ = State::Text;  // no sequence: dropped with it
        return;
    case State::Text:
        break;
    }
    // Reached in Text, or after a doubled IAC whose state is still Iac; the state test keeps that
    // second IAC from starting a new command.
    if (c == kIac && state_ == State::Text) {
        state_ = State::Iac;
        return;
    }
    state_ = State::Text;
    // A line end emits the line collected so far, even an empty one, and clears the cut so the
    // next line is kept again.
    if (c == '\n') {
        lines << QString::fromLatin1(line_);
        line_.clear();
        cut_ = false;
        return;
    }
    if (c == kEsc) {
        state_ = State::Esc;
        return;
    }
    if ((uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7f) return;  // CR, BEL and the other controls
    if (cut_) return;
    // Once kMaxLine is reached, the rest of the line is dropped up to its LF; a 600-byte line
    // yields its first 512 bytes.
    if (line_.size() >= kMaxLine) {
        cut_ = true;
        return;
    }
    line_.append(c);
}

void TLineSplitter::EndLine(QStringList& lines) {
    // Any half-read escape or negotiation is abandoned first, so the LF counts as a line end
    // instead of being eaten by a state.
    state_ = State::Text;
    Take('\n', lines);
}

QByteArray TLineSplitter::TakeReplies() {
    QByteArray out;
    // Swapping leaves replies_ empty, so each reply is handed out only once.
    out.swap(replies_);
    return out;
}

void TLineSplitter::Reset() {
    state_ = State::Text;
    line_.clear();
    cut_ = false;
    replies_.clear();
}

bool IsLoginPrompt(const QString& text) {
    // Trimming lets blanks follow the prompt, and lower-casing makes "Login:" or "CALL:" match
    // too.
    const QString t = text.trimmed().toLower();
    return t.endsWith("login:") || t.endsWith("call:") || t.endsWith("callsign:") || t.endsWith("call sign:");
}

// ---- spots --------------------------------------------------------------------------------

namespace {

// Tests upper-case ASCII only; CallOf upper-cases its text before calling this.
bool IsCallChar(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

// Letters, digits and "/" (extra: further characters a spotter may hold), a digit and a letter.
std::optional<QString> CallOf(QStringView text, QStringView extra = {}) {
    // "ja1xyz" becomes "JA1XYZ" and passes. "TEST" fails for want of a digit, "14025" for want of
    // a letter.
    const QString t = text.toString().toUpper();
    if (t.size() < 3 || t.size() > 20) return std::nullopt;
    bool digit = false, letter = false;
    for (const QChar c : t) {
        if (!IsCallChar(c) && !extra.contains(c)) return std::nullopt;
        digit = digit || c.isDigit();
        letter = letter || (c >= 'A' && c <= 'Z');
    }
    if (!digit || !letter) return std::nullopt;
    return t;
}

// "14025.0" kHz as Hz; the fraction to whole Hz.
std::optional<qint64> HzOf(QStringView text) {
    // "14025.75" gives 14025 kHz plus 7 * 100 + 5 * 10 Hz, that is 14025750 Hz. Fraction digits
    // past the third add nothing, because scale has reached 0 by then.
    const qsizetype dot = text.indexOf(u'.');
    const QStringView whole = dot < 0 ? text : text.left(dot);
    const QStringView frac = dot < 0 ? QStringView() : text.mid(dot + 1);
    if (whole.isEmpty() || whole.size() > 9 || frac.size() > 6) return std::nullopt;
    qint64 khz = 0;
    for (const QChar c : whole) {
        // QChar::isDigit also accepts non-ASCII digits; the bound on the code point keeps only
        // '0'..'9'.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        khz = khz * 10 + (c.unicode() - '0');
    }
    qint64 hz = khz * 1000;
    qint64 scale = 100;
    for (const QChar c : frac) {
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
        hz += (c.unicode() - '0') * scale;
        scale /= 10;
    }
    // A zero frequency is refused, and so is any whole kHz value from 300000000 up.
    if (hz <= 0 || khz >= 300000000) return std::nullopt;
    return hz;
}

// "1234Z" as "12:34".
std::optional<QString> TimeOf(QStringView text) {
    if (text.size() != 5 || (text[4] != u'Z' && text[4] != u'z')) return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (text[i].unicode() < '0' || text[i].unicode() > '9') return std::nullopt;
    const int hh = (text[0].unicode() - '0') * 10 + (text[1].unicode() - '0');
    const int mm = (text[2].unicode() - '0') * 10 + (text[3].unicode() - '0');
    // "2460Z" is refused here; "1234Z" becomes "12:34".
    if (hh > 23 || mm > 59) return std::nullopt;
    return text.left(2).toString() + ":" + text.mid(2, 2).toString();
}

// "16-Dec-2026" or "16-Dec".
bool IsDate(QStringView text) {
    // The regular expression is static, so it is compiled once. "16-Dec-2026", "6-dec" and
    // "16-Dec-26" all match.
    static const QRegularExpression re("^\\d{1,2}-[A-Za-z]{3}(-\\d{2,4})?$");
    return re.match(text).hasMatch();
}

struct Token {
    QStringView text;
    qsizetype start;
};

// Splits on blanks and keeps each word's offset in s, so callers can cut the comment out of the
// original text with its inner blanks intact.
std::vector<Token> Tokens(QStringView s) {
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < s.size() && !s[i].isSpace()) ++i;
        if (i > start) out.push_back({s.mid(start, i - start), start});
    }
    return out;
}

const QString kSpotterExtra = QStringLiteral("-#@");

// A spot is built only when frequency, call, time and spotter all read. The comment is only
// trimmed.
std::optional<TSpot> Build(QStringView freq, QStringView call, QStringView time, QStringView comment, QStringView spotter) {
    const auto hz = HzOf(freq);
    const auto dx = CallOf(call);
    const auto utc = TimeOf(time);
    const auto by = CallOf(spotter, kSpotterExtra);
    if (!hz || !dx || !utc || !by) return std::nullopt;
    return TSpot{*utc, *hz, *dx, comment.trimmed().toString(), *by};
}

// "DX de SPOTTER: FREQ CALL COMMENT HHMMZ [LOCATOR]"
std::optional<TSpot> ParseDxDe(QStringView s) {
    // Skips the six characters of "DX de ". The spotter is whatever lies before the first ':', and
    // it must not be empty.
    const QStringView rest = s.mid(6);
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 1) return std::nullopt;
    const QStringView body = rest.mid(colon + 1);
    const std::vector<Token> t = Tokens(body);
    if (t.size() < 3) return std::nullopt;
    // The time is the last token, or the one before a locator.
    for (size_t back = 1; back <= 2 && back + 1 < t.size(); ++back) {
        const Token& time = t[t.size() - back];
        if (!TimeOf(time.text)) continue;
        const qsizetype from = t[1].start + t[1].text.size();
        return Build(t[0].text, t[1].text, time.text, body.mid(from, time.start - from), rest.left(colon).trimmed());
    }
    return std::nullopt;
}

// "FREQ CALL DATE HHMMZ COMMENT <SPOTTER>"
std::optional<TSpot> ParseShowDx(QStringView s) {
    const std::vector<Token> t = Tokens(s);
    // The words are frequency, call, date and time, then the comment, with "<SPOTTER>" as the last
    // word. The comment is everything between the time and that last word.
    if (t.size() < 5 || !IsDate(t[2].text)) return std::nullopt;
    const QStringView last = t.back().text;
    if (last.size() < 3 || last.front() != u'<' || last.back() != u'>') return std::nullopt;
    const qsizetype from = t[3].start + t[3].text.size();
    return Build(t[0].text, t[1].text, t[3].text, s.mid(from, t.back().start - from), last.mid(1, last.size() - 2));
}

// "CC11^FREQ^CALL^DATE^HHMMZ^COMMENT^SPOTTER^..."
std::optional<TSpot> ParseCc(QStringView s) {
    // The fields are 1 frequency, 2 call, 3 date, 4 time, 5 comment and 6 spotter; any fields
    // after them are ignored.
    const QList<QStringView> f = s.split(u'^');
    if (f.size() < 7 || !IsDate(f[3].trimmed())) return std::nullopt;
    return Build(f[1].trimmed(), f[2].trimmed(), f[4].trimmed(), f[5], f[6].trimmed());
}

}  // namespace

std::optional<TSpot> ParseSpotLine(QStringView line) {
    const QStringView s = line.trimmed();
    // The forms are tried in this order: a "DX de " line (case aside), then "CC1" with a digit and
    // '^', then any line starting with a digit as an sh/dx answer. When the chosen parse fails, no
    // other form is tried.
    if (s.startsWith(u"DX de ", Qt::CaseInsensitive)) return ParseDxDe(s);
    if (s.size() > 4 && s.startsWith(u"CC1") && s[3].isDigit() && s[4] == u'^') return ParseCc(s);
    if (!s.isEmpty() && s[0].isDigit()) return ParseShowDx(s);
    return std::nullopt;
}

QString KHzText(qint64 hz) {
    // Truncates to tenths: 14025750 Hz gives "14025.7".
    return QString::number(hz / 1000) + "." + QString::number((hz % 1000) / 100);
}

namespace {
struct Segment {
    qint64 fromKHz, toKHz;  // to exclusive
    const char* mode;
};
// Region 1's band plan, coarsely: the CW ends, the digital windows, phone above them.
constexpr Segment kSegments[] = {
    {1810, 1838, "CW"},     {1838, 1843, "DIG"},    {1843, 2001, "SSB"},
    {3500, 3570, "CW"},     {3570, 3600, "DIG"},    {3600, 3801, "SSB"},
    {7000, 7040, "CW"},     {7040, 7060, "DIG"},    {7060, 7201, "SSB"},
    {10100, 10130, "CW"},   {10130, 10151, "DIG"},
    {14000, 14070, "CW"},   {14070, 14100, "DIG"},  {14100, 14351, "SSB"},
    {18068, 18095, "CW"},   {18095, 18111, "DIG"},  {18111, 18169, "SSB"},
    {21000, 21070, "CW"},   {21070, 21150, "DIG"},  {21150, 21451, "SSB"},
    {24890, 24915, "CW"},   {24915, 24930, "DIG"},  {24930, 24991, "SSB"},
    {28000, 28070, "CW"},   {28070, 28190, "DIG"},  {28190, 29701, "SSB"},
    {50000, 50100, "CW"},   {50100, 50300, "SSB"},  {50300, 50400, "DIG"},
    {144000, 144150, "CW"}, {144150, 144400, "SSB"},
};
// The dial frequencies of FT8 and FT4 that lie in phone segments.
constexpr qint64 kDigitalDialsKHz[] = {7074, 7047, 21074, 21140, 28074, 28180, 50313, 50318, 144174};

const std::array<std::pair<const char*, const char*>, 14> kCommentModes = {{
    {"CW", "CW"},     {"SSB", "SSB"},   {"USB", "SSB"},  {"LSB", "SSB"},   {"FT8", "DIG"},
    {"FT4", "DIG"},   {"RTTY", "RTTY"}, {"PSK31", "DIG"}, {"PSK63", "DIG"}, {"PSK", "DIG"},
    {"JT65", "DIG"},  {"AM", "AM"},     {"FM", "FM"},    {"DIGI", "DIG"},
}};
}  // namespace

QString SpotMode(const TSpot& spot) {
    static const QRegularExpression words("[^A-Z0-9]+");
    // The comment wins over the frequency. It is upper-cased and split at every run of
    // non-alphanumeric characters. The first word equal to a table word gives the mode, so "ft8
    // -12dB" gives "DIG".
    const QStringList tokens = spot.comment.toUpper().split(words, Qt::SkipEmptyParts);
    for (const QString& w : tokens)
        for (const auto& [word, mode] : kCommentModes)
            if (w == QLatin1String(word)) return QString::fromLatin1(mode);
    const qint64 khz = spot.hz / 1000;
    // Next comes a digital dial plus the 3 kHz above it: 7075 kHz gives "DIG", though the segment
    // table puts it in phone. Last comes the first segment holding the kHz, so 14025 gives "CW".
    for (const qint64 dial : kDigitalDialsKHz)
        if (khz >= dial && khz < dial + 3) return "DIG";
    for (const Segment& s : kSegments)
        if (khz >= s.fromKHz && khz < s.toKHz) return QString::fromLatin1(s.mode);
    return QString();
}

// ---- marks --------------------------------------------------------------------------------

TSpotMarker::TSpotMarker(DxccNameLookup lookup) : lookup_(std::move(lookup)) {}

void TSpotMarker::Clear() {
    // Names, entity ids and band ids survive a Clear. The counts are zeroed rather than emptied,
    // so there is still one count per entity name and every cached id still indexes them.
    callEntity_.clear();
    records_.clear();
    entityBand_.clear();
    std::fill(entityQsos_.begin(), entityQsos_.end(), 0);
    std::fill(entityConfirmed_.begin(), entityConfirmed_.end(), 0);
}

void TSpotMarker::Reserve(int records) { records_.reserve(size_t(std::max(records, 0))); }

qint32 TSpotMarker::EntityId(const QString& call) {
    const QString key = call.trimmed().toUpper();
    if (key.size() < 3) return -1;  // too short to look up, as the DXCC evaluation has it
    // Calls with no entity are cached as -1 too, so the lookup runs once per distinct call.
    if (const auto it = callEntity_.constFind(key); it != callEntity_.constEnd()) return *it;
    const QString name = lookup_ ? lookup_(key) : QString();
    qint32 id = -1;
    if (!name.isEmpty()) {
        const QString folded = name.toCaseFolded();
        const auto found = entityIds_.constFind(folded);
        // Different calls of one entity share its id. A new entity gets the next id, with zero
        // QSOs and zero confirmations.
        if (found != entityIds_.constEnd()) {
            id = *found;
        } else {
            id = qint32(entityNames_.size());
            entityIds_.insert(folded, id);
            entityNames_ << name;
            entityQsos_.push_back(0);
            entityConfirmed_.push_back(0);
        }
    }
    callEntity_.insert(key, id);
    return id;
}

qint32 TSpotMarker::BandId(const QString& band, bool add) {
    const QString key = band.trimmed().toCaseFolded();
    if (key.isEmpty()) return -1;
    if (const auto it = bandIds_.constFind(key); it != bandIds_.constEnd()) return *it;
    // Without add, an unknown band gives -1, which Mark treats as a band never worked.
    if (!add) return -1;
    const qint32 id = qint32(bandIds_.size());
    bandIds_.insert(key, id);
    return id;
}

void TSpotMarker::Add(const Share& s, int delta) {
    // delta is +1 or -1. A count for an entity and band that drops to zero is removed, so
    // contains() in Mark means at least one QSO remains.
    if (s.entity < 0) return;
    entityQsos_[size_t(s.entity)] += delta;
    if (s.confirmed) entityConfirmed_[size_t(s.entity)] += delta;
    if (s.band < 0) return;
    qint32& n = entityBand_[Key(s.entity, s.band)];
    n += delta;
    if (n == 0) entityBand_.remove(Key(s.entity, s.band));
}

void TSpotMarker::SetRecord(int n, const QString& call, const QString& band, const QString& qslIn) {
    // n may replace an existing record or append exactly one past the last; any other n is
    // ignored. Records must therefore arrive in order from 1.
    if (n < 1 || n > int(records_.size()) + 1) return;
    Share s;
    s.entity = EntityId(call);
    s.band = BandId(band, true);
    s.confirmed = !qslIn.trimmed().isEmpty();
    if (n == int(records_.size()) + 1) {
        records_.push_back(s);
    } else {
        // The old share comes out before the new one goes in, so the counts stay equal to the sum
        // over all records.
        Add(records_[size_t(n - 1)], -1);
        records_[size_t(n - 1)] = s;
    }
    Add(s, 1);
}

QString TSpotMarker::EntityOf(const QString& call) {
    const qint32 id = EntityId(call);
    return id < 0 ? QString() : entityNames_[id];
}

TSpotMark TSpotMarker::Mark(const QString& call, const QString& band) {
    const QString key = call.trimmed().toUpper();
    qint32 entity;
    // A call already cached from the log is found directly here.
    if (const auto it = callEntity_.constFind(key); it != callEntity_.constEnd()) {
        entity = *it;
    } else {
        // A spot's call is looked up without being kept: a node sending endless new calls
        // must not grow the cache. Its entity name is kept (there are a few hundred).
        entity = EntityId(key);
        callEntity_.remove(key);
    }
    // The checks run in this order: no entity, then no QSO with it, then none on this band.
    // Confirmation comes last, and it counts a QSL in with the entity on any band.
    if (entity < 0) return TSpotMark::Unknown;
    if (entityQsos_[size_t(entity)] == 0) return TSpotMark::NewEntity;
    const qint32 b = BandId(band, false);
    if (b < 0 || !entityBand_.contains(Key(entity, b))) return TSpotMark::NewBand;
    return entityConfirmed_[size_t(entity)] > 0 ? TSpotMark::Confirmed : TSpotMark::Worked;
}

qint64 TSpotMarker::MemoryBytes() const {
    // An estimate: fixed per-entry figures for the hash tables are added to the real capacity of
    // the record vector and the sizes of the call keys.
    qint64 bytes = qint64(records_.capacity() * sizeof(Share));
    for (auto it = callEntity_.begin(); it != callEntity_.end(); ++it) bytes += 32 + it.key().size() * 2 + 8;
    bytes += entityBand_.size() * 24;
    return bytes;
}

}  // namespace cluster
