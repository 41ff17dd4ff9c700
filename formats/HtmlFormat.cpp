/*
 * Writes log records as an HTML table and reads the first table of a page back into records.
 * HtmlTableWriter appends CR LF lines to the caller's byte array through the platform's Ansi
 * encoding, and needs Begin, then one Row per record, then End. Reading goes ReadHtmlTable, then
 * DefaultMapping on the grid's first row, then RecordFromRow for each row. Escape produces the
 * entities that HtmlUnescape turns back into characters when cells are read.
 */
#include "HtmlFormat.h"

#include "platform/codec.h"

#include <algorithm>
#include <cstring>

using namespace platform;

namespace converter {

// The index of a heading is its field number minus one, so ColumnHeadings()[i] names field i+1.
const QStringList& ColumnHeadings() {
    static const QStringList h = {"#", "Date", "UTC", "Band", "Mode", "Call", "RST TX", "RST RX",
                                  "DOK", "Name", "QTH", "Locator", "TX Pwr", "Comments", "QSL out", "QSL in"};
    return h;
}

const QStringList& MappingEntries() {
    static const QStringList e = [] {
        QStringList l{"00 - none"};
        // The field number is zero-padded to two digits, so i = 0 gives "01 - #"; MappingField
        // reads these two digits back.
        for (int i = 0; i < kTdsFields; ++i)
            l << QString("%1 - %2").arg(i + 1, 2, 10, QChar('0')).arg(ColumnHeadings()[i]);
        return l;
    }();
    return e;
}

int MappingField(const QString& entry) {
    // "07 - RST TX" gives 7, while "00 - none", a number above kTdsFields, or an entry without two
    // leading digits gives 0.
    if (entry.size() < 2 || !entry[0].isDigit() || !entry[1].isDigit()) return 0;
    const int f = entry.left(2).toInt();
    return f >= 1 && f <= kTdsFields ? f : 0;
}

namespace {
QString Escape(const QString& text, bool attribute) {
    auto special = [attribute](QChar c) {
        return c == '&' || c == '<' || c == '>' || (attribute && (c == '"' || c == '\''));
    };
    // Text with nothing to escape is returned as it is, without building a copy.
    if (std::none_of(text.begin(), text.end(), special)) return text;
    QString r;
    // The extra 16 only reserves room for a few entities; the string grows past it if more are
    // needed.
    r.reserve(text.size() + 16);
    for (QChar c : text) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else if (attribute && c == '"') r += "&quot;";
        else if (attribute && c == '\'') r += "&#39;";
        else r += c;
    }
    return r;
}
}  // namespace

QString HtmlEscape(const QString& text) { return Escape(text, false); }
QString HtmlAttributeEscape(const QString& text) { return Escape(text, true); }

QString HtmlUnescape(const QString& text) {
    if (!text.contains('&')) return text;
    QString r;
    r.reserve(text.size());
    constexpr qsizetype kLongest = 10;  // from "&" to ";"; an entity is never longer
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the next few characters can close an entity: searching further made a text of
        // many "&" quadratic.
        qsizetype semi = -1;
        // For "&amp;x" at i = 0 the window "amp;x" has ";" at k = 3, so semi = 4 and the name is
        // "amp".
        if (c == '&')
            if (const qsizetype k = QStringView(text).mid(i + 1, kLongest).indexOf(u';'); k >= 0) semi = i + 1 + k;
        // An "&" with no ";" in the window is kept as a literal character, and scanning goes on at
        // the next character.
        if (semi < 0) { r += c; continue; }
        const QString name = text.mid(i + 1, semi - i - 1).toLower();
        char32_t cp = 0;
        if (name == "amp") cp = '&';
        else if (name == "lt") cp = '<';
        else if (name == "gt") cp = '>';
        else if (name == "quot") cp = '"';
        else if (name == "nbsp") cp = ' ';
        else if (name.size() > 1 && name[0] == '#') {
            bool ok = false;
            // The name is already lower case, so "&#X41;" and "&#x41;" both read as hex and
            // "&#65;" reads as decimal.
            const uint v = name[1] == 'x' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogate values and values above 0x10FFFF leave cp at 0, so the reference
            // stays as literal text and fromUcs4 only ever gets a valid code point.
            if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
        }
        if (cp == 0) { r += c; continue; }
        r += QString::fromUcs4(&cp, 1);
        // The loop's ++i then steps past the ";".
        i = semi;
    }
    return r;
}

// ---- writing -----------------------------------------------------------------------------

void HtmlTableWriter::Line(const QString& text) {
    AppendAnsi(out_, text);
    out_ += "\r\n";
}

void HtmlTableWriter::Begin(const QString& title) {
    const QString t = HtmlEscape(title);
    Line("<html>");
    Line("<head>");
    Line("<title>" + t + "</title>");
    Line("</head>");
    Line("<h1>" + t + "</h1>");
    Line("<body>");
    Line("<table border=\"1\">");
    Line(" <tr>");
    // The headings go out unescaped because none of them holds "&", "<" or ">".
    for (const QString& h : ColumnHeadings()) Line("  <th>" + h + "</th>");
    Line(" </tr>");
}

void HtmlTableWriter::Row(const TDS& ds) {
    out_.append(" <tr>\r\n", 7);
    static constexpr char kOpen[] = "  <td>", kClose[] = "</td>\r\n";
    constexpr qsizetype kOpenSize = sizeof kOpen - 1, kCloseSize = sizeof kClose - 1;
    for (int i = 1; i <= kTdsFields; ++i) {
        const QString cell = HtmlEscape(ds[i]);
        // The cell's line in place: its tags and the text, one byte a character.
        const qsizetype start = out_.size();
        // The size is exact because AnsiChar writes one byte for each UTF-16 unit of the escaped
        // cell.
        out_.resize(start + kOpenSize + cell.size() + kCloseSize);
        char* to = out_.data() + start;
        std::memcpy(to, kOpen, kOpenSize);
        to += kOpenSize;
        for (QChar c : cell) *to++ = AnsiChar(c.unicode());
        std::memcpy(to, kClose, kCloseSize);
    }
    out_.append(" </tr>\r\n", 8);
}

void HtmlTableWriter::End(const QString& footer, const QString& homePage) {
    QString bare = homePage;
    // The link text drops everything up to and including "://"; a home page without a scheme is
    // shown whole.
    if (const qsizetype scheme = bare.indexOf("://"); scheme >= 0) bare = bare.mid(scheme + 3);
    Line("</table>");
    Line("<p align=\"right\">" + HtmlEscape(footer) + " - <a href=\"" + HtmlAttributeEscape(homePage) +
         "\" target=\"_new\">" + HtmlEscape(bare) + "</a></p>");
    Line("</body>");
    Line("</html>");
}

// ---- reading -----------------------------------------------------------------------------

namespace {

bool IsValidUtf8WithNonAscii(const QByteArray& data) {
    bool nonAscii = false;
    for (char c : data)
        if (uchar(c) >= 0x80) { nonAscii = true; break; }
    if (!nonAscii) return false;
    // Invalid UTF-8 decodes to replacement characters and does not re-encode to the same bytes.
    // Pure ASCII returns false, so it goes through FromAnsi.
    return QString::fromUtf8(data).toUtf8() == data;
}

// The text of the first table: from the line that holds "<table" to the line that holds
// "</table>", its lines joined without their line breaks (a cell over several lines of the
// file is one text).
QString TableText(const QByteArray& data) {
    const qsizetype start = data.indexOf("<table");
    if (start < 0) return QString();
    // lastIndexOf gives -1 when no line break comes before, so the text starts at offset 0.
    const qsizetype lineStart = data.lastIndexOf('\n', start) + 1;
    const qsizetype close = data.indexOf("</table>", start);
    qsizetype end = data.size();
    if (close >= 0) {
        const qsizetype nl = data.indexOf('\n', close);
        end = nl < 0 ? data.size() : nl;
    }
    QByteArray bytes = data.mid(lineStart, end - lineStart);
    // Line breaks are removed with no blank put in their place, so a word split across two lines
    // joins up.
    bytes.replace("\r\n", "").replace('\n', "").replace('\r', "");
    // The encoding is judged on the whole file, not only on the table's bytes.
    return IsValidUtf8WithNonAscii(data) ? QString::fromUtf8(bytes) : FromAnsi(bytes);
}

QString CellText(const QString& raw) {
    return HtmlUnescape(raw).trimmed();
}

}  // namespace

HtmlTable ReadHtmlTable(const QByteArray& data) {
    HtmlTable t;
    const QString s = TableText(data);
    int row = 0;  // grid row of the current table row; 0 before the first <tr>
    int col = 0;
    auto put = [&](const QString& text) {
        // Cells that come before the first <tr> go into grid row 1.
        const int r = row < 1 ? 1 : row;
        while (int(t.rows.size()) < r) t.rows.emplace_back();
        QStringList& cells = t.rows[size_t(r - 1)];
        while (cells.size() <= col) cells << QString();
        cells[col] = text;
        ++col;
        if (col > t.columns) t.columns = col;
    };
    qsizetype i = 0;
    // Once a search for "</td>" (or "</th>") from position i fails, none can follow any later
    // position either. Later cells then skip the search instead of each scanning to the end.
    qsizetype noCloseTd = -1, noCloseTh = -1;  // from here on no closing tag exists
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] != '<') { ++i; continue; }
        const QStringView rest = QStringView(s).mid(i);
        if (rest.startsWith(u"<table")) {
            // Only <table> may carry attributes here; a "<tr" or "<td" with attributes is not
            // matched and its text is skipped character by character.
            const qsizetype gt = s.indexOf('>', i);
            i = gt < 0 ? n : gt + 1;
        } else if (rest.startsWith(u"</table>")) {
            break;
        } else if (rest.startsWith(u"<tr>")) {
            ++row;
            col = 0;
            while (int(t.rows.size()) < row) t.rows.emplace_back();
            i += 4;
        } else if (rest.startsWith(u"</tr>")) {
            i += 5;
        } else if (rest.startsWith(u"<td>") || rest.startsWith(u"<th>")) {
            // At index 2, "<td>" has 'd' and "<th>" has 'h'.
            const bool td = rest[2] == 'd';
            qsizetype& none = td ? noCloseTd : noCloseTh;
            const qsizetype close = (none >= 0 && i >= none) ? -1 : s.indexOf(td ? u"</td>" : u"</th>", i + 4);
            // An unclosed cell gives an empty text and moves only past its own tag, so the text
            // after it is still scanned for tags.
            if (close < 0) {
                if (none < 0) none = i;
                put(QString());
                i += 4;
            } else {
                // Tags nested inside a cell are not removed: "<td><b>x</b></td>" gives the text
                // "<b>x</b>".
                put(CellText(s.mid(i + 4, close - i - 4)));
                i = close + 5;
            }
        } else {
            ++i;
        }
    }
    // A file with no table still yields one empty row, so that HtmlTable keeps one row.
    if (t.rows.empty()) t.rows.emplace_back();
    return t;
}

std::vector<int> DefaultMapping(const HtmlTable& table) {
    std::vector<int> m(size_t(table.columns), 0);
    if (table.rows.empty()) return m;
    const QStringList& first = table.rows.front();
    for (int c = 0; c < table.columns && c < first.size(); ++c) {
        // Headings match regardless of case, so a column headed "call" maps to field 6.
        const QString h = first[c].toUpper();
        for (int f = 0; f < kTdsFields; ++f)
            if (h == ColumnHeadings()[f].toUpper()) { m[size_t(c)] = f + 1; break; }
    }
    return m;
}

TDS RecordFromRow(const QStringList& row, const std::vector<int>& mapping) {
    TDS ds;
    // A row shorter than the table has empty cells at its end: a field whose rightmost column
    // lies there is empty, whatever a column further left holds.
    for (size_t c = 0; c < mapping.size(); ++c)
        if (mapping[c] >= 1 && mapping[c] <= kTdsFields)
            ds[mapping[c]] = qsizetype(c) < row.size() ? row[qsizetype(c)] : QString();
    return ds;
}

}  // namespace converter
