// The world map on real widgets: clicks on the map and the markers, the four linked forms of a
// position with their key filters and focus rules, the hemisphere buttons, the overlays,
// blinking, the HamCap hook, and the pictures the build ships.
#include "app/windows/Map.h"

#include "app/language/UiText.h"
#include "app/reference/Maidenhead.h"
#include "mapmaker.h"
#include "platform/exceptions.h"
#include "worldmap.h"
#include "platform/inifile.h"
#include "support/testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using worldmap::Decimal4;

namespace {

// Tests the world map window on shown widgets, and separately the shipped map pictures and their
// data. Gif builds a single-colour GIF with the map encoder. The fixture uses it to write a 600 by
// 300 welt.gif into a temporary app directory before building the form, because the form loads
// that file while it is constructed; then it hands the form an in-memory ini. Window tests set a
// position by a click, typing, setText or SetPosition, then read back the linked fields, marker
// places and recorded message boxes.
QByteArray Gif(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return maps::EncodeGif(img);
}

class MapWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // All UI texts are cleared and only entries 90 to 93 are set. These are the N, S, O and W
        // captions the hemisphere checks expect.
        for (QString& t : language::MutableUiText()) t.clear();
        language::MutableUiText()[90] = "N";
        language::MutableUiText()[91] = "S";
        language::MutableUiText()[92] = "O";
        language::MutableUiText()[93] = "W";
        dir.write("welt.gif", Gif(600, 300, QColor(0, 0, 128)));
        // The ini stays empty unless a test writes the own locator into it before Show.
        ini = std::make_unique<platform::TMemIniFile>(dir.file("Kivo.ini"));
        form = std::make_unique<TMapForm>();
        form->Ini = ini.get();
    }
    void TearDown() override {
        // The form is destroyed before the shared texts are cleared for the next test.
        form.reset();
        for (QString& t : language::MutableUiText()) t.clear();
    }
    void Show() {
        form->show();
        form->activateWindow();
        // The window must be active for the focus checks that follow typing and button clicks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Focus in a field and its whole text replaced by typing.
    void Type(QLineEdit* e, const QString& keys) {
        e->setFocus();
        e->selectAll();
        // Backspace over the selection empties the field, so each following key passes through the
        // field's key filter on its own.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, keys);
    }
    // p is in the coordinates of the clicked widget, whether that is the map picture, an overlay
    // or a marker.
    void ClickMap(QWidget* picture, QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(picture, b, {}, p); }
    // The list is in this order: the decimal value, degrees with decimal minutes, degrees with
    // whole minutes and seconds, then the hemisphere caption.
    QStringList Forms(bool longitude) const {
        TMapForm& f = *form;
        if (longitude)
            return {f.LangMemo->text(), f.LangGrad1Memo->text(), f.LangMin1Memo->text(), f.LangGrad2Memo->text(),
                    f.LangMin2Memo->text(), f.LangSekMemo->text(), f.VorzLangBtn->text()};
        return {f.BreitMemo->text(), f.BreitGrad1Memo->text(), f.BreitMin1Memo->text(), f.BreitGrad2Memo->text(),
                f.BreitMin2Memo->text(), f.BreitSekMemo->text(), f.VorzBreitBtn->text()};
    }

    testutil::TempAppDir dir;
    // Records each message box with its kind and text, so tests can count and read them.
    testutil::DialogRecorder boxes;
    std::unique_ptr<platform::TMemIniFile> ini;
    std::unique_ptr<TMapForm> form;
};

TEST_F(MapWindow, TheWindowAndItsPicture) {
    EXPECT_EQ(form->size(), QSize(616, 474));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a single border: not resizable";
    EXPECT_EQ(form->windowTitle(), "Weltkarte");
    // The map picture sits at (8,16) and is 600 by 300. All pixel arithmetic below uses these
    // offsets.
    EXPECT_EQ(form->WeltImage->geometry(), QRect(8, 16, 600, 300));
    EXPECT_FALSE(form->WeltImage->pixmap().isNull());
    // The resting place at y 342 lies below the map, which ends at y 316.
    EXPECT_EQ(form->PositionShape->geometry(), QRect(544, 342, 5, 5)) << "its resting place";
    EXPECT_EQ(form->PositionShape->Brush(), QColor(Qt::red));
    EXPECT_EQ(form->HomeShape->Brush(), QColor(Qt::yellow));
    EXPECT_EQ(form->BlinkenTimer->interval(), 250);
    EXPECT_FALSE(form->BlinkenTimer->isActive());
    EXPECT_TRUE(boxes.seen.empty()) << boxes.texts().join("|").toStdString();
}

TEST_F(MapWindow, AMissingMapGivesTheFileErrorAndAnEmptyPicture) {
    QFile::remove(dir.file("welt.gif"));
    boxes.clear();
    // The constructor itself loads welt.gif, so building a second form after removing the file
    // gives exactly one error box.
    TMapForm other;
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(boxes.seen[0].text.contains("welt.gif")) << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(other.WeltImage->pixmap().isNull());
}

TEST_F(MapWindow, TheCentreClickGivesZeroEverywhereAndJJ00AA) {
    Show();
    // x 300 of 600 gives 300/600*360-180 = 0, and y 150 of 300 gives 90-150/300*180 = 0.
    ClickMap(form->WeltImage, QPoint(300, 150));
    EXPECT_EQ(Forms(true), (QStringList{"0,0000", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(Forms(false), (QStringList{"0,0000", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(form->LocMemo->text(), "JJ00AA");
    EXPECT_TRUE(form->LangMemo->hasFocus());
    // The marker's centre pixel is the clicked one: 305.5 and 163.5 go to the even neighbour.
    EXPECT_EQ(form->PositionShape->pos(), QPoint(306, 164));
    QString bearing, distance;
    // With no own locator in the ini, the expected bearing and distance are those from II00AA to
    // the position.
    LocatToBearingDistance("II00AA", 0, 0, bearing, distance);
    EXPECT_EQ(form->BearingLabel->text(), bearing);
    EXPECT_EQ(form->DistanceLabel->text(), distance);

    ClickMap(form->WeltImage, QPoint(1, 1), Qt::RightButton);
    EXPECT_EQ(form->LangMemo->text(), "0,0000") << "only the left button places the position";
    // (1,1) gives 1/600*360-180 = -179.4 and 90-1/300*180 = 89.4, shown with four decimals and a
    // comma.
    ClickMap(form->WeltImage, QPoint(1, 1));
    EXPECT_EQ(form->LangMemo->text(), "-179,4000");
    EXPECT_EQ(form->BreitMemo->text(), "89,4000");
}

TEST_F(MapWindow, DecimalValuesFillTheOtherForms) {
    struct Case { const char* decimal; QStringList lang; QStringList breit; };
    const Case cases[] = {
        {"7,5", {"7,5", "7", "30", "7", "30", "0", "O"}, {"7,5", "7", "30", "7", "30", "0", "N"}},
        {"-7,5", {"-7,5", "-7", "30", "-7", "30", "0", "W"}, {"-7,5", "-7", "30", "-7", "30", "0", "S"}},
        {"7,5125", {"7,5125", "7", "30,75", "7", "30", "45", "O"}, {"7,5125", "7", "30,75", "7", "30", "45", "N"}},
        // The minutes without the noise of the binary fraction (2,19000000000023).
        {"77,0365", {"77,0365", "77", "2,19", "77", "2", "11", "O"}, {"77,0365", "77", "2,19", "77", "2", "11", "N"}},
        // Below one degree the degrees keep the sign, so the forms still read west and south.
        {"-0,5", {"-0,5", "-0", "30", "-0", "30", "0", "W"}, {"-0,5", "-0", "30", "-0", "30", "0", "S"}},
    };
    // setText on either decimal field fills its other forms at once. Example: 7,5125 gives
    // 0,5125*60 = 30,75 minutes, or 30 minutes and 45 seconds. 77,0365 gives 2,19 minutes and 11
    // seconds, because 11,4 seconds show as 11.
    for (const Case& c : cases) {
        form->LangMemo->setText(c.decimal);
        form->BreitMemo->setText(c.decimal);
        EXPECT_EQ(Forms(true), c.lang) << c.decimal;
        EXPECT_EQ(Forms(false), c.breit) << c.decimal;
    }
    form->LangMemo->setText("7,5");
    // A value that does not parse clears only the hemisphere caption, leaving the other forms from
    // 7,5.
    form->LangMemo->setText("abc");
    EXPECT_EQ(form->VorzLangBtn->text(), "") << "a value that does not read clears the hemisphere";
    EXPECT_EQ(form->LangGrad1Memo->text(), "7") << "and changes nothing else";
    // Twenty digits exceed every integer, so the value counts as no position.
    form->LangMemo->setText("99999999999999999999");
    EXPECT_EQ(form->VorzLangBtn->text(), "") << "a value beyond every whole number is no position";
    EXPECT_EQ(form->LangGrad1Memo->text(), "7");
}

TEST_F(MapWindow, TypedMinutesAndSecondsSetTheDecimalAndStayAsTyped) {
    Show();
    form->SetPosition(7, 0);
    Type(form->LangMin1Memo, "30");
    // 7 degrees and 30 minutes give 7 + 30/60 = 7,5.
    EXPECT_EQ(form->LangMemo->text(), "7,5000");
    EXPECT_EQ(form->LangMin1Memo->text(), "30");
    EXPECT_EQ(form->LangGrad2Memo->text(), "7");
    EXPECT_EQ(form->LangMin2Memo->text(), "30");

    Type(form->LangSekMemo, "36");
    // 36 seconds add 36/3600 = 0,01, which gives 7,51. The decimal minutes become 30 + 36/60 =
    // 30,6.
    EXPECT_EQ(form->LangMemo->text(), "7,5100");
    EXPECT_EQ(form->LangSekMemo->text(), "36");
    EXPECT_EQ(form->LangMin1Memo->text(), "30,6") << "the other form follows";
    form->LangSekMemo->setText("99999999999");  // pasted: beyond an integer
    EXPECT_EQ(form->LangMemo->text(), "7,5100") << "seconds beyond an integer are ignored";

    // A west value keeps its side when its minutes are typed, also below one degree.
    form->SetPosition(-0.25, -7.5);
    // At -0,25 the degrees field reads -0, and that sign is kept, so 30 typed minutes give -0,5.
    // Likewise -7 with 15 minutes gives -7,25.
    Type(form->LangMin1Memo, "30");
    EXPECT_EQ(form->LangMemo->text(), "-0,5000");
    Type(form->BreitMin1Memo, "15");
    EXPECT_EQ(form->BreitMemo->text(), "-7,2500");
    EXPECT_EQ(form->VorzBreitBtn->text(), "S");
}

TEST_F(MapWindow, KeyFiltersOfTheNumberFields) {
    Show();
    // The letter, the minus and the second comma are refused.
    Type(form->LangMemo, "1a2,-3,4");
    EXPECT_EQ(form->LangMemo->text(), "12,34") << "digits and one decimal comma";
    Type(form->LangGrad1Memo, "4,5x");
    EXPECT_EQ(form->LangGrad1Memo->text(), "45") << "degrees: digits only";
    Type(form->BreitMin1Memo, "1,5,");
    EXPECT_EQ(form->BreitMin1Memo->text(), "1,5") << "minutes take a decimal comma";
    Type(form->BreitSekMemo, "5,9");
    EXPECT_EQ(form->BreitSekMemo->text(), "59");
    // Backspace is not filtered.
    QTest::keyClick(form->BreitSekMemo, Qt::Key_Backspace);
    EXPECT_EQ(form->BreitSekMemo->text(), "5");
}

TEST_F(MapWindow, ATypedLocatorIsUpperCaseAtMostSixAndMovesThePosition) {
    Show();
    // Lower case is turned to upper case as it is typed.
    Type(form->LocMemo, "jo62qm");
    EXPECT_EQ(form->LocMemo->text(), "JO62QM");
    EXPECT_EQ(form->LangMemo->text(), Decimal4(LocatToLang("JO62QM")));
    EXPECT_EQ(form->BreitMemo->text(), Decimal4(LocatToBreit("JO62QM")));
    EXPECT_EQ(form->LocMemo->text(), "JO62QM") << "the locator field keeps what was typed";
    // The expected marker place comes from MarkerEdge. Its inputs are the longitude shifted by 180
    // and the distance from the north pole, with 360 or 180 degrees, 600 or 300 pixels, the offset
    // 8 or 16, and 5.
    EXPECT_EQ(form->PositionShape->pos(),
              QPoint(worldmap::MarkerEdge(LocatToLang("JO62QM") + 180, 360, 600, 8, 5),
                     worldmap::MarkerEdge(90 - LocatToBreit("JO62QM"), 180, 300, 16, 5)));
    QString bearing, distance;
    LocatToBearingDistance("II00AA", LocatToLang("JO62QM"), LocatToBreit("JO62QM"), bearing, distance);
    EXPECT_EQ(form->BearingLabel->text(), bearing);
    EXPECT_EQ(form->DistanceLabel->text(), distance);

    QTest::keyClick(form->LocMemo, Qt::Key_X);
    EXPECT_EQ(form->LocMemo->text(), "JO62QM") << "a seventh character is refused";
    QTest::keyClick(form->LocMemo, Qt::Key_Backspace);
    EXPECT_EQ(form->LocMemo->text(), "JO62Q");

    boxes.clear();
    // ZZ lies beyond the field letters A to R, so one box names the locator and the position stays
    // at JO62QM.
    Type(form->LocMemo, "zz00aa");
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains("Locator nicht m\u00f6glich (ZZ00AA)")) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(form->LangMemo->text(), Decimal4(LocatToLang("JO62QM"))) << "an invalid locator moves nothing";
}

TEST_F(MapWindow, TheLocatorOfAPositionFollowsTheMapsFormula) {
    struct Case { double lon, lat; const char* loc; };
    // -0,0001 lies just west and south of zero, so it falls in the last square and subsquare of
    // II. 179,99 and 89,99 fall in the last of RR.
    const Case cases[] = {{0, 0, "JJ00AA"}, {13.4, 52.52, "JO62QM"}, {-180, -90, "AA00AA"},
                          {-0.0001, -0.0001, "II99XX"}, {179.99, 89.99, "RR99XX"}};
    for (const Case& c : cases) EXPECT_EQ(worldmap::PositionLocator(c.lon, c.lat), c.loc) << c.lon << " " << c.lat;
}

TEST_F(MapWindow, HemisphereButtons) {
    Show();
    // At 0,0 the hemisphere caption is empty, and clicking an empty caption changes nothing.
    form->SetPosition(0, 0);
    form->VorzLangBtn->click();
    EXPECT_EQ(form->LangMemo->text(), "0,0000") << "an empty caption does nothing";

    form->SetPosition(7.5, 45);
    EXPECT_EQ(form->VorzLangBtn->text(), "O");
    form->VorzLangBtn->setFocus();
    // A click flips the sign and the caption, then puts focus in the decimal field with the cursor
    // at its end.
    form->VorzLangBtn->click();
    EXPECT_EQ(form->LangMemo->text(), "-7,5000");
    EXPECT_EQ(form->VorzLangBtn->text(), "W");
    EXPECT_TRUE(form->LangMemo->hasFocus());
    EXPECT_EQ(form->LangMemo->cursorPosition(), form->LangMemo->text().size());
    form->VorzBreitBtn->click();
    EXPECT_EQ(form->BreitMemo->text(), "-45,0000");
    EXPECT_EQ(form->VorzBreitBtn->text(), "S");
    EXPECT_TRUE(form->BreitMemo->hasFocus());
}

TEST_F(MapWindow, AClickOnAMarkerPlacesThePositionUnderIt) {
    // The own locator is read from the Allgemein section when the window is shown.
    ini->WriteString("Allgemein", "EigenerLocator", "JJ00AA");
    Show();
    form->SetPosition(7.5, 0);
    ASSERT_EQ(form->PositionShape->pos(), QPoint(318, 164));
    // A click at (4,1) inside the marker is map pixel 318+4-8 = 314 and 164+1-16 = 149. That gives
    // 314/600*360-180 = 8,4 and 90-149/300*180 = 0,6.
    ClickMap(form->PositionShape, QPoint(4, 1));
    EXPECT_EQ(form->LangMemo->text(), Decimal4(314 / 600.0 * 360 - 180));
    EXPECT_EQ(form->BreitMemo->text(), Decimal4(90 - 149 / 300.0 * 180));

    // The home marker sits on the own locator and takes clicks the same way.
    const QPoint home = form->HomeShape->pos();
    EXPECT_EQ(home, QPoint(worldmap::MarkerEdge(LocatToLang("JJ00AA") + 180, 360, 600, 8, 5),
                           worldmap::MarkerEdge(90 - LocatToBreit("JJ00AA"), 180, 300, 16, 5)));
    // The home marker follows the same rule: its corner plus the click point minus the map offset
    // of 8.
    ClickMap(form->HomeShape, QPoint(2, 2));
    EXPECT_EQ(form->LangMemo->text(), Decimal4((home.x() + 2 - 8) / 600.0 * 360 - 180));
}

TEST_F(MapWindow, ABadOwnLocatorShowsItsMessage) {
    // XX is refused as the own locator. The message comes on Show and again with each new
    // position, and the bearing stays empty.
    ini->WriteString("Allgemein", "EigenerLocator", "XX");
    Show();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains("Locator nicht m\u00f6glich (XX)")) << boxes.seen[0].text.toStdString();
    boxes.clear();
    form->SetPosition(1, 1);
    EXPECT_FALSE(boxes.seen.empty()) << "setting a position tells it too";
    EXPECT_EQ(form->BearingLabel->text(), "");
}

TEST_F(MapWindow, OverlaysLoadWhenTickedAndEmptyWhenCleared) {
    dir.write("cq-zonen.gif", Gif(600, 300, Qt::red));
    Show();
    // Ticking loads cq-zonen.gif from the app directory and lays it exactly over the map.
    form->CqZonenChkBox->setChecked(true);
    EXPECT_TRUE(form->CqZonenImage->isVisible());
    EXPECT_EQ(form->CqZonenImage->geometry(), QRect(8, 16, 600, 300));
    // The overlay takes the click for the map, and the markers stay above it.
    ClickMap(form->CqZonenImage, QPoint(300, 150));
    EXPECT_EQ(form->LocMemo->text(), "JJ00AA");
    // widgetAt shows that the position marker is still the top widget at its own pixel.
    EXPECT_EQ(QApplication::widgetAt(form->PositionShape->mapToGlobal(QPoint(2, 2))), form->PositionShape);
    form->CqZonenChkBox->setChecked(false);
    EXPECT_FALSE(form->CqZonenImage->isVisible());
    // Clearing the box drops the picture as well as hiding it.
    EXPECT_TRUE(form->CqZonenImage->pixmap().isNull());
    EXPECT_TRUE(boxes.seen.empty());

    // itu-zonen.gif was never written, so ticking gives one file error and an empty picture.
    form->ItuZonenChkBox->setChecked(true);
    ASSERT_EQ(boxes.seen.size(), 1u) << "a missing overlay gives the file error";
    EXPECT_TRUE(boxes.seen[0].text.contains("itu-zonen.gif"));
    EXPECT_TRUE(form->ItuZonenImage->pixmap().isNull());
}

TEST_F(MapWindow, BlinkingSwapsTheColoursAndStopsOnTheRestingColours) {
    // Ticking starts the 250 ms timer, and the test calls the tick slot directly instead of
    // waiting.
    form->BlinkenChkBox->setChecked(true);
    EXPECT_TRUE(form->BlinkenTimer->isActive());
    // Each tick swaps both markers between black and their resting colours, red and yellow.
    form->BlinkenTimerTimer();
    EXPECT_EQ(form->PositionShape->Brush(), QColor(Qt::black));
    EXPECT_EQ(form->HomeShape->Brush(), QColor(Qt::black));
    form->BlinkenTimerTimer();
    EXPECT_EQ(form->PositionShape->Brush(), QColor(Qt::red));
    EXPECT_EQ(form->HomeShape->Brush(), QColor(Qt::yellow));
    // A third tick leaves both black, so switching off must restore the resting colours, not only
    // stop the timer.
    form->BlinkenTimerTimer();
    form->BlinkenChkBox->setChecked(false);
    EXPECT_FALSE(form->BlinkenTimer->isActive());
    EXPECT_EQ(form->PositionShape->Brush(), QColor(Qt::red));
    EXPECT_EQ(form->HomeShape->Brush(), QColor(Qt::yellow));
}

TEST_F(MapWindow, TheHamCapButtonHandsOnTheFieldTexts) {
    // With no HamCapRequest set, the click must do nothing.
    form->HamCapBtn->click();  // no hook: nothing
    QStringList got;
    // The hook gets the raw field texts, latitude first, even when a text like x does not parse.
    form->HamCapRequest = [&](const QString& breit, const QString& lang) { got << breit << lang; };
    form->LangMemo->setText("13,4");
    form->BreitMemo->setText("x");
    form->HamCapBtn->click();
    EXPECT_EQ(got, (QStringList{"x", "13,4"}));
}

TEST(MapPictures, TheBuildShipsTheMapAndItsOverlaysAtTheMapsSize) {
    for (const char* name : {"welt.gif", "kontinente.gif", "itu-regionen.gif", "cq-zonen.gif", "itu-zonen.gif"}) {
        // The pictures are read from the build's binary directory, not from the temporary one.
        QImageReader reader(QStringLiteral(KIVO_BIN_DIR "/") + name);
        EXPECT_EQ(reader.format(), "gif") << name;
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << name << ": " << reader.errorString().toStdString();
        EXPECT_EQ(img.size(), QSize(worldmap::kMapWidth, worldmap::kMapHeight)) << name;
        // welt.gif is the opaque base map, so only the overlays are checked for transparency.
        if (std::string(name) == "welt.gif") continue;
        // An overlay lets the map show through most of it.
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        int clear = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) clear += qAlpha(argb.pixel(x, y)) == 0;
        // More than half the pixels must be fully transparent, but not all of them, so each
        // overlay draws something.
        EXPECT_GT(clear, argb.width() * argb.height() / 2) << name;
        EXPECT_LT(clear, argb.width() * argb.height()) << name << " draws something";
    }
}

TEST(MapPictures, TheBoundaryDataReadsItsStatementsAndNamesTheBadLine) {
    // Comment lines, blank lines and trailing # comments are skipped. line and arc each give a
    // boundary; the arc is marked greatCircle and keeps its three points.
    const worldmap_data::MapData d = worldmap_data::ParseMapData(
        "# comment\n\nline -10 90 -10 72\narc -10 72 -50 40 -20 -10  # B\nlabel 1 20 5\npoint cq K 3 -121.5 46\n");
    ASSERT_EQ(d.boundaries.size(), 2u);
    EXPECT_FALSE(d.boundaries[0].greatCircle);
    EXPECT_TRUE(d.boundaries[1].greatCircle);
    EXPECT_EQ(d.boundaries[1].points.size(), 3u);
    ASSERT_EQ(d.labels.size(), 1u);
    EXPECT_EQ(d.labels[0].text, "1");
    ASSERT_EQ(d.points.size(), 1u);
    EXPECT_EQ(d.points[0].prefix, "K");
    EXPECT_DOUBLE_EQ(d.points[0].at.lon, -121.5);

    // Each statement is wrong in one way: too few numbers, an odd count, longitude 400, latitude
    // 91, a non-number, a short label, an unknown point kind, a short point, an unknown word, or
    // nan.
    for (const char* bad : {"line 0 0", "arc 0 0 1 1 2", "line 0 0 400 0", "line 0 0 1 91", "line 0 0 x 1", "label X 0",
                            "point zz K 3 0 0", "point cq K 3 0", "circle 0 0 1 1", "line 0 0 nan 1"}) {
        try {
            worldmap_data::ParseMapData(QByteArray("# first\n") + bad + "\n");
            ADD_FAILURE() << bad << " was read";
        } catch (const platform::EConvertError& e) {
            EXPECT_TRUE(e.Message().startsWith("Zeile 2")) << bad << ": " << e.Message().toStdString();
        }
    }
}

TEST(MapPictures, LinesFollowMeridiansAndGoTheShortWayOverTheDateLine) {
    // The data is a meridian at 0 from 60 to -60 and an arc from 170 to -170 along 10 north.
    const QImage img = worldmap_data::LineOverlay(worldmap_data::ParseMapData("line 0 60 0 -60\narc 170 10 -170 10\n"),
                                                  Qt::red);
    auto drawn = [&](int x, int y) { return qAlpha(img.pixel(x, y)) != 0; };
    // Longitude 0 maps to column 300 of 600, and the line is one pixel wide.
    EXPECT_TRUE(drawn(300, 100) && drawn(300, 200)) << "the meridian of Greenwich is the middle column";
    EXPECT_FALSE(drawn(299, 150) || drawn(301, 150));
    const int y = 133;  // 10 N
    // Near the date line, the arc must reach x 590 and x 10 within one row of 10 north, since 80
    // of 180 degrees is row 133,3 of 300.
    EXPECT_TRUE(drawn(590, y - 1) || drawn(590, y) || drawn(590, y + 1));
    EXPECT_TRUE(drawn(10, y - 1) || drawn(10, y) || drawn(10, y + 1));
    // No pixel on that row from x 50 to 550 may be drawn; one would mean the arc crossed the map
    // the long way.
    for (int x = 50; x < 560; x += 20) EXPECT_FALSE(drawn(x, y)) << x << ": the arc went round the long way";
}

TEST(MapPictures, TheOverlayGifKeepsTransparencyAndExactColours) {
    // Two coloured pixels sit on a transparent background. The GIF round trip must keep both
    // colours exactly and every other pixel transparent.
    QImage img(4, 2, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(1, 0, qRgb(255, 255, 0));
    img.setPixel(3, 1, qRgb(0, 255, 255));
    QString why;
    // why receives the reason when encoding fails, and it is printed if the result is empty.
    QByteArray gif = maps::EncodeTransparentGif(img, &why);
    ASSERT_FALSE(gif.isEmpty()) << why.toStdString();
    const QImage back = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), QSize(4, 2));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(back.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(back.pixel(3, 1), qRgb(0, 255, 255));
    EXPECT_EQ(qAlpha(back.pixel(2, 1)), 0);
}

}  // namespace
