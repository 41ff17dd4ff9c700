// The names of the QSL-card pictures, reading a call back from them, and the slide show's
// arithmetic: window-free.
#include "app/windows/QslPictures.h"

#include "support/testutil.h"

#include <QFile>
#include <gtest/gtest.h>

using testutil::TempAppDir;

TEST(QslPictureNames, AddingPicturesTakesTheNextFreeNameAndReusesAFreedOne) {
    TempAppDir dir;
    const QString folder = dir.path();
    const char* expected[] = {"qq0abc-p.jpg", "qq0abc-p_1.jpg", "qq0abc-p_2.jpg"};
    for (const char* name : expected) {
        const QString next = NextFreeQslPictureName(folder, "QQ0ABC/P");
        EXPECT_EQ(next, folder + name);
        dir.write(name, "x");
    }
    QFile::remove(dir.file("qq0abc-p.jpg"));
    EXPECT_EQ(NextFreeQslPictureName(folder, "QQ0ABC/P"), folder + "qq0abc-p.jpg") << "the fourth takes the freed first";
    EXPECT_EQ(QslPictureName(folder, "EA8/QQ0ABC", 12), folder + "ea8-qq0abc_12.jpg");
}

TEST(QslPictureNames, TheCallsPicturesMatchItsBaseNameAndLongerCalls) {
    TempAppDir dir;
    for (const char* name : {"qq0abc.jpg", "qq0abc_1.jpg", "QQ0ABC_2.JPG", "qq0abcd.jpg", "qq0ab.txt", "dl1xyz.jpg"})
        dir.write(name, "x");
    const QString f = dir.path();
    EXPECT_EQ(QslPictureFiles(f, "QQ0ABC"), (QStringList{f + "qq0abc.jpg", f + "qq0abc_1.jpg", f + "QQ0ABC_2.JPG", f + "qq0abcd.jpg"}));
    // The pattern is the base name and a star: a shorter call finds the longer ones too.
    EXPECT_EQ(QslPictureFiles(f, "qq0ab").size(), 4);
    EXPECT_EQ(QslPictureFiles(f, "XX1AB"), QStringList{});
    EXPECT_EQ(QslPictureFiles(f, ""), QStringList{}) << "an empty call has no pictures";
    EXPECT_EQ(QslPictureFiles(f + "fehlt/", "QQ0ABC"), QStringList{});
}

TEST(QslPictureNames, OnlyStarAndQuestionMarkOfACallAreWildcards) {
    TempAppDir dir;
    for (const char* name : {"d[l1]ab.jpg", "dl1ab.jpg", "d]x.jpg", "dx1ab.jpg"}) dir.write(name, "x");
    const QString f = dir.path();
    // A picture added for the call is found again: a bracket is a character of the name.
    EXPECT_EQ(QslPictureFiles(f, "D[L1]AB"), QStringList{f + "d[l1]ab.jpg"});
    EXPECT_EQ(QslPictureFiles(f, "D]X"), QStringList{f + "d]x.jpg"});
    EXPECT_EQ(QslPictureFiles(f, "D?1AB"), (QStringList{f + "dl1ab.jpg", f + "dx1ab.jpg"}));
    EXPECT_EQ(QslPictureFiles(f, "*").size(), 4);
    // Stars stay wildcards however many a call holds.
    const QString stars(40, '*');
    dir.write(stars + "qq9zz.jpg", "x");
    EXPECT_EQ(QslPictureFiles(f, stars + "QQ9ZZ"), QStringList{f + stars + "qq9zz.jpg"});
    EXPECT_EQ(QslPictureFiles(f, stars + "?1A").size(), 2);
}

TEST(QslPictureNames, CallViewerCaptionAndInfoLineFromAFileName) {
    struct Case { const char* file; const char* call; const char* caption; const char* info; };
    const Case cases[] = {
        {"qq0abc.jpg", "QQ0ABC", "QSL", "QQ0ABC"},
        {"qq0abc_2.jpg", "QQ0ABC", "QSL \"2\"", "QQ0ABC:  2"},
        {"ea8-qq0abc_2.jpg", "EA8/QQ0ABC", "QSL \"2\"", "EA8/QQ0ABC:  2"},
        {"qq0abc-p_1_b.jpg", "QQ0ABC/P", "QSL \"1_b\"", "QQ0ABC/P:  1_B"},
        // ".jpg" is looked for exactly: an upper-case extension gives no call (and no entity).
        {"QQ0ABC.JPG", "", "QSL", "QQ0ABC"},
        {"_x.jpg", "", "QSL \"x\"", ":  X"},
        {"a_b", "A", "QSL \"\"", ""},  // shorter than an extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(QslCallFromFileName(c.file), c.call);
        EXPECT_EQ(QslViewerCaption(c.file), c.caption);
        EXPECT_EQ(QslInfoLine(c.file), c.info);
    }
}

TEST(QslSlideShowLayout, CardsFitTheFreeHeightOrTheWidthAndRoundHalvesToEven) {
    struct Case { int w, h, pw, ph; TCardLayout card; };
    // Bands of 145 and 52 pixels and an info line of 16 leave 535 of a 768 screen.
    const Case cases[] = {
        {1024, 768, 1600, 1200, {156, 150, 713, 535}},  // (1024 - 713) / 2 = 155.5 goes to 156
        {1024, 768, 400, 300, {312, 268, 400, 300}},    // (535 - 300) / 2 = 117.5 goes to 118
        {1024, 768, 2000, 400, {0, 315, 1024, 205}},    // 400 * 1024 / 2000 = 204.8
        {1024, 768, 1025, 535, {0, 150, 1024, 534}},    // as high as the space: the width decides; 0.5 goes to 0
        {1024, 768, 1023, 536, {2, 150, 1021, 535}},    // (1024 - 1021) / 2 = 1.5 goes to 2
        {1024, 768, 1024, 535, {0, 150, 1024, 535}},    // exactly the free space: its own size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << " x " << c.ph);
        const TCardLayout got = QslCardLayout(c.w, c.h, 145, 52, 16, c.pw, c.ph);
        EXPECT_EQ(got.width, c.card.width);
        EXPECT_EQ(got.height, c.card.height);
        EXPECT_EQ(got.left, c.card.left);
        EXPECT_EQ(got.top, c.card.top);
    }
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(QslSlideShowLists, EveryJpgOfTheFolderWithTheEntityOfItsCall) {
    TempAppDir dir;
    for (const char* name : {"ea8-qq0abc_2.jpg", "dl1abc.jpg", "QQ0ABC.JPG", "notiz.txt"}) dir.write(name, "x");
    QStringList asked;
    const TQslShowLists lists = CollectQslShow(dir.path(), [&](const QString& call) {
        asked << call;
        return call.isEmpty() ? QString() : "Land von " + call;
    });
    const QString f = dir.path();
    EXPECT_EQ(lists.Files, (QStringList{f + "dl1abc.jpg", f + "ea8-qq0abc_2.jpg", f + "QQ0ABC.JPG"}));
    EXPECT_EQ(lists.Countries, (QStringList{"Land von DL1ABC", "Land von EA8/QQ0ABC", ""}));
    EXPECT_EQ(asked, (QStringList{"DL1ABC", "EA8/QQ0ABC", ""}));
    EXPECT_TRUE(CollectQslShow(f + "leer/", [](const QString&) { return QString(); }).Files.isEmpty());
}
