/*
 * Turns rigctld's extended-protocol replies into answer blocks and maps the radio program's mode
 * names and macros onto rigctld's. Feed cuts the incoming bytes at line feeds and keeps an
 * unfinished line in partial_ across calls. Each finished line goes to TakeLine, which adds it to
 * block_ until an "RPRT n" line closes the block and queues it in done_ for Next. Once Fail has
 * run, the reader takes nothing more until Reset clears every field. Both mode translations search
 * the same table from its start.
 */
#include "rigctl.h"

namespace platform::rigctl {

QString TAnswer::Value(const QString& key) const {
    // Searched front to back, so when a key repeats, its first line answers.
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return QString();
}

namespace {
// "RPRT n" with n a whole number of at most 9 digits: the line that closes every block.
bool ResultLine(const QByteArray& line, int& result) {
    if (!line.startsWith("RPRT ")) return false;
    QByteArray n = line.mid(5);
    const bool neg = n.startsWith('-');
    if (neg) n.remove(0, 1);
    // Nine digits keep n.toInt() below 2^31. A bare sign or an empty number is no result line.
    // "RPRT -11" gives -11.
    if (n.isEmpty() || n.size() > 9) return false;
    for (char c : n)
        if (c < '0' || c > '9') return false;
    result = n.toInt() * (neg ? -1 : 1);
    return true;
}
}  // namespace

void TAnswerReader::Fail(const QString& why) {
    failed_ = true;
    error_ = why;
    partial_.clear();
}

void TAnswerReader::TakeLine(const QByteArray& line) {
    int result = 0;
    // A result line closes the block even when it is the block's first line, which gives a block
    // with no command and no values.
    if (ResultLine(line, result)) {
        block_.result = result;
        done_ << block_;
        block_ = TAnswer();
        blockLines_ = 0;
        return;
    }
    // Only lines before the result count: the 65th such line of one block stops the reader.
    if (++blockLines_ > kMaxLines) return Fail(QString("rigctld: mehr als %1 Zeilen ohne RPRT").arg(kMaxLines));
    const QString text = QString::fromLatin1(line);
    // "get_freq:" becomes the command "get_freq".
    if (blockLines_ == 1 && text.endsWith(':') ) {
        block_.command = text.chopped(1);
        return;
    }
    if (blockLines_ == 1) {
        // The heading of a set command carries its arguments: "set_freq: 14250000".
        const qsizetype colon = text.indexOf(": ");
        // Any first line with ": " and no blank before it is read this way, so its value is not
        // kept.
        if (colon > 0 && !text.left(colon).contains(' ')) {
            block_.command = text.left(colon);
            return;
        }
    }
    // Split at the first ": ": "Mode: USB" gives key "Mode" and value "USB". A line without it
    // keeps its whole text as the value.
    const qsizetype sep = text.indexOf(": ");
    if (sep < 0)
        block_.values.append({QString(), text});
    else
        block_.values.append({text.left(sep), text.mid(sep + 2)});
}

bool TAnswerReader::Feed(const QByteArray& bytes) {
    if (failed_) return false;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', from);
        const qsizetype end = nl < 0 ? bytes.size() : nl;
        const QByteArray piece = bytes.mid(from, end - from);
        if (piece.contains('\0')) {
            Fail("rigctld: NUL-Byte in der Antwort");
            return false;
        }
        // The limit counts the whole line, however many Feed calls bring it, without its line
        // feed.
        if (partial_.size() + piece.size() > kMaxLine) {
            Fail(QString("rigctld: Zeile l\u00e4nger als %1 Zeichen").arg(kMaxLine));
            return false;
        }
        partial_ += piece;
        // Bytes after the last line feed wait in partial_ for the next call.
        if (nl < 0) break;
        TakeLine(partial_);
        partial_.clear();
        // TakeLine fails on a block with too many lines.
        if (failed_) return false;
        from = nl + 1;
    }
    return true;
}

bool TAnswerReader::Next(TAnswer& out) {
    if (done_.isEmpty()) return false;
    out = done_.takeFirst();
    return true;
}

void TAnswerReader::Reset() {
    partial_.clear();
    block_ = TAnswer();
    blockLines_ = 0;
    done_.clear();
    failed_ = false;
    error_.clear();
}

namespace {
struct ModePair {
    const char* rig;
    const char* radio;
};
// Both directions; the first pair of a name wins.
constexpr ModePair kModes[] = {
    {"USB", "USB"},      {"LSB", "LSB"},       {"CW", "CW"},   {"CWR", "CW-R"}, {"AM", "AM"},
    {"FM", "FM"},        {"WFM", "WFM"},       {"RTTY", "RTTY"}, {"RTTYR", "RTTY-R"},
    {"PKTUSB", "DIG"},   {"PKTLSB", "DIG"},    {"PKTFM", "PKT"},
    // rigctld knows frequency-shift keying only as RTTY.
    {"RTTY", "FSK"},     {"RTTYR", "FSK-R"},
};
}  // namespace

// "RTTY" stands twice in the table and its first pair wins, so it stays "RTTY", while "PKTUSB"
// gives "DIG".
QString ModeToRadioProgram(const QString& rigMode) {
    for (const ModePair& m : kModes)
        if (rigMode == QLatin1String(m.rig)) return QString::fromLatin1(m.radio);
    return rigMode;
}

// "DIG" gives "PKTUSB", the first of its two pairs, and "FSK" gives "RTTY".
QString ModeToRig(const QString& radioMode) {
    for (const ModePair& m : kModes)
        if (radioMode == QLatin1String(m.radio)) return QString::fromLatin1(m.rig);
    return QString();
}

QByteArray MacroCommand(const QString& macro) {
    // "freq 14250000" gives "+F 14250000\n". Only 1 to 15 digits pass, with no sign or blank.
    if (macro.startsWith("freq ")) {
        const QString hz = macro.mid(5);
        if (hz.isEmpty() || hz.size() > 15) return {};
        for (QChar c : hz)
            if (c < '0' || c > '9') return {};
        return "+F " + hz.toLatin1() + "\n";
    }
    if (macro.startsWith("mode ")) {
        // "mode CW-R" gives "+M CWR 0\n". A mode rigctld has no name for falls through to the
        // empty result.
        const QString rig = ModeToRig(macro.mid(5));
        // Passband 0: the radio's normal width for the new mode.
        if (!rig.isEmpty()) return "+M " + rig.toLatin1() + " 0\n";
    }
    return {};
}

}  // namespace platform::rigctl
