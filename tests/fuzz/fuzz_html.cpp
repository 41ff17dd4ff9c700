// The HTML table reader and the entity decoding on any bytes: the grid stays within the size
// of its input, and decoding undoes encoding.
#include "formats/HtmlFormat.h"
#include "fuzzutil.h"
#include "platform/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const converter::HtmlTable table = converter::ReadHtmlTable(bytes);
    FUZZ_CHECK(table.columns >= 1);
    FUZZ_CHECK(!table.rows.empty());
    qsizetype cells = 0;
    for (const QStringList& row : table.rows) {
        FUZZ_CHECK(row.size() <= table.columns);
        cells += row.size();
    }
    // Every stored cell and every row was opened by a tag of at least four bytes.
    FUZZ_CHECK(cells + qsizetype(table.rows.size()) <= bytes.size() / 4 + 2);
    const std::vector<int> mapping = converter::DefaultMapping(table);
    FUZZ_CHECK(int(mapping.size()) == table.columns);
    for (const QStringList& row : table.rows) converter::RecordFromRow(row, mapping);

    const QString text = platform::FromAnsi(bytes);
    FUZZ_CHECK(converter::HtmlUnescape(converter::HtmlEscape(text)) == text);
    converter::HtmlUnescape(text);
    return 0;
}
