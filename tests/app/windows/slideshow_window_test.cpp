// The slide show on real widgets: filling the lists from the QSL folder, the card, its labels
// and its place on the screen, the numbering round, the keys that end the show and those that
// do not, and a card that cannot be shown.
#include "app/windows/QslPictures.h"
#include "app/windows/QslPresentation.h"

#include "app/reference/DxccAccess.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "support/eventually.h"
#include "support/testjpeg.h"
#include "support/testutil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QByteArray Crlf(const QStringList& lines) { return platform::ToAnsi(lines.join("\r\n") + "\r\n"); }

QString CsvLine(int n, const QString& entity, const QString& prefix) {
    return QString("%1;%2;EU;1;CQ 14;0;0;A;B;C;D;1;1;01:00;02:00;x;y;%3").arg(n).arg(entity, prefix);
}

class SlideShow : public ::testing::Test {
protected:
    void SetUp() override {
        dxcc::ResetCache();
        dir.write("DXCC.ini", Crlf({"[DXCC]", "EA8=1", "DL=2"}));
        dir.write("DXCC.csv", Crlf({"Nr;Entity", CsvLine(1, "Kanarische Inseln", "EA8"), CsvLine(2, "Deutschland", "DL")}));
    }
    void TearDown() override {
        if (form.isVisible()) form.close();
        dxcc::ResetCache();
    }
    QString Card(const QString& name, int w, int h) {
        testutil::WriteJpeg(folder() + name, w, h);
        return folder() + name;
    }
    QString folder() const { return dir.path() + "karten/"; }
    // The card decodes away from the window and shows once the event loop takes its result.
    void Shown() { ASSERT_EVENTUALLY(!form.Loading(), 10000); }
    void Start() {
        form.FillLists("DL0XYZ", folder());
        form.show();
        Shown();
    }
    void Next() {
        form.TimerTimer();
        Shown();
    }

    testutil::TempAppDir dir;
    testutil::DialogRecorder boxes;
    TQslPresentationForm form;
};

TEST_F(SlideShow, FillsItsListsFromTheFolderWithTheOwnCallAndTheEntities) {
    Card("ea8-qq0abc_2.jpg", 40, 30);
    Card("dl1abc.jpg", 40, 30);
    Card("zz9zz.jpg", 40, 30);
    testutil::WriteFile(folder() + "notiz.txt", "x");
    form.FillLists("DL0XYZ", folder());
    EXPECT_EQ(form.CallLabel->text(), "DL0XYZ");
    EXPECT_EQ(form.Files, (QStringList{folder() + "dl1abc.jpg", folder() + "ea8-qq0abc_2.jpg", folder() + "zz9zz.jpg"}));
    EXPECT_EQ(form.Countries, (QStringList{"Deutschland", "Kanarische Inseln", ""}));
}

TEST_F(SlideShow, ShowsTheFirstCardAtOnceWithItsLabelsAndPlace) {
    Card("ea8-qq0abc_2.jpg", 300, 200);
    Start();
    EXPECT_EQ(form.Index, 0);
    EXPECT_EQ(form.NumberLabel->text(), "1");
    EXPECT_EQ(form.DxccLabel->text(), "Kanarische Inseln");
    EXPECT_EQ(form.InfoLabel->text(), "EA8/QQ0ABC:  2");
    const QSize screen = form.screen()->geometry().size();
    const TCardLayout card = QslCardLayout(screen.width(), screen.height(), 145, 52, form.InfoLabel->height(), 300, 200);
    EXPECT_EQ(form.Image->geometry(), QRect(card.left, card.top, card.width, card.height));
    EXPECT_EQ(form.InfoLabel->y(), card.top + card.height + 10);
    EXPECT_NEAR(form.InfoLabel->x() + form.InfoLabel->width() / 2.0, screen.width() / 2.0, 1.0) << "centred";
    EXPECT_TRUE(form.Timer->isActive());
    EXPECT_EQ(form.Timer->interval(), 5000);
    EXPECT_EQ(form.cursor().shape(), Qt::BlankCursor) << "the mouse pointer is hidden over the show";
    EXPECT_EQ(form.Image->cursor().shape(), Qt::BlankCursor) << "and over its card";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "not for the whole program";
    form.close();
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor) << "and back after the show";
    EXPECT_FALSE(form.Timer->isActive());
}

TEST_F(SlideShow, TenCardsAreNumberedOneToTenAndThenOneAgain) {
    for (int i = 0; i < 10; ++i) Card(QString("dl%1abc.jpg").arg(i), 20, 10);
    Start();
    QStringList numbers{form.NumberLabel->text()};
    for (int i = 0; i < 10; ++i) {
        Next();
        numbers << form.NumberLabel->text();
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1"}));
    EXPECT_EQ(form.InfoLabel->text(), "DL0ABC");
}

TEST_F(SlideShow, OnlyAKeyThatTypesACharacterEndsTheShow) {
    Card("dl1abc.jpg", 20, 10);
    Start();
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Left, Qt::Key_F5, Qt::Key_PageDown}) {
        QTest::keyClick(&form, key);
        EXPECT_TRUE(form.isVisible()) << key;
    }
    QTest::mouseMove(&form, QPoint(200, 200));
    QTest::mouseMove(&form, QPoint(10, 300));
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(form.isVisible()) << "the mouse does not end it";

    struct Typed { Qt::Key key; char text; };
    for (Typed t : {Typed{Qt::Key_Space, ' '}, Typed{Qt::Key_A, 'a'}, Typed{Qt::Key_7, '7'}, Typed{Qt::Key_Return, '\r'},
                    Typed{Qt::Key_Escape, 0}}) {
        Start();
        ASSERT_TRUE(form.isVisible());
        QTest::keyClick(&form, t.key);
        EXPECT_FALSE(form.isVisible()) << t.key;
    }
}

// A card that cannot be shown (not a JPEG, a header claiming 65500 x 65500) takes its turn with
// its name in the card's place, its number and entity; no box is shown and the show goes on.
TEST_F(SlideShow, ACardThatCannotBeShownTakesItsTurnWithItsNameAndNoBox) {
    Card("dl1abc.jpg", 30, 20);
    testutil::WriteFile(folder() + "dl2abc.jpg", "kaputt");
    testutil::WriteFile(folder() + "ea8-qq0big.jpg", testutil::ClaimSize(testutil::EncodeJpeg(testutil::TestPicture(16, 16)), 65500, 65500));
    Card("ea8abc.jpg", 40, 20);
    Start();
    struct Turn { const char* number; const char* name; const char* info; const char* entity; };
    for (Turn t : {Turn{"2", "dl2abc.jpg", "DL2ABC", "Deutschland"}, Turn{"3", "ea8-qq0big.jpg", "EA8/QQ0BIG", "Kanarische Inseln"}}) {
        SCOPED_TRACE(t.name);
        Next();
        EXPECT_TRUE(boxes.seen.empty()) << boxes.texts().join('\n').toStdString();
        EXPECT_EQ(form.NumberLabel->text(), t.number);
        EXPECT_EQ(form.InfoLabel->text(), t.info);
        EXPECT_EQ(form.DxccLabel->text(), t.entity);
        EXPECT_TRUE(form.Image->pixmap().isNull()) << "the card before does not stay";
        EXPECT_EQ(form.Image->text(), t.name) << "the name in the card's place";
        EXPECT_EQ(form.Image->textFormat(), Qt::PlainText);
        const QSize screen = form.screen()->geometry().size();
        EXPECT_TRUE(form.Image->isVisible());
        EXPECT_GE(form.Image->y(), 145);
        EXPECT_LE(form.Image->geometry().bottom(), screen.height() - 52);
        EXPECT_GE(form.Image->width(), form.Image->fontMetrics().horizontalAdvance(t.name)) << "the name is not cut";
        EXPECT_TRUE(form.Timer->isActive()) << "the show goes on";
        EXPECT_EQ(form.Timer->interval(), 5000) << "for its 5 seconds";
    }
    Next();
    EXPECT_EQ(form.NumberLabel->text(), "4");
    EXPECT_EQ(form.Image->pixmap().size(), QSize(40, 20));
    EXPECT_TRUE(form.Image->text().isEmpty());
    EXPECT_EQ(form.DxccLabel->text(), "Kanarische Inseln");
}

// "QSL /s" with a card it could not decode opened a modal box, and the keys went to the box:
// typed keys no longer ended the show. With the real boxes: no window comes over the show, the
// keyboard stays with it, and a typed character ends it.
TEST_F(SlideShow, ACardThatCannotBeShownBringsNoBoxAndATypedKeyStillEndsTheShow) {
    testutil::WriteFile(folder() + "dl1abc.jpg", testutil::ClaimSize(testutil::EncodeJpeg(testutil::TestPicture(16, 16)), 65500, 65500));
    Card("dl2abc.jpg", 30, 20);
    platform::SetDialogHook({});  // the real boxes
    QStringList over;             // windows that came over the show
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != &form) {
            over << modal->metaObject()->className();
            modal->close();
        }
    });
    watch.start(5);
    form.FillLists("DL0XYZ", folder());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Shown();
    QTest::qWait(50);
    EXPECT_TRUE(over.isEmpty()) << over.join(", ").toStdString();
    EXPECT_EQ(form.Image->text(), "dl1abc.jpg");
    ASSERT_EQ(QApplication::activeWindow(), &form) << "the show keeps the keyboard";
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QTest::keyClick(keys, Qt::Key_X, Qt::NoModifier);
    EXPECT_FALSE(form.isVisible()) << "a typed key ends the show";
}

// A card repeating its last scan 1000 times held "QSL /s" for 53 s, deaf to Esc: its decode
// ran in the window's thread. Now the window takes the key while a card decodes, and the
// decode is cancelled (no error box for it, no picture after the show).
TEST_F(SlideShow, EscEndsTheShowAtOnceWhileACardIsDecoding) {
    testutil::WriteFile(folder() + "dl1abc.jpg",
                        testutil::RepeatLastScan(testutil::EncodeJpeg(testutil::TestPicture(2000, 2000), testutil::JpegKind::Progressive), 1000));
    form.FillLists("DL0XYZ", folder());
    form.show();
    ASSERT_TRUE(form.Loading()) << "the window is shown before its card is decoded";
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Loading());
    QTest::qWait(100);
    EXPECT_TRUE(form.Image->pixmap().isNull());
    EXPECT_TRUE(boxes.seen.empty()) << "a cancelled card reports nothing";

    // Shown again and left to decode, the bomb is refused without a box and the show goes on.
    Card("dl2abc.jpg", 30, 20);
    Start();
    EXPECT_TRUE(boxes.seen.empty()) << "the bomb is skipped";
    EXPECT_EQ(form.Image->text(), "dl1abc.jpg");
    Next();
    EXPECT_EQ(form.NumberLabel->text(), "2");
    EXPECT_EQ(form.Image->pixmap().size(), QSize(30, 20));
}

// A card named "<h1>..." became a heading over the show. The file name, the entity from
// DXCC.csv and the own call draw as the texts they are.
TEST_F(SlideShow, MarkupInNamesAndEntitiesDrawsAsPlainText) {
    dir.write("DXCC.ini", Crlf({"[DXCC]", "DL=2"}));
    dir.write("DXCC.csv", Crlf({"Nr;Entity", CsvLine(1, "x", "EA8"), CsvLine(2, "<font size=7 color=red>Deutschland</font>", "DL")}));
    dxcc::ResetCache();
    Card("dl1abc_<h1>1.jpg", 30, 20);
    form.FillLists("<b>DL0XYZ</b>", folder());
    form.show();
    Shown();
    ASSERT_EQ(form.DxccLabel->text(), "<font size=7 color=red>Deutschland</font>");
    for (QLabel* l : form.findChildren<QLabel*>()) {
        const bool markup = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        EXPECT_FALSE(markup) << l->objectName().toStdString() << ": " << l->text().toStdString();
    }
    EXPECT_TRUE(form.InfoLabel->text().contains("<h1>", Qt::CaseInsensitive)) << form.InfoLabel->text().toStdString();
}

TEST_F(SlideShow, TheWindowItsBandsAndTheEmblem) {
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(34, 66, 139));
    EXPECT_EQ(form.TopLabel->palette().color(QPalette::Window), QColor(54, 154, 204));
    EXPECT_EQ(form.TopLabel->height(), 145);
    EXPECT_EQ(form.BottomLabel->height(), 52);
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(180, 126));
    EXPECT_EQ(form.TitleLabel->text(), "QSL-Collection");
    EXPECT_EQ(form.CallLabel->text(), "QQ0ZZZ");
    form.ShowModal();  // no cards: nothing happens
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
