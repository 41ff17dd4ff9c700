#pragma once
// HTML tables of QSO records: the export's page and the reading of a page's first table.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace converter {

// The sixteen column headings, in field order (the names of the log's header line).
const QStringList& ColumnHeadings();
// The 17 entries of the column mapping: "00 - none", "01 - #" .. "16 - QSL in".
const QStringList& MappingEntries();
// The field number in a mapping entry's first two characters; 0 for anything else.
int MappingField(const QString& entry);

// "&", "<" and ">" as entities, so any text shows as it stands.
QString HtmlEscape(const QString& text);
// The same for a quoted attribute value, and both quote characters too, so the value cannot
// end its quotes.
QString HtmlAttributeEscape(const QString& text);
// Entities back into text: &amp; &lt; &gt; &quot; &nbsp; (a blank) and numeric references.
QString HtmlUnescape(const QString& text);

// Writes the export page: Begin, one Row per record, End.
class HtmlTableWriter {
public:
    explicit HtmlTableWriter(QByteArray& out) : out_(out) {}
    void Begin(const QString& title);
    void Row(const TDS& ds);
    void End(const QString& footer, const QString& homePage);

private:
    void Line(const QString& text);
    QByteArray& out_;
};

// The grid that an HTML table is read into: rows[0] is grid row 1 (the first table row).
// The grid is `columns` wide; a row holds its cells up to the last one the file gave it, the
// rest are empty (rows are not padded, so the grid stays the size of its file). An empty file
// gives one column and one empty row.
struct HtmlTable {
    int columns = 1;
    std::vector<QStringList> rows;
};

// Reads the first table of a page (exact lower-case tags without attributes; anything else
// is dropped). Windows-1252, unless the file is valid UTF-8 with non-ASCII bytes.
HtmlTable ReadHtmlTable(const QByteArray& data);

// The field of each column by its heading in grid row 1 (0 where none fits).
std::vector<int> DefaultMapping(const HtmlTable& table);

// The record of one grid row by the mapping (the rightmost column wins; field 1 stays
// empty); a column mapped to 0 is not read.
TDS RecordFromRow(const QStringList& row, const std::vector<int>& mapping);

}  // namespace converter
