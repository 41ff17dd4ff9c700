/*
 * Gathers the four-character squares of the filtered QSOs into a one-column list and marks each
 * square kLocRed once any of its QSOs has a QSL in. It lays that list out as a grid around the own
 * square, counts it, and renders the list and the grid as HTML. LocatorToNr and NrToLocator
 * convert between squares and grid coordinates: squares are converted to place entries, and
 * coordinates are converted back to label every cell. Tables are indexed by column first, then by
 * row.
 */
#include "locatoreval.h"

#include "platform/codec.h"

#include <QHash>
#include <cstdlib>
#include <unordered_map>
#include <vector>

using namespace platform;

namespace {

QChar CharOf(int code) {
    // Only the low byte is used, decoded as one character through FromAnsi; a byte that decodes to
    // nothing gives a null QChar.
    const char b = char(quint8(code & 0xFF));
    const QString s = FromAnsi(std::string_view(&b, 1));
    return s.isEmpty() ? QChar() : s[0];
}

int DigitOf(QChar c) { return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1; }

// Escapes only &, < and >; every other character passes through unchanged.
QString HtmlText(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
            case u'&': out += QLatin1String("&amp;"); break;
            case u'<': out += QLatin1String("&lt;"); break;
            case u'>': out += QLatin1String("&gt;"); break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

TTabellenFelder OneEmptyCell() { return TTabellenFelder(1, std::vector<TTabellenZelle>(1)); }

TLocatorNr LocatorToNr(const QString& locator) {
    if (locator.size() < 4) return {};
    const int d1 = DigitOf(locator[2]), d2 = DigitOf(locator[3]);
    if (d1 < 0 || d2 < 0) return {};
    // Only the fields A to R exist: any other character would stretch the table around the
    // own square up to 256 fields each way (two odd locators took 2 GB).
    const auto field = [](QChar c) {
        if (c >= u'a' && c <= u'r') return c.unicode() - u'a';
        return c >= u'A' && c <= u'R' ? c.unicode() - u'A' : -1;
    };
    const int f1 = field(locator[0]), f2 = field(locator[1]);
    if (f1 < 0 || f2 < 0) return {};
    // "JO31" gives X = 10*9 + 3 = 93 and Y = 10*(25 - 14) + (9 - 1) = 118.
    return {10 * f1 + d1, 10 * (25 - f2) + (9 - d2)};
}

QString NrToLocator(int x, int y) {
    // div and mod round toward zero, as in the arithmetic this inverts.
    QString s;
    s += CharOf('A' + x / 10);
    // 'Z' - y/10 undoes the 25 - field of LocatorToNr: y = 118 gives 'Z' - 11 = 'O', and 9 - 8
    // gives the digit 1, so JO31 comes back.
    s += CharOf('Z' - y / 10);
    s += QString::number(x % 10);
    s += QString::number(9 - y % 10);
    return s;
}

QString LocRing(const QString& ownLocator, const QString& locator) {
    const TLocatorNr a = LocatorToNr(ownLocator), b = LocatorToNr(locator);
    if (a.X < 0 || a.Y < 0 || b.X < 0 || b.Y < 0) return QString();
    // This is the larger of the two coordinate differences, plus one: JO31 and JO42 differ by 1 in
    // both X and Y, giving ring 2; the own square is ring 1.
    return QString::number(std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y)) + 1);
}

QString ColorToHtml(quint32 colour) {
    // 0 becomes white; otherwise the low byte is written first, so 0x0000FF gives #FF0000.
    if (colour == 0) return QStringLiteral("#FFFFFF");
    return QString("#%1%2%3")
        .arg(colour % 256, 2, 16, QChar('0'))
        .arg((colour / 256) % 256, 2, 16, QChar('0'))
        .arg(colour / 65536, 2, 16, QChar('0'))
        .toUpper();
}

void LocatorCollect(TLogFile& log, const EvalFilter& filter, TTabellenFelder& list) {
    list.assign(1, {});
    std::vector<TTabellenZelle>& entries = list[0];
    // A square of letter, letter, digit, digit (either case) is found in a table of all such
    // texts, another one of four characters by its four UTF-16 units as one number, a shorter
    // text by the text: exact as the text, and no string hashed a QSO.
    const auto letter = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? int(u - u'A') : u >= u'a' && u <= u'z' ? int(u - u'a') + 26 : -1;
    };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? int(c.unicode() - u'0') : -1; };
    // The table holds 52 letters (both cases) squared times 100 digit pairs. JO31 lands at ((9*52
    // + 14)*10 + 3)*10 + 1 = 48231, while jo31 has its own slot.
    std::vector<qint32> byGrid(52 * 52 * 100, -1);
    std::unordered_map<quint64, size_t> bySquare;
    QHash<QString, size_t> byText;
    ForEachFilteredQso(log, filter, EvalKind::Locator, [&](const TDS& ds) {
        const QStringView square = QStringView(ds[dsLocator]).left(4);
        const bool confirmed = !ds[dsQslIn].isEmpty();
        // next starts as the index a new entry would get; a known square replaces it with its
        // stored index.
        size_t next = entries.size();
        bool added = false;
        if (square.size() == 4) {
            const int a = letter(square[0]), b = letter(square[1]), c = digit(square[2]), d = digit(square[3]);
            if (a >= 0 && b >= 0 && c >= 0 && d >= 0) {
                qint32& at = byGrid[size_t(((a * 52 + b) * 10 + c) * 10 + d)];
                added = at < 0;
                if (added) at = qint32(next);
                else next = size_t(at);
            } else {
                quint64 key = 0;
                // Four 16-bit units fill 64 bits exactly, so different texts never share a key.
                for (QChar ch : square) key = key << 16 | ch.unicode();
                const auto [it, isNew] = bySquare.try_emplace(key, next);
                next = it->second;
                added = isNew;
            }
        } else {
            const QString text = square.toString();
            const auto it = byText.constFind(text);
            added = it == byText.constEnd();
            if (added) byText.insert(text, next);
            else next = *it;
        }
        if (!added) {
            if (confirmed) entries[next].Colour = kLocRed;  // never back to green
            return;
        }
        // Entries keep the order in which squares were first seen; after that, only an entry's
        // colour can change.
        entries.push_back({square.toString(), confirmed ? kLocRed : kLocGreen});
    });
}

bool LocatorBuildTable(const TTabellenFelder& list, const QString& ownLocator, TTabellenFelder& table,
                       const std::function<void(const QString& square)>& onBadSquare) {
    table = OneEmptyCell();
    const TLocatorNr own = LocatorToNr(ownLocator);
    // An own square whose X comes back as -1 leaves table as the single empty cell and returns
    // false.
    if (own.X == -1) return false;
    int ownCol = 0, ownRow = 0;
    auto rows = [&] { return int(table[0].size()); };
    for (const TTabellenZelle& entry : list.empty() ? std::vector<TTabellenZelle>() : list[0]) {
        const TLocatorNr nr = LocatorToNr(entry.Text);
        if (nr.X == -1) {
            if (onBadSquare) onBadSquare(entry.Text);
            continue;
        }
        // Cells are placed by their offset from the own square, whose position ownCol/ownRow moves
        // when columns or rows are inserted in front of it.
        int col = ownCol + (nr.X - own.X);
        int row = ownRow + (nr.Y - own.Y);
        if (col >= int(table.size())) table.resize(size_t(col) + 1, std::vector<TTabellenZelle>(size_t(rows())));
        if (col < 0) {
            // Inserting at the front shifts every earlier cell. With the own square at column 0,
            // an entry one column lower gives col -1: one column is inserted, ownCol becomes 1,
            // and the entry goes to column 0.
            table.insert(table.begin(), size_t(-col), std::vector<TTabellenZelle>(size_t(rows())));
            ownCol += -col;
            col = 0;
        }
        if (row >= rows())
            for (auto& column : table) column.resize(size_t(row) + 1);
        if (row < 0) {
            for (auto& column : table) column.insert(column.begin(), size_t(-row), TTabellenZelle());
            ownRow += -row;
            row = 0;
        }
        table[size_t(col)][size_t(row)].Colour = entry.Colour;
    }
    // This is set after the entries, so the own square is kLocBlue even when it was worked.
    table[size_t(ownCol)][size_t(ownRow)].Colour = kLocBlue;
    for (int c = 0; c < int(table.size()); ++c)
        for (int r = 0; r < rows(); ++r)
            table[size_t(c)][size_t(r)].Text = NrToLocator(own.X + c - ownCol, own.Y + r - ownRow);
    return true;
}

LocatorCounts CountLocators(const TTabellenFelder& list) {
    LocatorCounts n;
    if (list.empty()) return n;
    for (const TTabellenZelle& e : list[0]) {
        if (e.Text.isEmpty() && e.Colour == kLocNoColour) continue;  // the empty cell of no result
        ++n.worked;
        if (e.Colour == kLocRed) ++n.confirmed;
    }
    return n;
}

QString LocatorReportHtml(const TTabellenFelder& list, const TTabellenFelder& table, const LocatorReport& r) {
    const QString font = "font-family: MS Sans Serif, sans-serif; font-size:8pt;";
    QStringList lines = {
        "<!doctype html public \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
        "<html>",
        "<head>",
        r.titleOpening + HtmlText(r.ownCall) + "</title>",
        "<style type=\"text/css\"><!--",
        "body {margin:2px; color:#000000; background-color:#FFFFFF; " + font + "} ",
        "p {color:#000000; background-color:#FFFFFF; " + font + "}",
        "table {border-width:0px; color:#000000; background-color:#FFFFFF; " + font + " border-collapse:collapse;}",
        "tr {border-width:0px;}",
        "td.l {margin:0px; padding:1px; border:solid 1px #C0C0C0; color:#000000; background-color:#FFFFFF; " + font +
            " width:200px; height:18px; text-align:center; vertical-align:middle;}",
        "td {margin:0px; padding:1px; border:solid 1px #C0C0C0; color:#000000; background-color:#FFFFFF; " + font +
            " width:30px; height:30px; text-align:center; vertical-align:middle;}",
        "--></style>",
        "</head>",
        r.print ? "<body onLoad=\"window.print();\">" : "<body>",
    };
    if (r.liste) {
        lines << "<table>";
        for (const auto& column : list)
            for (const TTabellenZelle& e : column)
                lines << "<tr>"
                      << " <td class=\"l\" style=\"background-color:" + ColorToHtml(e.Colour) + "\">" + HtmlText(e.Text) + "</td>"
                      << "</tr>";
        lines << "</table>";
    }
    if (r.liste && r.tabelle) lines << "<p>&nbsp;</p>";
    if (r.tabelle) {
        lines << "<table>";
        const size_t rowCount = table.empty() ? 0 : table[0].size();
        for (size_t row = 0; row < rowCount; ++row) {
            lines << "<tr>";
            // The grid is stored by column, so each HTML row takes element row of every column.
            for (const auto& column : table)
                lines << " <td style=\"background-color:" + ColorToHtml(column[row].Colour) + "\">" + HtmlText(column[row].Text) + "</td>";
            lines << "</tr>";
        }
        lines << "</table>";
    }
    lines << "</body>" << "</html>";
    // Lines are joined with CR LF, and the text ends with one as well.
    return lines.join("\r\n") + "\r\n";
}
