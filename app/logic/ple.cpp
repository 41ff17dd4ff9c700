/*
 * Turns tokens typed on the paper-log page into QSO fields, shows the QSO being built as memo
 * lines, and sets one column over a range of log records. ClassifyPleToken tests a token against
 * an ordered list of shapes, and the first match gives its class. ApplyPleToken writes the
 * matching fields into a copy of the QSO and keeps that copy only when every conversion succeeds.
 * PleShowField places a field on its memo line, PleCommitRecord checks the required fields before
 * a record is made, and PleKeptFields with PleMemoAfterCommit reset the page for the next QSO.
 */
#include "ple.h"

#include "entrymask.h"
#include "platform/exceptions.h"
#include "logfile/LogAppend.h"
#include "platform/sysutils.h"


using namespace platform;

namespace kivo {

const QString kPleLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c4\u00d6\u00dc");
const QString kPleDigits = QStringLiteral("0123456789");

int CountCharsInSet(const QString& text, const QString& set) {
    int n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII a to z are folded (0x61 minus 32 is 0x41), so small umlauts never match
        // kPleLetters.
        const QChar up = (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
        if (set.contains(up)) ++n;
    }
    return n;
}

namespace {

bool IsLetter(QChar c) { return CountCharsInSet(QString(c), kPleLetters) == 1; }
bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }
// Reads t[from] to t[from + n - 1] without a bounds check, so callers test the length first.
bool Digits(const QString& t, qsizetype from, qsizetype n) {
    for (qsizetype i = from; i < from + n; ++i)
        if (!IsDigit(t[i])) return false;
    return true;
}
int Letters(const QString& t) { return CountCharsInSet(t, kPleLetters); }

// An index at or past the count marks a text that names no band or mode.
bool IsBand(const QString& t) { return TextToBandIndex(t) < kBandCount; }
bool IsMode(const QString& t) { return TextToModeIndex(t) < kModeCount; }

QString AsDate(const QString& t) { return DateToStr(StrToDate(t)); }
QString AsTime(const QString& t) { return TimeToStr(StrToTime(t)); }

// The part of an exchange report with its first "-" made a blank: "59-darc" -> "59 darc".
QString ExchangePart(QString s) {
    const qsizetype dash = s.indexOf('-');
    if (dash >= 0) s[dash] = ' ';
    return s;
}

}  // namespace

PleClass ClassifyPleToken(const QString& t, bool utcSet) {
    const qsizetype len = t.size();
    const int letters = Letters(t);
    // The order of the tests settles overlaps: "1.2.05" is a date, while "+1.2.05" and "-1.2.05"
    // fail here on the sign and fall through to QslOut and QslIn.
    if (t.count('.') == 2 && letters == 0 && !t.contains('+') && !t.contains('-')) return PleClass::Date;
    if (t.contains(':') && letters == 0) return PleClass::Utc;
    // Two digits mean minutes only once the QSO has a UTC; otherwise they go on to the later
    // tests.
    if (len == 2 && Digits(t, 0, 2) && utcSet) return PleClass::Minutes;
    // The W must be the only letter, so "100W" is a power while a call ending in W has more
    // letters and falls through.
    if (len > 0 && (t.back() == 'W' || t.back() == 'w') && letters == 1) return PleClass::TxPwr;
    if (IsBand(t)) return PleClass::Band;
    if (IsMode(t)) return PleClass::Mode;
    // Only positions 0 to 4 are checked, so a longer token that starts this way still counts as
    // two two-digit reports.
    if (len >= 5 && Digits(t, 0, 2) && t[2] == ' ' && Digits(t, 3, 2)) return PleClass::Reports22;
    if (len >= 7 && Digits(t, 0, 3) && t[3] == ' ' && Digits(t, 4, 3)) return PleClass::Reports33;
    // For "59-14 59-darc" the test sees six digits, two dashes and one blank.
    if (CountCharsInSet(t, kPleDigits) > 4 && t.count('-') == 2 && t.count(' ') == 1) return PleClass::ReportsExchange;
    if (len == 3 && IsLetter(t[0]) && Digits(t, 1, 2)) return PleClass::Dok;
    if (len == 6 && IsLetter(t[0]) && IsLetter(t[1]) && Digits(t, 2, 2) && IsLetter(t[4]) && IsLetter(t[5]))
        return PleClass::Locator;
    if (len > 0 && t[0] == '#') return PleClass::Comments;
    if (len > 0 && t[0] == '+' && t.count('.') == 2 && letters == 0) return PleClass::QslOut;
    if (len > 0 && t[0] == '-' && t.count('.') == 2 && letters == 0) return PleClass::QslIn;
    if (t.count('@') == 1) return PleClass::NameQth;
    return PleClass::Call;
}

PleTokenResult ApplyPleToken(const QString& t, TDS& qso) {
    PleTokenResult r;
    // Whether two digits are minutes depends on the UTC the QSO had before this token.
    r.cls = ClassifyPleToken(t, !qso[dsUtc].isEmpty());
    // Conversions come first, so a text that does not read leaves the QSO as it was.
    TDS next = qso;
    auto set = [&](int field, const QString& value) {
        next[field] = value;
        r.fields.push_back(field);
    };
    switch (r.cls) {
    case PleClass::Date: set(dsDate, AsDate(t)); break;
    case PleClass::Utc: set(dsUtc, AsTime(t)); break;
    // The minutes replace those of the current UTC: "14:05" gives "14:" plus "32", which reads as
    // 14:32.
    case PleClass::Minutes: set(dsUtc, AsTime(qso[dsUtc].left(3) + t)); break;
    case PleClass::TxPwr: set(dsTxPwr, AnsiUpper(t)); break;
    case PleClass::Band: set(dsBand, AnsiLower(t)); break;
    case PleClass::Mode: set(dsMode, AnsiUpper(t)); break;
    case PleClass::Reports22:
        set(dsRstTx, t.mid(0, 2));
        set(dsRstRx, t.mid(3, 2));
        break;
    case PleClass::Reports33:
        set(dsRstTx, t.mid(0, 3));
        set(dsRstRx, t.mid(4, 3));
        break;
    case PleClass::ReportsExchange: {
        // The blank splits sent from received, and each part gets its first dash made a blank:
        // "59-14 59-darc" gives "59 14" and "59 darc".
        const qsizetype blank = t.indexOf(' ');
        set(dsRstTx, ExchangePart(t.left(blank)));
        set(dsRstRx, ExchangePart(t.mid(blank + 1)));
        break;
    }
    case PleClass::Dok: set(dsDok, AnsiUpper(t)); break;
    case PleClass::Locator: set(dsLocator, AnsiUpper(t)); break;
    // The leading "#", "+" or "-" only marks the class and is not stored.
    case PleClass::Comments: set(dsComments, t.mid(1)); break;
    case PleClass::QslOut: set(dsQslOut, AsDate(t.mid(1))); break;
    case PleClass::QslIn: set(dsQslIn, AsDate(t.mid(1))); break;
    case PleClass::NameQth: {
        const qsizetype at = t.indexOf('@');
        // An "@" at the start sets only the QTH; one at the end sets only the name.
        if (at > 0) set(dsName, t.left(at));
        if (at + 1 < t.size()) set(dsQth, t.mid(at + 1));
        break;
    }
    case PleClass::Call: set(dsCall, AnsiUpper(TrimCall(t))); break;
    }
    qso = next;
    return r;
}

// ---- the memo ------------------------------------------------------------------------------

namespace {

struct MemoLine {
    int field;
    int fixedLine;  // -1: optional
    const char* label;
};

constexpr MemoLine kMemoLines[] = {
    {dsDate, 0, "Date:"},      {dsBand, 1, "Band:"},       {dsMode, 2, "Mode:"},      {dsTxPwr, 3, "TX Pwr:"},
    {dsUtc, 4, "UTC:"},        {dsCall, 5, "Call:"},       {dsRstTx, 6, "RST TX:"},   {dsRstRx, 7, "RST RX:"},
    {dsDok, -1, "Dok:"},       {dsLocator, -1, "Locator:"}, {dsComments, -1, "Cmmnts:"},
    {dsQslOut, -1, "QSL out:"}, {dsQslIn, -1, "QSL in:"},   {dsName, -1, "Name:"},     {dsQth, -1, "QTH:"},
};

}  // namespace

QStringList PleEmptyMemo() { return QStringList(kPleFixedLines, QString()); }

void PleShowField(QStringList& lines, int field, const QString& value) {
    for (const MemoLine& m : kMemoLines) {
        if (m.field != field) continue;
        const QString label = QString::fromLatin1(m.label);
        const QString text = label + '\t' + value;
        while (lines.size() < kPleFixedLines) lines << QString();
        if (m.fixedLine >= 0) {
            lines[m.fixedLine] = text;
            return;
        }
        // Optional lines are found by their label, so showing a field again overwrites its line
        // instead of adding a second one.
        for (qsizetype i = kPleFixedLines; i < lines.size(); ++i) {
            if (lines[i].startsWith(label)) {
                lines[i] = text;
                return;
            }
        }
        lines << text;
        return;
    }
}

// ---- the commit ----------------------------------------------------------------------------

std::optional<TDS> PleCommitRecord(const TDS& qso, const QString& rstTx, const QString& rstRx, const QString& number) {
    for (int f : {dsDate, dsBand, dsMode, dsTxPwr, dsUtc})
        if (qso[f].isEmpty()) return std::nullopt;
    TDS ds = qso;
    if (ds[dsRstTx].isEmpty()) ds[dsRstTx] = rstTx;
    if (ds[dsRstRx].isEmpty()) ds[dsRstRx] = rstRx;
    // The number is written whatever the QSO held in that field.
    ds[dsNr] = number;
    return ds;
}

TDS PleKeptFields(const TDS& qso) {
    TDS kept;
    // Every other field, the call and reports among them, starts empty for the next QSO.
    for (int f : {dsDate, dsUtc, dsBand, dsMode, dsTxPwr}) kept[f] = qso[f];
    return kept;
}

QStringList PleMemoAfterCommit(const TDS& qso) {
    return {"Date\t" + qso[dsDate], "Band\t" + qso[dsBand], "Mode\t" + qso[dsMode], "TX Pwr\t" + qso[dsTxPwr],
            "UTC\t" + qso[dsUtc],   QString(),             QString(),             QString()};
}

// ---- the range setting ---------------------------------------------------------------------

bool PleRangeSetAllowed(int leftCol, int rightCol) {
    // Only a single column within the record's fields qualifies.
    if (leftCol != rightCol || leftCol < 0 || leftCol >= kTdsFields) return false;
    return leftCol != 0 && leftCol != 1 && leftCol != 2 && leftCol != 5;
}

int PleSetRangeAndRepair(TLogFile& log, int field, int first, int last, const QString& text) {
    // Fields count from 1 here, so kTdsFields itself is accepted.
    if (field < 1 || field > kTdsFields) throw ERangeError(QString("Feld %1 gibt es nicht").arg(field));
    // Only first is clamped; a last past the end simply never matches a record.
    if (first < 1) first = 1;
    int set = 0;
    // One pass: each record of the range is set as the write of it would store it, then the
    // whole log is repaired, through one copy, without the log in memory.
    EditAndRepair(log, QByteArray(), [&](int record, TDS& ds) {
        // The callback sees every record of the log, and records outside the range pass to the
        // repair unchanged.
        if (record < first || record > last) return;
        ds[field] = text;
        ++set;
    });
    // Counts only records actually reached, so a range past the end of the log gives fewer than
    // last - first + 1.
    return set;
}

}  // namespace kivo
