// The language files delivered in the program folder.
#include "fixture.h"

#include "app/language/LanguageFile.h"
#include "app/language/LanguageTable.h"
#include "platform/codec.h"

using language::LanguageLines;
using language::Sets;
using language::SplitItems;

class ShippedFileTest : public ::testing::TestWithParam<const char*> {
protected:
    QByteArray bytes = ShippedFile(GetParam());
    QStringList lines = language::ParseLanguageLines(bytes);
};

TEST_P(ShippedFileTest, Exactly373CrLfLinesInWindows1252) {
    EXPECT_EQ(bytes.count("\r\n"), 373);
    EXPECT_EQ(bytes.count('\n'), 373);
    EXPECT_EQ(bytes.count('\r'), 373);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains('\x1a'));
    // Every byte reads back to the same byte: no character outside Windows-1252, no UTF-8.
    EXPECT_EQ(platform::ToAnsi(platform::FromAnsi(bytes)), bytes);
    EXPECT_FALSE(bytes.contains("\xc3"));
    EXPECT_TRUE(bytes == testutil::ReadFile(QStringLiteral(KIVO_SOURCE_DIR "/app/language/") + GetParam()));
}

TEST_P(ShippedFileTest, ListsHoldTheItemsTheirControlsCountOn) {
    struct Case { int line; int items; };
    const Case cases[] = {{24, 6}, {25, 6}, {26, 6}, {27, 6}, {28, 6}, {359, 5}, {100, 2}, {135, 2}};
    for (const Case& c : cases) EXPECT_EQ(SplitItems(lines[c.line - 1]).size(), c.items) << "line " << c.line;
    // The five operator lists are the same list.
    for (int k = 25; k <= 28; ++k) EXPECT_EQ(lines[k - 1], lines[23]);
}

TEST_P(ShippedFileTest, RunTimeTextsFitWhereTheyAreUsed) {
    auto ui = [&](int index) {
        for (int k = 0; k < language::kLineCount; ++k) {
            const auto& l = LanguageLines()[size_t(k)];
            if (l.sets == Sets::UiTextEntry && l.index == index) return lines[k];
        }
        return QString();
    };
    for (int i = 0; i < 99; ++i)
        EXPECT_FALSE(ui(i).trimmed().isEmpty()) << "UiText " << i;
    // The word between the last two names of a list carries its own blanks.
    EXPECT_TRUE(ui(26).startsWith(' ') && ui(26).endsWith(' '));
    // The report's title line opens the title element; the caller closes it.
    EXPECT_TRUE(ui(46).startsWith("<title>"));
    EXPECT_FALSE(ui(46).contains("</title>"));
    // The messages about a file start right after the file name's opening quote.
    EXPECT_TRUE(ui(10).startsWith('"'));
    EXPECT_TRUE(ui(13).startsWith('"') && ui(13).endsWith('"'));
    // The totals heading is told apart from every band and mode.
    for (const char* name : {"160m", "80m", "40m", "20m", "10m", "2m", "70cm", "SSB", "CW", "FM", "RTTY", "Pactor"})
        EXPECT_NE(ui(42), name);
    // Dialog filters come in pairs of description and pattern.
    for (int i : {45, 50, 67}) EXPECT_EQ(ui(i).count('|') % 2, 1) << "UiText " << i;
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedFileTest, ::testing::Values("deutsch.lng", "english.lng"));

TEST(ShippedFiles, GermanAndEnglishDifferWhereTheyShould) {
    const QStringList de = language::ParseLanguageLines(ShippedFile("deutsch.lng"));
    const QStringList en = language::ParseLanguageLines(ShippedFile("english.lng"));
    EXPECT_EQ(de[0], "&Datei");
    EXPECT_EQ(en[0], "&File");
    EXPECT_EQ(de[7], en[7]);  // the home page's address
    EXPECT_EQ(de[142], "deutsch.lng");
    EXPECT_EQ(en[142], "english.lng");
}

TEST(ShippedFiles, HelpAndReadmeNameTheMenuItemsAsTheProgramShowsThem) {
    const QStringList de = language::ParseLanguageLines(ShippedFile("deutsch.lng"));
    auto caption = [&](int line) {
        QString c = de[line - 1];
        c.remove('&');
        while (c.endsWith('.') || c.endsWith(' ')) c.chop(1);
        return c;
    };
    const QString help = QString::fromUtf8(testutil::ReadFile(KIVO_SOURCE_DIR "/data/help/index.htm"));
    const QString readme = QString::fromUtf8(testutil::ReadFile(KIVO_SOURCE_DIR "/README.md"));
    // The new-log command, the file menu, the help menu and the Tools menu.
    for (int line : {151, 2, 3, 7, 5, 6, 299, 298, 297, 307, 326, 343, 344})
        EXPECT_TRUE(help.contains(caption(line))) << "help: " << caption(line).toStdString();
    for (int line : {151, 299, 326, 343, 344})
        EXPECT_TRUE(readme.contains(caption(line))) << "README: " << caption(line).toStdString();
}
