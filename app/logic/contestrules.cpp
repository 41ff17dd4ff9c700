// The rule files: four texts a row, '|' between them, the sections after the rules.
#include "contest.h"

#include "platform/codec.h"
#include "platform/sysutils.h"

using namespace platform;

// The headings of the four rule columns, built once.
const QStringList& RuleHeadings() {
    static const QStringList h = {"NEU", "WERT", "ART", "BEDINGUNGEN"};
    return h;
}

const char* const kTooManyColumnsMessage =
    "Beim Laden der Regeln trat ein Fehler auf: Die Eingabedatei hat zu viele Spalten (mehr als vier). "
    "Der Vorgang wird abgebrochen!";

// ---- rule files ------------------------------------------------------------------------

bool IsRuleSectionLine(const QByteArray& line) {
    // Needs at least one character between the brackets and no '|' or inner bracket. "[Bands]"
    // qualifies; "[]" and "[a|b]" do not.
    return line.size() > 2 && line.startsWith('[') && line.endsWith(']') && !line.contains('|') &&
           !line.mid(1, line.size() - 2).contains('[') && !line.mid(1, line.size() - 2).contains(']');
}

// Joins a row's columns with '|' and ends each row with CR LF. The sections are appended
// unchanged.
QByteArray BuildRuleFile(const std::vector<TRuleRow>& rows, const QByteArray& sections) {
    QByteArray out;
    for (const TRuleRow& r : rows) {
        for (int c = 0; c < kRuleColumns; ++c) {
            if (c > 0) out += '|';
            AppendAnsi(out, r[size_t(c)]);
        }
        out += "\r\n";
    }
    out += sections;
    return out;
}

RuleFileContent ReadRuleFile(const QByteArray& data) {
    RuleFileContent content;
    // Everything from the first Ctrl-Z byte on is ignored.
    qsizetype end = data.indexOf('\x1a');
    if (end < 0) end = data.size();
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0 || nl > end) nl = end;
        qsizetype lineEnd = nl;
        if (lineEnd > pos && data[lineEnd - 1] == '\r') --lineEnd;
        // The first section line ends the rows. It and everything after it are kept raw as the
        // sections.
        if (IsRuleSectionLine(QByteArray::fromRawData(data.constData() + pos, lineEnd - pos))) {
            content.sections = data.mid(pos, end - pos);
            break;
        }
        const QStringList pieces = FromAnsi(std::string_view(data.constData() + pos, size_t(lineEnd - pos))).split('|');
        TRuleRow row;
        const int taken = int(std::min<qsizetype>(pieces.size(), kRuleColumns));
        const bool tooMany = pieces.size() > kRuleColumns;
        // With more than four pieces only the first three are kept, the row is still added, and
        // reading stops. "a|b|c|d|e" gives {a, b, c, ""}.
        for (int c = 0; c < (tooMany ? kRuleColumns - 1 : taken); ++c) row[size_t(c)] = pieces[c];
        content.rows.push_back(row);
        if (tooMany) {
            content.tooManyColumns = true;
            break;
        }
        pos = nl + 1;
    }
    // The result always holds at least one row.
    if (content.rows.empty()) content.rows.push_back(TRuleRow{});
    return content;
}
