// The DXCC information window: its lines, sizing and picture, and the entity maps.
#include "app/windows/DxccInfo.h"

#include "app/language/Language.h"
#include "app/language/LanguageFile.h"
#include "app/language/UiText.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "mapmaker.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"
#include "support/testutil.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTextDocument>
#include <QtMath>
#include <QTextBlock>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>

using platform::EncodeDate;
using platform::EncodeTime;

namespace {

// One entity with European rules and a main prefix written with "/".
const char* kLine =
    "1;Testland;EU;42;CQ 14, ITU 28;10,5;50,25;Mitteleuropäische Zeit;MEZ;Mitteleuropäische Sommerzeit;MESZ;1;1;"
    "01:00;01:00;Beginn: Letzter Sonntag im Maerz;Ende: Letzter Sonntag im Oktober;VP2/E;VP2E";

// German texts are applied, one test entity is written, the clock is fixed and the own locator is
// set before the form is created. TearDown deletes the form, then frees the clock and clears the
// cache.
class DxccInfoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        language::ApplyLanguageLines(language::ReadLanguageFile(KIVO_SOURCE_DIR "/app/language/deutsch.lng"));
        WriteData(kLine);
        // Wednesday 1 July 2026, 12:00 on a PC one hour ahead of UTC.
        platform::SetClockForTesting(EncodeDate(2026, 7, 1) + EncodeTime(12, 0, 0), -1.0 / 24);
        // The settings have no file behind them; the locator is the starting point for bearing and
        // distance.
        ini.WriteString("Allgemein", "EigenerLocator", "JO31AA");
        form = new TDxccInfoForm;
    }
    void TearDown() override {
        delete form;
        platform::SetClockForTesting(std::nullopt);
        dxcc::ResetCache();
    }
    // Writes the CSV with a header in ANSI and an INI that maps both spellings of the prefix to
    // entity 1, then clears the cache so the next lookup reads these files.
    void WriteData(const QString& line) {
        app.write("DXCC.csv", platform::ToAnsi("Nr;Entity;...\r\n" + line + "\r\n"));
        app.write("DXCC.ini", "[DXCC]\r\nVP2E=1\r\nVP2/E=1\r\n");
        dxcc::ResetCache();
    }
    QStringList Memo() const { return form->Memo->toPlainText().split('\n'); }

    testutil::TempAppDir app;
    platform::TMemIniFile ini{QString()};
    TDxccInfoForm* form = nullptr;
};

TEST_F(DxccInfoWindow, ShowsTheEntityLineByLine) {
    // The offset is in days: local time is one hour ahead of UTC.
    form->Fill("VP2EAB", dxccinfo::InputsNow(ini, -1.0 / 24));
    EXPECT_EQ(form->windowTitle(), "Testland");
    QString bearing, distance;
    // The expected bearing, distance and sun times come from the same functions the window uses,
    // so this checks wording and order, not the astronomy.
    LocatToBearingDistance("JO31AA", 10.5, 50.25, bearing, distance);
    const double rise = Sun(false, 50.25, 10.5, 90.8333), set = Sun(true, 50.25, 10.5, 90.8333);
    const QStringList want = {
        "Rufzeichen: VP2EAB",
        "Präfix: VP2E (Hauptpräfix: VP2/E)",
        "#1 Gebiet: Testland",
        "ARRL-Nr.: 42",
        "Kontinent: EU",
        "Zonen: CQ 14, ITU 28",
        "",
        "Länge: 10,5 / Breite: 50,25",
        "Richtung: " + bearing,
        "Entfernung: " + distance,
        "",
        "Sonnenaufgang:\t" + platform::FormatDateTime("hh:nn", rise) + " UTC",
        "Sonnenuntergang:\t" + platform::FormatDateTime("hh:nn", set) + " UTC",
        "",
        "Ortszeit:\tMittwoch 13:00 MESZ",  // 11:00 UTC in summer time
        "\tMitteleuropäische Sommerzeit",
    };
    EXPECT_EQ(Memo(), want);
    EXPECT_TRUE(bearing.endsWith(" °"));
    EXPECT_TRUE(distance.endsWith("0 km"));

    // In January the same entity shows standard time.
    platform::SetClockForTesting(EncodeDate(2026, 1, 7) + EncodeTime(12, 0, 0), -1.0 / 24);
    form->Fill("VP2EAB", dxccinfo::InputsNow(ini, -1.0 / 24));
    // The last two lines: local time and zone name.
    EXPECT_EQ(Memo().mid(14), QStringList({"Ortszeit:\tMittwoch 12:00 MEZ", "\tMitteleuropäische Zeit"}));
}

TEST_F(DxccInfoWindow, SizesTheMemoAndLoadsThePictureOfTheMainPrefix) {
    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(QColor(0, 0, 200));
    // The picture's name comes from the main prefix VP2/E, written as vp2-e.gif.
    app.write("Maps/vp2-e.gif", maps::EncodeGif(map));
    form->Fill("VP2EAB", dxccinfo::InputsNow(ini, 0));
    const QStringList lines = Memo();
    const QFontMetrics fm(form->Memo->font());
    int widest = 0;
    // Each line is measured with its tab counted as 14 hyphens; the loop below keeps the larger
    // laid-out width when the tab stop reaches further.
    for (QString l : lines) widest = std::max(widest, fm.horizontalAdvance(l.replace('\t', "--------------")));
    // The height of a line as the memo lays it out, and every line in view.
    QTextDocument* doc = form->Memo->document();
    const double line = doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height();
    // Wider where the column of values lies further right than the 14 hyphens.
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);  // lays the line out
        widest = std::max(widest, qCeil(b.layout()->lineAt(0).naturalTextWidth()));
    }
    // The memo sits at 10,10. Its width is the widest line plus 10, and its height is 16 lines at
    // the rounded-up line height plus 10: a 19.2 pixel line gives 20 × 16 + 10 = 330.
    EXPECT_EQ(form->Memo->geometry(), QRect(10, 10, widest + 10, qCeil(line) * 16 + 10));
    double all = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) all += doc->documentLayout()->blockBoundingRect(b).height();
    EXPECT_LE(all, form->Memo->height());  // no frame, no scroll bars
    EXPECT_EQ(form->Memo->font().pixelSize(), 16);
    // The picture sits 6 pixels below the memo at its own size, 40 × 30.
    EXPECT_EQ(form->Image->geometry(), QRect(10, form->Memo->geometry().bottom() + 6, 40, 30));
    EXPECT_FALSE(form->Image->pixmap().isNull());

    // A missing or broken picture clears it: 10 pixels high.
    app.write("Maps/vp2-e.gif", "GIF89a kaputt");
    form->Fill("VP2EAB", dxccinfo::InputsNow(ini, 0));
    EXPECT_TRUE(form->Image->pixmap().isNull());
    EXPECT_EQ(form->Image->height(), 10);
}

TEST_F(DxccInfoWindow, TheValuesAfterATabFormOneColumnInEitherLanguage) {
    for (const char* file : {"english.lng", "deutsch.lng"}) {
        SCOPED_TRACE(file);
        language::ApplyLanguageLines(language::ReadLanguageFile(QString(KIVO_SOURCE_DIR "/app/language/") + file));
        form->Fill("VP2EAB", dxccinfo::InputsNow(ini, -1.0 / 24));
        QTextDocument* doc = form->Memo->document();
        std::vector<int> columns;
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
            doc->documentLayout()->blockBoundingRect(b);
            const QTextLine l = b.layout()->lineAt(0);
            // Every line shows whole inside the memo.
            EXPECT_LE(l.naturalTextWidth(), form->Memo->width()) << b.text().toStdString();
            const int tab = int(b.text().lastIndexOf('\t'));
            // The x position of the character after the last tab, where that line's value starts.
            if (tab >= 0) columns.push_back(qRound(l.cursorToX(tab + 1)));
        }
        ASSERT_EQ(columns.size(), 4u);  // sunrise, sunset, local time and its second zone name
        for (int x : columns) EXPECT_EQ(x, columns[0]);
    }
}

TEST_F(DxccInfoWindow, ACallWithoutEntityShowsEmptyTexts) {
    // No entity matches, so the texts are empty and the numbers 0. Local time falls back to UTC:
    // 12:00 on a PC one hour ahead is 11:00.
    form->Fill("XX", dxccinfo::InputsNow(ini, -1.0 / 24));
    const QStringList lines = Memo();
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(form->windowTitle(), "");
    EXPECT_EQ(lines[0], "Rufzeichen: ");
    EXPECT_EQ(lines[1], "Präfix:  (Hauptpräfix: )");
    EXPECT_EQ(lines[2], "#0 Gebiet: ");
    EXPECT_EQ(lines[7], "Länge: 0 / Breite: 0");
    EXPECT_TRUE(lines[11].startsWith("Sonnenaufgang:\t"));
    EXPECT_EQ(lines[14], "Ortszeit:\tMittwoch 11:00 ");  // UTC, no zone name
    EXPECT_EQ(lines[15], "\t");
    EXPECT_TRUE(form->Image->pixmap().isNull());
}

TEST_F(DxccInfoWindow, PolarDayAndNightShowOneSunLine) {
    QString line = kLine;
    // Longitude 15 and latitude 80, within the Arctic day and night.
    line.replace("10,5;50,25", "15;80");  // Svalbard
    WriteData(line);
    platform::SetClockForTesting(EncodeDate(2026, 6, 21) + EncodeTime(12, 0, 0), 0);
    form->Fill("VP2E", dxccinfo::InputsNow(ini, 0));
    // One sun line plus an empty one replaces the two times, so 15 lines instead of 16.
    EXPECT_EQ(Memo().size(), 15);
    EXPECT_EQ(Memo()[11], "Die Sonne geht heute nicht unter.");
    EXPECT_EQ(Memo()[12], "");
    platform::SetClockForTesting(EncodeDate(2026, 12, 21) + EncodeTime(12, 0, 0), 0);
    form->Fill("VP2E", dxccinfo::InputsNow(ini, 0));
    EXPECT_EQ(Memo()[11], "Die Sonne geht heute nicht auf.");
    EXPECT_EQ(Memo()[12], "");
}

// From the cases: a rise and a set of -1 mean no sunrise, a rise of -2 means no sunset whatever
// the set value, and a valid rise with a negative set shows the set as "--:--".
TEST(DxccInfoSunLines, EachResult) {
    language::ApplyLanguageLines(language::ReadLanguageFile(KIVO_SOURCE_DIR "/app/language/deutsch.lng"));
    const double six = 0.25, eighteen = 0.75 + 30.0 / 86400;  // seconds are dropped
    EXPECT_EQ(dxccinfo::SunLines(six, eighteen), QStringList({"Sonnenaufgang:\t06:00 UTC", "Sonnenuntergang:\t18:00 UTC"}));
    EXPECT_EQ(dxccinfo::SunLines(-1, -1), QStringList({"Die Sonne geht heute nicht auf."}));
    EXPECT_EQ(dxccinfo::SunLines(-2, 0.5), QStringList({"Die Sonne geht heute nicht unter."}));
    // The sunset is not defined at the edge of polar day or night.
    EXPECT_EQ(dxccinfo::SunLines(six, -2), QStringList({"Sonnenaufgang:\t06:00 UTC", "Sonnenuntergang:\t--:--"}));
    EXPECT_EQ(dxccinfo::SunLines(six, -1), QStringList({"Sonnenaufgang:\t06:00 UTC", "Sonnenuntergang:\t--:--"}));
}

// If the window were shown, the queued call would close it so the test cannot hang; the check that
// shown stays false shows it never opens.
TEST_F(DxccInfoWindow, AnUnreadableRuleGivesTheErrorInsteadOfTheWindow) {
    QString line = kLine;
    line.replace("Ende: Letzter Sonntag im Oktober", "Ende: irgendwann");
    WriteData(line);
    // ShowDxccInfo uses this global; it is nulled at the end so it does not outlive the fixture's
    // form.
    DxccInfoForm = form;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = form->isVisible();
        form->reject();
    });
    try {
        ShowDxccInfo("VP2E", ini, 0);
        ADD_FAILURE() << "no error";
    } catch (const platform::EConvertError& e) {
        EXPECT_TRUE(e.Message().contains("Ende: irgendwann"));
    }
    // Runs the queued call that the throw left pending, so the state it records is read after
    // ShowDxccInfo has failed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    DxccInfoForm = nullptr;
}

TEST_F(DxccInfoWindow, ShowsModally) {
    DxccInfoForm = form;
    bool modal = false;
    // The queued call runs inside the modal loop and rejects the form, which lets ShowDxccInfo
    // return.
    QTimer::singleShot(0, [&] {
        modal = form->isVisible() && form->isModal();
        form->reject();
    });
    ShowDxccInfo("VP2E", ini, 0);
    EXPECT_TRUE(modal);
    DxccInfoForm = nullptr;
}

// ---- the entity maps ----

TEST(EntityMaps, SectionsFollowThePositionAndWrapAtTheDateLine) {
    // A world map whose red channel is the longitude column and whose green is the row.
    QImage world(maps::kWorldWidth, maps::kWorldWidth / 2, QImage::Format_RGB32);
    // Red encodes the column and green the row, so a copied pixel shows by its colour where in the
    // world map it came from.
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) world.setPixel(x, y, qRgb(x * 255 / (world.width() - 1), y * 255 / (world.height() - 1), 0));
    EXPECT_EQ(maps::PrepareWorld(world).size(), world.size());
    // Any input size comes back at the world size.
    EXPECT_EQ(maps::PrepareWorld(QImage(100, 50, QImage::Format_RGB32)).size(), world.size());

    const QImage s = maps::Section(world, 10, 50);
    ASSERT_EQ(s.size(), QSize(maps::kWidth, maps::kHeight));
    // Longitude 10 is column 190 / 360 × 2048 and latitude 50 is row 40 / 180 × 1024. Subtracting
    // the half-size, 180 and 120, gives the section's top-left corner, with the position at its
    // centre.
    EXPECT_EQ(s.pixel(0, 0), world.pixel(int(190.0 / 360 * 2048) - 180, int(40.0 / 180 * 1024) - 120));
    EXPECT_NEAR(maps::MarkInSection(world, 10, 50).x(), 180, 1);
    EXPECT_NEAR(maps::MarkInSection(world, 10, 50).y(), 120, 1);
    // The centre is marked red.
    EXPECT_GT(qRed(s.pixel(180, 120)), 200);
    EXPECT_LT(qGreen(s.pixel(180, 120)), 60);

    // At 179.9 east the right half of the picture continues at 180 west.
    const QImage d = maps::Section(world, 179.9, 0);
    // At 179.9 east the section runs past the right edge and continues from the left side of the
    // world map.
    EXPECT_EQ(d.pixel(maps::kWidth - 1, 0), world.pixel(maps::kWidth / 2 - 2, 512 - 120));
    // Near the pole the picture stays inside the map, the mark inside the picture.
    EXPECT_EQ(maps::Section(world, 0, 89).pixel(0, 0), world.pixel(1024 - 180, 0));
    // At the south pole the mark sits 10 pixels above the bottom edge.
    EXPECT_NEAR(maps::MarkInSection(world, 0, -90).y(), maps::kHeight - 10, 0.01);
}

TEST(EntityMaps, GifReadsBackWithItsColours) {
    QImage img(50, 20, QImage::Format_RGB32);
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 20; ++y) img.setPixel(x, y, x < 25 ? qRgb(0, 40, 160) : qRgb(30, 120, 40));
    QString why;
    const QByteArray gif = maps::EncodeGif(img, &why);
    ASSERT_FALSE(gif.isEmpty()) << why.toStdString();
    EXPECT_TRUE(gif.startsWith("GIF8"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(gif, "GIF"));
    EXPECT_EQ(back.size(), img.size());
    for (QPoint p : {QPoint(3, 3), QPoint(45, 15)}) {
        const QRgb a = img.pixel(p), b = back.pixel(p);
        // The colours may shift after encoding, but the summed channel difference stays at most
        // 24.
        EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 24);
    }
    // An empty image gives no bytes.
    EXPECT_TRUE(maps::EncodeGif(QImage(), &why).isEmpty());
}

TEST(EntityMaps, EveryEntityOfTheShippedDataHasItsPicture) {
    const QString bin = QStringLiteral(KIVO_BIN_DIR "/");
    const QStringList lines = platform::FromAnsi(testutil::ReadFile(bin + "DXCC.csv")).split("\r\n");
    int seen = 0;
    // Starts after the header; the empty piece after the final CR LF is skipped below.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (lines[n].isEmpty()) continue;
        const QStringList f = dxcc::SplitFields(lines[n]);
        SCOPED_TRACE(f[17].toStdString());
        QImage pic;
        // Field 17, the main prefix, names the picture file; every entity must have one that loads
        // at the section size.
        ASSERT_TRUE(pic.load(bin + "Maps/" + DxccMapFileName(f[17])));
        EXPECT_EQ(pic.size(), QSize(maps::kWidth, maps::kHeight));
        ++seen;
    }
    EXPECT_GT(seen, 300);
    EXPECT_TRUE(QFile::exists(bin + "Maps/NOTICE.txt"));
    // Germany: land around the mark, the mark itself red.
    QImage dl(bin + "Maps/dl.gif");
    // Seven pixels right of centre is still the red mark; 30 pixels below it, land shows more
    // green than blue.
    EXPECT_GT(qRed(dl.pixel(180 + 7, 120)), 180);
    EXPECT_GT(qGreen(dl.pixel(180, 120 + 30)), qBlue(dl.pixel(180, 120 + 30)));
}

}  // namespace
