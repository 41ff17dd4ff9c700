/*
 * Converts between log records and Cabrillo 3.0 text in both directions: a settings section kept
 * in a rule file, a log header, single QSO lines, and a whole log read back into records.
 * TSettings drives every step. Items turns its exchange kind into the list of parts on each side
 * of a QSO line; BuildQsoLine fills that list from the record's RST and field values, and ReadLog
 * uses the same list to split a line back when the file carries X-KIVO tags. Files without those
 * tags are split by what each word looks like, using the call, locator and DOK patterns. The two
 * band tables serve both FrequencyOfBand and BandOfFrequency.
 */
#include "CabrilloFormat.h"

#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/codec.h"
#include "platform/sysutils.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

using namespace platform;

namespace cabrillo {
namespace {

// The short-wave bands at the lower edges of the program's band table (the radio link tunes
// to the same), the bands above by the designators of the Cabrillo specification.
struct BandFrequency {
    const char* band;
    const char* freq;
};
// FrequencyOfBand and BandOfFrequency both search this table from the top and return the first
// match, so "20m" writes as "14000" and "14000" reads back as "20m" before any range is tried.
constexpr BandFrequency kBandFrequencies[] = {
    {"160m", "1810"},   {"80m", "3500"},   {"40m", "7000"},    {"30m", "10100"},  {"20m", "14000"},
    {"17m", "18068"},   {"15m", "21000"},  {"12m", "24890"},   {"10m", "28000"},  {"6m", "50"},
    {"4m", "70"},       {"2m", "144"},     {"1,25m", "222"},   {"70cm", "432"},   {"33cm", "902"},
    {"23cm", "1.2G"},   {"13cm", "2.3G"},  {"9cm", "3.4G"},    {"6cm", "5.7G"},   {"3cm", "10G"},
    {"1,2cm", "24G"},   {"6mm", "47G"},    {"4mm", "75G"},     {"2,5mm", "122G"}, {"2mm", "134G"},
    {"1mm", "241G"},
};

// Frequencies in kHz that lie in a band, as wide as any region allots it.
struct BandRange {
    // Both bounds are inclusive in BandOfFrequency, so 14350 kHz is still "20m".
    qint64 fromKHz, toKHz;
    const char* band;
};
// Reached only for an integer kHz value that is not an exact designator. Bands above 24 GHz have
// no range and read back only through their designators in kBandFrequencies.
constexpr BandRange kBandRanges[] = {
    {1800, 2000, "160m"},       {3500, 4000, "80m"},        {7000, 7300, "40m"},
    {10100, 10150, "30m"},      {14000, 14350, "20m"},      {18068, 18168, "17m"},
    {21000, 21450, "15m"},      {24890, 24990, "12m"},      {28000, 29700, "10m"},
    {50000, 54000, "6m"},       {69900, 71500, "4m"},       {144000, 148000, "2m"},
    {219000, 225000, "1,25m"},  {420000, 450000, "70cm"},   {902000, 928000, "33cm"},
    {1240000, 1300000, "23cm"}, {2300000, 2450000, "13cm"}, {3300000, 3500000, "9cm"},
    {5650000, 5925000, "6cm"},  {10000000, 10500000, "3cm"}, {24000000, 24250000, "1,2cm"},
};

// Column widths for padding only: a longer value is never cut, it pushes the following columns to
// the right.
constexpr int kRstWidth = 3, kExchangeWidth = 6, kCallWidth = 13;

// Both pads return the string unchanged when it already fills the width, so they never truncate.
QString PadRight(const QString& s, int width) { return s.size() >= width ? s : s + QString(width - s.size(), ' '); }
QString PadLeft(const QString& s, int width) { return s.size() >= width ? s : QString(width - s.size(), ' ') + s; }

// Splits on the space character alone; a tab is not a separator here, which is why ReadLog
// replaces tabs before calling this.
QStringList Words(const QString& s) { return s.split(' ', Qt::SkipEmptyParts); }

// The report: the first word; the rest: what follows it.
QString ReportOf(const QString& rst) {
    // "59 001" gives "59"; an empty or all-blank string gives an empty report.
    const QStringList w = Words(rst);
    return w.isEmpty() ? QString() : w.first();
}
QStringList RestOf(const QString& rst) {
    // "59 001" gives ["001"]; "59" alone gives an empty list.
    QStringList w = Words(rst);
    if (!w.isEmpty()) w.removeFirst();
    return w;
}

// The parts of each side of a QSO line.
QStringList Items(const TSettings& s) {
    // For Fields the user's list is returned as it is, so it can be empty, which BuildQsoLine
    // rejects. The final return is reached only for a value outside the four enumerators.
    switch (s.exchange) {
    case TExchange::RstNumber: return {"RST", "Nr"};
    case TExchange::RstDok: return {"RST", "DOK"};
    case TExchange::RstLocator: return {"RST", "Locator"};
    case TExchange::Fields: return s.fields;
    }
    return {};
}

// 0 is the "not a field" result that callers test with if (const int f = ...). "RST" and "Nr" also
// give 0, so callers handle them first.
int FieldOfItem(const QString& item) {
    if (item.compare("DOK", Qt::CaseInsensitive) == 0) return dsDok;
    if (item.compare("Name", Qt::CaseInsensitive) == 0) return dsName;
    if (item.compare("QTH", Qt::CaseInsensitive) == 0) return dsQth;
    if (item.compare("Locator", Qt::CaseInsensitive) == 0) return dsLocator;
    return 0;
}
bool IsRstItem(const QString& item) { return item.compare("RST", Qt::CaseInsensitive) == 0; }
bool IsNrItem(const QString& item) { return item.compare("Nr", Qt::CaseInsensitive) == 0; }

// Sent words that come from the constant, not from RST TX.
QStringList SentSource(const TSettings& s, const TDS& ds) {
    // For RstLocator the constant is always sent. Otherwise the words after the report in RST TX
    // win, e.g. "59 001" gives ["001"]; if RST TX is only "59", the words of sentExchange are used
    // instead.
    if (s.exchange == TExchange::RstLocator) return Words(s.sentExchange);
    const QStringList rest = RestOf(ds[dsRstTx]);
    return rest.isEmpty() ? Words(s.sentExchange) : rest;
}

// Pairs a tag with a pointer to a TSettings string, so the nine plain tags go through one loop in
// BuildSection, ReadSection and BuildHeader.
struct TagKey {
    const char* tag;
    QString TSettings::*member;
};
const TagKey kTagKeys[] = {
    {"CONTEST", &TSettings::contest},
    {"CALLSIGN", &TSettings::callsign},
    {"LOCATION", &TSettings::location},
    {"CATEGORY-OPERATOR", &TSettings::categoryOperator},
    {"CATEGORY-ASSISTED", &TSettings::categoryAssisted},
    {"CATEGORY-BAND", &TSettings::categoryBand},
    {"CATEGORY-MODE", &TSettings::categoryMode},
    {"CATEGORY-POWER", &TSettings::categoryPower},
    {"CATEGORY-TRANSMITTER", &TSettings::categoryTransmitter},
};

void AppendTag(QByteArray& out, const QString& tag, const QString& value) {
    // An empty value writes "TAG:" with no trailing space. The text goes through AppendAnsi before
    // the CR LF is added.
    AppendAnsi(out, value.isEmpty() ? tag + ':' : tag + ": " + value);
    out += "\r\n";
}

// A header line holds at most 75 characters: a longer value goes on over further lines of the
// same tag, broken between words (a word too long for a line is broken where the line ends).
constexpr qsizetype kHeaderLineWidth = 75;
void AppendWrappedTag(QByteArray& out, const QString& tag, const QString& value) {
    // Room for the value after "TAG: ". For SOAPBOX (7 characters) that is 66. A 70-character word
    // is written as 66 characters on a line of its own, and the remaining 4 characters start the
    // next line.
    const qsizetype room = kHeaderLineWidth - tag.size() - 2;
    QString line;
    auto flush = [&] {
        AppendTag(out, tag, line);
        line.clear();
    };
    for (QString word : Words(value)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > room) flush();
        while (word.size() > room) {
            if (!line.isEmpty()) flush();
            line = word.left(room);
            word.remove(0, room);
            flush();
        }
        if (word.isEmpty()) continue;
        if (!line.isEmpty()) line += ' ';
        line += word;
    }
    // An empty or all-blank value still writes one bare "TAG:" line, so the tag is never silently
    // dropped.
    if (!line.isEmpty() || value.trimmed().isEmpty()) flush();
}

// "TAG: value" split at its first ":"; false for a line without one or with no tag before it.
bool SplitTag(const QString& line, QString& tag, QString& value) {
    // colon <= 0 rejects both a line with no colon (-1) and one that starts with a colon. Only the
    // first colon splits, so "CREATED-BY: a:b" keeps "a:b" as the value.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return false;
    tag = line.left(colon).trimmed().toUpper();
    // A tag containing a blank, as in "some text: x", is not a tag line.
    if (tag.isEmpty() || tag.contains(' ')) return false;
    value = line.mid(colon + 1).trimmed();
    return true;
}

// The lines of a text, a line ending at LF with a CR before it dropped.
QStringList Lines(const QByteArray& data) {
    // The bytes are decoded by FromAnsi before splitting. A lone CR does not end a line, and a
    // trailing LF leaves a final empty line, which callers skip.
    QStringList lines = FromAnsi(data).split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

[[noreturn]] void QsoError(const TDS& ds, const QString& what) {
    // Never returns. The message names the QSO by its "#" and call fields as they stand in the
    // record.
    throw EConvertError(QStringLiteral("QSO %1 (%2): %3").arg(ds[dsNr], ds[dsCall], what));
}

[[noreturn]] void LineError(qsizetype line, const QString& what) {
    // Callers pass 1-based line numbers.
    throw EConvertError(Tr(u"Zeile %1: %2", u"Line %1: %2").arg(line).arg(what));
}

const QRegularExpression& LocatorPattern() {
    // Matches four or six characters, e.g. "JO31" or "jo31ab": field letters A–R, two digits, and
    // optional subsquare letters A–X.
    static const QRegularExpression re("^[A-R]{2}[0-9]{2}([A-X]{2})?$", QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression& DokPattern() {
    // One letter followed by two digits, e.g. "B36".
    static const QRegularExpression re("^[A-Z][0-9]{2}$", QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A single digit, the form taken by the optional transmitter column that may end a QSO line.
bool IsTransmitter(const QString& v) { return v.size() == 1 && v[0].isDigit(); }

// A call sign: digits and letters with a digit in it and a letter at its end (a part after "/"
// aside), no locator.
bool LooksLikeCall(const QString& v) {
    // The base is the first "/" part longer than two characters, so "DL1ABC/P" is judged as
    // "DL1ABC". "JO31AB" has the shape of a call but is excluded by the locator test, which runs
    // on the whole value.
    static const QRegularExpression re("^[A-Z0-9]*[0-9][A-Z0-9]*[A-Z]$", QRegularExpression::CaseInsensitiveOption);
    QString base = v;
    for (const QString& part : v.split('/'))
        if (part.size() > 2) { base = part; break; }
    return base.size() >= 3 && re.match(base).hasMatch() && !LocatorPattern().match(v).hasMatch();
}

// Where the other station's call stands in a QSO line of another program (after the frequency,
// mode, date, time, own call and the sent exchange): where both sides are as long, else the
// first call sign after the own one; -1 when there is none.
qsizetype ReceivedCallAt(const QStringList& t) {
    // Tokens 0–4 are frequency, mode, date, time and own call, so "extra" counts the words beyond
    // one sent call slot. With 10 tokens extra is 4: each side has two words and the call is t[7].
    // With 11 tokens ending in "1", the odd word is the transmitter and the call is again t[7].
    // The caller guarantees at least 6 tokens, so t[5] exists.
    const qsizetype extra = t.size() - 6;
    if (extra % 2 == 0 && LooksLikeCall(t[5 + extra / 2])) return 5 + extra / 2;
    if (extra % 2 == 1 && IsTransmitter(t.last()) && LooksLikeCall(t[5 + (extra - 1) / 2])) return 5 + (extra - 1) / 2;
    // Fallback when the split does not land on a call-like word: the first call-like word from the
    // sent exchange onward.
    for (qsizetype i = 5; i < t.size(); ++i)
        if (LooksLikeCall(t[i])) return i;
    return -1;
}

}  // namespace

const char* const kSectionMarker = "[Cabrillo]";
// The closing line of a log, already ended by CR LF.
const char* const kEndOfLog = "END-OF-LOG:\r\n";

QString ExchangeName(TExchange e) {
    // The fallback return covers only a value outside the enumerators.
    switch (e) {
    case TExchange::RstNumber: return "RST-NR";
    case TExchange::RstDok: return "RST-DOK";
    case TExchange::RstLocator: return "RST-LOC";
    case TExchange::Fields: return "FELDER";
    }
    return "RST-NR";
}

TExchange ExchangeFromName(const QString& name) {
    // Trimmed and case-insensitive, so " rst-dok" reads as RstDok. "RST-NR" and any unknown name
    // both give RstNumber, so every ExchangeName result reads back to its own value.
    const QString n = name.trimmed().toUpper();
    if (n == "RST-DOK") return TExchange::RstDok;
    if (n == "RST-LOC") return TExchange::RstLocator;
    if (n == "FELDER") return TExchange::Fields;
    return TExchange::RstNumber;
}

const QStringList& ExchangeFieldNames() {
    // RST and Nr plus exactly the names FieldOfItem accepts; items are matched without regard to
    // case.
    static const QStringList names = {"RST", "Nr", "DOK", "Name", "QTH", "Locator"};
    return names;
}

// ---- the section -----------------------------------------------------------------------

QByteArray BuildSection(const TSettings& s) {
    // Every tag is written even when empty, as a bare "TAG:". The fields are joined with ";",
    // which ReadSection splits on again.
    QByteArray out(kSectionMarker);
    out += "\r\n";
    for (const TagKey& k : kTagKeys) AppendTag(out, k.tag, s.*k.member);
    AppendTag(out, "NAME", s.name);
    for (const QString& a : s.address) AppendTag(out, "ADDRESS", a);
    AppendTag(out, "OPERATORS", s.operators);
    for (const QString& a : s.soapbox) AppendTag(out, "SOAPBOX", a);
    AppendTag(out, "EXCHANGE", ExchangeName(s.exchange));
    AppendTag(out, "EXCHANGE-FIELDS", s.fields.join(';'));
    AppendTag(out, "SENT-EXCHANGE", s.sentExchange);
    return out;
}

TSettings ReadSection(const QByteArray& lines) {
    TSettings s;
    // Lines that are not "TAG: value" (the marker among them) and unknown tags are skipped without
    // error. ADDRESS and SOAPBOX lines append in file order, even with an empty value; any other
    // repeated tag keeps its last value.
    for (const QString& line : Lines(lines)) {
        QString tag, value;
        if (!SplitTag(line, tag, value)) continue;
        bool known = false;
        for (const TagKey& k : kTagKeys)
            if (tag == QLatin1String(k.tag)) { s.*k.member = value; known = true; }
        if (known) continue;
        if (tag == "NAME") s.name = value;
        else if (tag == "ADDRESS") s.address << value;
        else if (tag == "OPERATORS") s.operators = value;
        else if (tag == "SOAPBOX") s.soapbox << value;
        else if (tag == "EXCHANGE") s.exchange = ExchangeFromName(value);
        else if (tag == "EXCHANGE-FIELDS") s.fields = value.split(';', Qt::SkipEmptyParts);
        else if (tag == "SENT-EXCHANGE") s.sentExchange = value;
    }
    // Split drops only empty parts, so " DOK ; Name ; " still holds " "; trimming and then
    // removing empty strings leaves ["DOK", "Name"].
    for (QString& f : s.fields) f = f.trimmed();
    s.fields.removeAll(QString());
    return s;
}

// ---- writing ---------------------------------------------------------------------------

QString FrequencyOfBand(const QString& band) {
    // Lower-cased before the lookup, so "20M" finds "14000". Names with a comma such as "1,25m"
    // must match as written.
    const QString b = band.trimmed().toLower();
    for (const BandFrequency& e : kBandFrequencies)
        if (b == QString::fromUtf8(e.band)) return QString::fromLatin1(e.freq);
    return QString();
}

QString ModeOfLogMode(const QString& mode) {
    const QString m = mode.trimmed().toUpper();
    // An empty mode gives an empty result, which BuildQsoLine reports as "no mode". Any other
    // unknown mode, e.g. "FT8", becomes DG.
    if (m.isEmpty()) return QString();
    if (m == "CW" || m == "CW-R") return "CW";
    if (m == "SSB" || m == "USB" || m == "LSB" || m == "AM") return "PH";
    if (m == "FM") return "FM";
    if (m == "RTTY" || m == "RTTY-R" || m == "FSK" || m == "FSK-R") return "RY";
    return "DG";
}

QByteArray BuildHeader(const TSettings& s, const QString& claimedScore, const QString& createdBy) {
    QByteArray out;
    // START-OF-LOG always comes first. Plain tags are written only when set, while CLAIMED-SCORE
    // and CREATED-BY are written even when empty.
    AppendTag(out, "START-OF-LOG", "3.0");
    for (const TagKey& k : kTagKeys)
        if (!(s.*k.member).isEmpty()) AppendTag(out, k.tag, s.*k.member);
    AppendTag(out, "CLAIMED-SCORE", claimedScore);
    // Only OPERATORS and SOAPBOX go through AppendWrappedTag. NAME and ADDRESS are written as
    // single lines whatever their length.
    if (!s.operators.isEmpty()) AppendWrappedTag(out, "OPERATORS", s.operators);
    if (!s.name.isEmpty()) AppendTag(out, "NAME", s.name);
    for (const QString& a : s.address) AppendTag(out, "ADDRESS", a);
    AppendTag(out, "CREATED-BY", createdBy);
    for (const QString& a : s.soapbox) AppendWrappedTag(out, "SOAPBOX", a);
    // Always written, because ReadLog treats this tag as the sign of its own file and only then
    // splits QSO lines by the exchange items. FIELDS is needed only for Fields, and SENT only when
    // a constant is set.
    AppendTag(out, "X-KIVO-EXCHANGE", ExchangeName(s.exchange));
    if (s.exchange == TExchange::Fields) AppendTag(out, "X-KIVO-FIELDS", s.fields.join(';'));
    if (!s.sentExchange.isEmpty()) AppendTag(out, "X-KIVO-SENT", s.sentExchange);
    return out;
}

// qsoAt is called exactly once per index, and a count of zero or less gives an empty order. The
// moment is the sum of date and time as TDateTime numbers. Sorting is stable, so moments [5.5,
// -inf, 5.5] give the order [1, 0, 2].
std::vector<int> ChronologicalOrder(int count, const std::function<TDS(int)>& qsoAt) {
    // One moment per QSO, read once; one that does not read comes first, where its line then
    // names the fault.
    std::vector<double> moment(size_t(qMax(count, 0)));
    for (int i = 0; i < count; ++i) {
        const TDS ds = qsoAt(i);
        TDateTime date, time;
        moment[size_t(i)] = TryStrToDate(ds[dsDate], date) && TryStrToTime(ds[dsUtc], time)
                                ? double(date) + double(time)
                                : -std::numeric_limits<double>::infinity();
    }
    std::vector<int> order(moment.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moment[size_t(a)] < moment[size_t(b)]; });
    return order;
}

QByteArray BuildQsoLine(const TSettings& s, const TDS& ds) {
    // The checks run in this order (band, mode, date, time, own call, call), and the first failure
    // throws, so the message names only that fault.
    const QString freq = FrequencyOfBand(ds[dsBand]);
    if (freq.isEmpty())
        QsoError(ds, Tr(u"das Band \"%1\" hat keine Cabrillo-Frequenz", u"the band \"%1\" has no Cabrillo frequency").arg(ds[dsBand]));
    const QString mode = ModeOfLogMode(ds[dsMode]);
    if (mode.isEmpty()) QsoError(ds, Tr(u"kein Mode", u"no mode"));
    TDateTime date, time;
    if (!TryStrToDate(ds[dsDate], date))
        QsoError(ds, Tr(u"das Datum \"%1\" ist ung\u00fcltig", u"the date \"%1\" is not valid").arg(ds[dsDate]));
    if (!TryStrToTime(ds[dsUtc], time))
        QsoError(ds, Tr(u"die Uhrzeit \"%1\" ist ung\u00fcltig", u"the time \"%1\" is not valid").arg(ds[dsUtc]));
    const QString ownCall = s.callsign.trimmed().toUpper();
    if (ownCall.isEmpty() || ownCall.contains(' '))
        QsoError(ds, Tr(u"kein eigenes Rufzeichen (CALLSIGN)", u"no own call sign (CALLSIGN)"));
    const QString call = ds[dsCall].trimmed().toUpper();
    if (call.isEmpty() || call.contains(' '))
        QsoError(ds, Tr(u"das Rufzeichen fehlt oder enth\u00e4lt ein Leerzeichen", u"the call sign is missing or holds a blank"));

    // For RstNumber with RST TX "59 001" and RST RX "59 123": RST gives sent "59" and received
    // "59", then Nr gives sent "001" from sentWords and received "123".
    const QStringList items = Items(s);
    if (items.isEmpty()) QsoError(ds, Tr(u"die Feldliste des Austauschs ist leer", u"the exchange's field list is empty"));
    QStringList sent, rcvd;
    const QStringList sentWords = SentSource(s, ds);
    qsizetype nextWord = 0;
    for (const QString& item : items) {
        if (IsRstItem(item)) {
            sent << ReportOf(ds[dsRstTx]);
            rcvd << ReportOf(ds[dsRstRx]);
            continue;
        }
        // nextWord counts every non-RST item, even beyond the end of sentWords, so the checks
        // below can compare the words needed with the words available. An empty placeholder is
        // caught later by the sent check.
        sent << (nextWord < sentWords.size() ? sentWords[nextWord] : QString());
        ++nextWord;
        // Nr receives everything after the report, joined, so RST RX "59 12 3" gives "12 3", which
        // the blank check below rejects.
        if (IsNrItem(item)) rcvd << RestOf(ds[dsRstRx]).join(' ');
        else if (const int f = FieldOfItem(item)) rcvd << ds[f].trimmed();
        else QsoError(ds, Tr(u"\"%1\" ist kein Feld des Austauschs", u"\"%1\" is no field of the exchange").arg(item));
    }
    // Needed words but found none at all: a clearer message than the count check that would
    // follow.
    if (sentWords.isEmpty() && nextWord > 0)
        QsoError(ds, Tr(u"es fehlt, was gesendet wurde: RST TX \"%1\" hat nach dem Rapport nichts, und \"Gesendet\" ist leer",
                        u"what was sent is missing: RST TX \"%1\" holds nothing after the report, and \"Sent\" is empty")
                         .arg(ds[dsRstTx]));
    // Any surplus also fails, e.g. RstDok with the constant "B36 X" has 2 parts where 1 is
    // expected.
    if (nextWord != sentWords.size())
        QsoError(ds, Tr(u"der gesendete Austausch \"%1\" hat %2 Teile, erwartet sind %3", u"the sent exchange \"%1\" has %2 parts, %3 expected")
                         .arg(sentWords.join(' ')).arg(sentWords.size()).arg(nextWord));
    // sent and rcvd each hold exactly one entry per item, because every loop pass above adds to
    // both or throws.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (sent[i].isEmpty())
            QsoError(ds, Tr(u"gesendet fehlt \"%1\"", u"\"%1\" sent is missing").arg(items[i]));
        if (rcvd[i].isEmpty() || rcvd[i].contains(' '))
            QsoError(ds, Tr(u"empfangen fehlt \"%1\" oder enth\u00e4lt ein Leerzeichen", u"\"%1\" received is missing or holds a blank").arg(items[i]));
    }

    // The frequency is right-aligned in 5 columns, so "50" becomes "   50". The own call, calls
    // and exchange parts are padded on the right.
    QString line = "QSO: " + PadLeft(freq, 5) + ' ' + PadRight(mode, 2) + ' ' + FormatDateTime("yyyy-mm-dd", date) + ' ' +
                   FormatDateTime("hhnn", time) + ' ' + PadRight(ownCall, kCallWidth);
    auto side = [&](const QStringList& parts) {
        for (qsizetype i = 0; i < items.size(); ++i)
            line += ' ' + PadRight(parts[i], IsRstItem(items[i]) ? kRstWidth : kExchangeWidth);
    };
    side(sent);
    line += ' ' + PadRight(call, kCallWidth);
    side(rcvd);
    while (line.endsWith(' ')) line.chop(1);
    QByteArray out;
    AppendAnsi(out, line);
    out += "\r\n";
    return out;
}

// ---- reading ---------------------------------------------------------------------------

QString BandOfFrequency(const QString& freq) {
    // An exact designator is tried first, so "1.2G" gives "23cm" and "50" gives "6m". Otherwise an
    // integer kHz value is looked up in the ranges, so "14025" gives "20m". A non-integer such as
    // "14025.5" gives an empty result.
    const QString f = freq.trimmed().toUpper();
    for (const BandFrequency& e : kBandFrequencies)
        if (f == QString::fromLatin1(e.freq)) return QString::fromUtf8(e.band);
    bool ok = false;
    const qint64 khz = f.toLongLong(&ok);
    if (!ok) return QString();
    for (const BandRange& r : kBandRanges)
        if (khz >= r.fromKHz && khz <= r.toKHz) return QString::fromUtf8(r.band);
    return QString();
}

QString LogModeOfMode(const QString& mode) {
    // Not the exact inverse of ModeOfLogMode: PH always reads back as SSB and DG as DIG.
    const QString m = mode.trimmed().toUpper();
    if (m == "CW") return "CW";
    if (m == "PH") return "SSB";
    if (m == "FM") return "FM";
    if (m == "RY") return "RTTY";
    if (m == "DG") return "DIG";
    return QString();
}

TLog ReadLog(const QByteArray& data) {
    TLog log;
    // A UTF-8 byte order mark is dropped before FromAnsi decodes the rest.
    const QStringList lines = Lines(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
    bool started = false, ended = false;
    // The exchange as the file's X-KIVO tags give it; without them the file is another program's.
    bool own = false;
    TSettings s;
    // Reading stops at END-OF-LOG, so anything after it is ignored. Blank lines are skipped
    // anywhere.
    for (qsizetype i = 0; i < lines.size() && !ended; ++i) {
        const qsizetype lineNo = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        QString tag, value;
        if (!SplitTag(line, tag, value))
            LineError(lineNo, Tr(u"\"%1\" ist keine Cabrillo-Zeile (TAG: Wert)", u"\"%1\" is no Cabrillo line (TAG: value)").arg(line.left(60)));
        // The first non-blank line must be START-OF-LOG. Its value is not checked, and it is not
        // stored in tags.
        if (!started) {
            if (tag != "START-OF-LOG")
                LineError(lineNo, Tr(u"die Datei beginnt nicht mit START-OF-LOG:", u"the file does not begin with START-OF-LOG:"));
            started = true;
            continue;
        }
        if (tag == "END-OF-LOG") { ended = true; continue; }
        // The X-KIVO tags update the shared settings and, with no continue, are also kept in
        // log.tags. own applies to the QSO lines that follow the tag.
        if (tag == "X-KIVO-EXCHANGE") { s.exchange = ExchangeFromName(value); own = true; }
        else if (tag == "X-KIVO-FIELDS") s.fields = value.split(';', Qt::SkipEmptyParts);
        else if (tag == "X-KIVO-SENT") s.sentExchange = value;
        if (tag != "QSO" && tag != "X-QSO") {
            log.tags.append({tag, value});
            continue;
        }

        // Tabs become blanks because Words splits on spaces only.
        const QStringList t = Words(QString(value).replace('\t', ' '));
        // Six is the least a line can hold: frequency, mode, date, time, own call and the other
        // station's call.
        if (t.size() < 6) LineError(lineNo, Tr(u"die QSO-Zeile hat zu wenige Teile", u"the QSO line has too few parts"));
        QStringList sent, rcvd;
        qsizetype callAt = -1;
        if (own) {
            const qsizetype perSide = Items(s).size();
            // With RstNumber, perSide is 2, so exactly 10 tokens are expected, or 11 when the last
            // is a transmitter digit. The call is then t[7], and mid with a length of perSide
            // leaves that digit out of rcvd.
            const qsizetype plain = 6 + 2 * perSide;
            if (t.size() != plain && !(t.size() == plain + 1 && IsTransmitter(t.last())))
                LineError(lineNo, Tr(u"die QSO-Zeile hat %1 Teile, erwartet sind %2", u"the QSO line has %1 parts, %2 expected")
                                      .arg(t.size()).arg(plain));
            callAt = 5 + perSide;
            rcvd = t.mid(callAt + 1, perSide);
        } else {
            callAt = ReceivedCallAt(t);
            if (callAt < 0) LineError(lineNo, Tr(u"die QSO-Zeile nennt kein Rufzeichen der Gegenstation", u"the QSO line names no call sign of the other station"));
            rcvd = t.mid(callAt + 1);
        }
        // The sent words lie between the own call at t[4] and the other station's call. The own
        // call itself is not stored.
        sent = t.mid(5, callAt - 5);
        // A trailing transmitter digit is dropped only when the received side is longer than the
        // sent side: ["59", "002", "1"] against ["59", "001"] loses "1", but ["59", "1"] against
        // ["59", "001"] keeps it.
        if (!own && rcvd.size() > sent.size() && IsTransmitter(rcvd.last())) rcvd.removeLast();

        TDS ds;
        ds[dsBand] = BandOfFrequency(t[0]);
        if (ds[dsBand].isEmpty())
            LineError(lineNo, Tr(u"die Frequenz \"%1\" liegt in keinem Band", u"the frequency \"%1\" lies in no band").arg(t[0]));
        ds[dsMode] = LogModeOfMode(t[1]);
        if (ds[dsMode].isEmpty())
            LineError(lineNo, Tr(u"\"%1\" ist kein Cabrillo-Mode (CW, PH, FM, RY, DG)", u"\"%1\" is no Cabrillo mode (CW, PH, FM, RY, DG)").arg(t[1]));
        static const QRegularExpression dateRe("^(\\d{4})-(\\d{2})-(\\d{2})$");
        const auto dm = dateRe.match(t[2]);
        TDateTime check;
        // The date is reordered to day.month.year with dots, then checked by TryStrToDate, which
        // rejects impossible values such as month 13. It is stored in that order.
        const QString date = dm.hasMatch() ? dm.captured(3) + '.' + dm.captured(2) + '.' + dm.captured(1) : QString();
        if (date.isEmpty() || !TryStrToDate(date, check))
            LineError(lineNo, Tr(u"\"%1\" ist kein Datum (jjjj-mm-tt)", u"\"%1\" is no date (yyyy-mm-dd)").arg(t[2]));
        ds[dsDate] = date;
        // Hours 00–23 and minutes 00–59, stored as "HH:MM:00".
        static const QRegularExpression timeRe("^([01]\\d|2[0-3])([0-5]\\d)$");
        const auto tm = timeRe.match(t[3]);
        if (!tm.hasMatch())
            LineError(lineNo, Tr(u"\"%1\" ist keine Uhrzeit (hhmm)", u"\"%1\" is no time (hhmm)").arg(t[3]));
        ds[dsUtc] = tm.captured(1) + ':' + tm.captured(2) + ":00";
        ds[dsCall] = t[callAt].toUpper();

        if (own) {
            const QStringList items = Items(s);
            QString rstTx, rstRx;
            QStringList sentRest, rxRest;
            // sent and rcvd hold perSide entries here, so index k lines up with the item list.
            for (qsizetype k = 0; k < items.size(); ++k) {
                if (IsRstItem(items[k])) {
                    rstTx = sent[k];
                    rstRx = rcvd[k];
                    continue;
                }
                sentRest << sent[k];
                if (IsNrItem(items[k])) rxRest << rcvd[k];
                else if (const int f = FieldOfItem(items[k])) ds[f] = rcvd[k];
                else LineError(lineNo, Tr(u"\"%1\" ist kein Feld des Austauschs", u"\"%1\" is no field of the exchange").arg(items[k]));
            }
            // The sent words came from RST TX unless they are the constant of the header.
            const bool constant = s.exchange == TExchange::RstLocator || sentRest == Words(s.sentExchange);
            ds[dsRstTx] = constant ? rstTx : QStringList(QStringList{rstTx} + sentRest).join(' ').trimmed();
            // The trim removes the leading blank when the exchange has no RST item.
            ds[dsRstRx] = QStringList(QStringList{rstRx} + rxRest).join(' ').trimmed();
        } else {
            // A report is 1–5, then 1–9, then an optional 1–9 and an optional letter, e.g. "59" or
            // "599". Only the first received word is tested against it.
            static const QRegularExpression rstRe("^[1-5][1-9][1-9]?[A-Z]?$", QRegularExpression::CaseInsensitiveOption);
            ds[dsRstTx] = sent.join(' ');
            QStringList rx;
            for (qsizetype k = 0; k < rcvd.size(); ++k) {
                const QString& v = rcvd[k];
                // Only the first locator-like and the first DOK-like word are taken; everything
                // else stays in RST RX. ["59", "JO31", "B36"] gives Locator "JO31", DOK "B36" and
                // RST RX "59".
                const bool report = k == 0 && rstRe.match(v).hasMatch();
                if (!report && ds[dsLocator].isEmpty() && LocatorPattern().match(v).hasMatch()) ds[dsLocator] = v.toUpper();
                else if (!report && ds[dsDok].isEmpty() && DokPattern().match(v).hasMatch()) ds[dsDok] = v.toUpper();
                else rx << v;
            }
            ds[dsRstRx] = rx.join(' ');
        }
        // Fields that the line does not carry stay empty in the record.
        log.qsos.push_back(ds);
    }
    // Reached when the data has no non-blank line at all.
    if (!started) LineError(1, Tr(u"die Datei beginnt nicht mit START-OF-LOG:", u"the file does not begin with START-OF-LOG:"));
    // The error names the last line of the data, since the log simply stops there.
    if (!ended)
        LineError(lines.size(), Tr(u"das Log endet ohne END-OF-LOG: (die Datei ist unvollst\u00e4ndig)", u"the log ends without END-OF-LOG: (the file is incomplete)"));
    return log;
}

}  // namespace cabrillo
