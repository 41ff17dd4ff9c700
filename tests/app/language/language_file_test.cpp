// Reading the lines of a language file.
#include "app/language/LanguageFile.h"
#include "fixture.h"

#include "platform/exceptions.h"

using language::kLineCount;
using language::ParseLanguageLines;
using language::SplitItems;

// CRLF files and bare LF files parse to the same kLineCount lines; for a full 373-line file the
// first line is "L1" and the last is "L373".
TEST(LanguageFileRead, LineEndsCrLfAndLfAloneReadAlike) {
    const QStringList crlf = ParseLanguageLines(NumberedFile({}, "\r\n"));
    const QStringList lf = ParseLanguageLines(NumberedFile({}, "\n"));
    ASSERT_EQ(crlf.size(), kLineCount);
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(crlf.first(), "L1");
    EXPECT_EQ(crlf.last(), "L373");
}

// Only the exact pair "#13#10" becomes "\r\n"; lone or reversed markers stay as text. Each case is
// followed by "next" to show that no marker shifts the line count.
TEST(LanguageFileRead, LineBreakMarkers) {
    struct Case { const char* line; QString text; };
    const Case cases[] = {
        {"ist#13#10ist nicht", "ist\r\nist nicht"},
        {"#13", "#13"},
        {"a#10b#13c", "a#10b#13c"},
        {"a#13#10#13#10b", "a\r\n\r\nb"},
        {"#13#13#10", "#13\r\n"},
        {"x\ry", "x\ry"},  // a carriage return inside a line is text
        {"", ""},
    };
    for (const Case& c : cases) {
        const QStringList lines = ParseLanguageLines(QByteArray(c.line) + "\r\nnext\r\n");
        EXPECT_EQ(lines[0], c.text) << c.line;
        EXPECT_EQ(lines[1], "next") << c.line;
    }
}

// The result always has kLineCount entries: missing lines are empty, and lines past the count are
// dropped.
TEST(LanguageFileRead, ShortLongAndCutFiles) {
    // 372 lines: the last target gets an empty text.
    QStringList lines = ParseLanguageLines(NumberedFile({}, "\r\n", 372));
    ASSERT_EQ(lines.size(), kLineCount);
    EXPECT_EQ(lines[371], "L372");
    EXPECT_EQ(lines[372], "");

    // More than 373 lines: the rest is never read.
    lines = ParseLanguageLines(NumberedFile({}, "\r\n", 400));
    ASSERT_EQ(lines.size(), kLineCount);
    EXPECT_EQ(lines.last(), "L373");

    // Ctrl+Z ends the file, also in the middle of a line.
    QByteArray data = NumberedFile();
    data.insert(data.indexOf("L3\r\n") + 1, '\x1a');
    lines = ParseLanguageLines(data);
    EXPECT_EQ(lines[1], "L2");
    EXPECT_EQ(lines[2], "L");
    EXPECT_EQ(lines[3], "");

    // The last line needs no line end; an empty file gives empty texts.
    lines = ParseLanguageLines("one\r\ntwo");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "");
    lines = ParseLanguageLines(QByteArray());
    EXPECT_EQ(lines.size(), kLineCount);
    EXPECT_TRUE(lines[0].isEmpty());
}

// The bytes are decoded as Windows-1252, where 0x80 is the euro sign.
TEST(LanguageFileRead, TextIsWindows1252) {
    const QStringList lines = ParseLanguageLines(QByteArray("Gr\xf6\xdf" "e \x80 \xb0\r\n"));
    EXPECT_EQ(lines[0], QString::fromUtf8("Größe € °"));
}

TEST(LanguageFileRead, MissingFileIsAnInOutErrorNamingIt) {
    testutil::TempAppDir dir;
    try {
        language::ReadLanguageFile(dir.file("fehlt.lng"));
        FAIL() << "no error";
    } catch (const platform::EInOutError& e) {
        // The error message has to name the missing file.
        EXPECT_TRUE(e.Message().contains("fehlt.lng")) << e.Message().toStdString();
    }
}

// SplitItems cuts at "\r\n": an empty middle item stays, a trailing break adds no empty item, and
// empty text gives no items.
TEST(LanguageFileRead, ItemsOfAListLine) {
    EXPECT_EQ(SplitItems("ist\r\nist nicht"), (QStringList{"ist", "ist nicht"}));
    EXPECT_EQ(SplitItems("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitItems("a\r\n"), QStringList{"a"});
    EXPECT_EQ(SplitItems("single"), QStringList{"single"});
    EXPECT_TRUE(SplitItems("").isEmpty());
}
