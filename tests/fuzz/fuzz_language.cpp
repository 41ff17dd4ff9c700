// The language file reader on any bytes: always the full table of lines.
#include "app/language/LanguageFile.h"
#include "fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = language::ParseLanguageLines(fuzz::Bytes(data, size));
    FUZZ_CHECK(lines.size() == language::kLineCount);
    for (const QString& line : lines) {
        const QStringList items = language::SplitItems(line);
        FUZZ_CHECK(line.isEmpty() == items.isEmpty());
    }
    return 0;
}
