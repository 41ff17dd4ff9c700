// The QSL viewer on real widgets: its menu only for several pictures, its caption, Back, Next,
// a click on the picture, and a picture that does not load.
#include "app/windows/QslInShow.h"

#include "support/testjpeg.h"
#include "support/testutil.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder, a recorder of message boxes and a viewer; the viewer is
// declared last, so it is destroyed before the recorder and the folder it may still use.
class QslViewer : public ::testing::Test {
protected:
    // Writes a real JPEG of the given size into the test folder and returns its full path, so a
    // test can check the shown size against w and h.
    QString Picture(const QString& name, int w, int h) {
        testutil::WriteJpeg(dir.file(name), w, h);
        return dir.file(name);
    }
    // FileList must be set before show(), because showing is what loads the first picture and
    // resets Index to 0.
    void Open(const QStringList& files) {
        viewer.FileList = files;
        viewer.show();
    }
    QSize Shown() const { return viewer.Image->pixmap().size(); }
    // The point (5, 5) lies inside the smallest picture used here, so the click always lands on
    // the image label.
    void ClickPicture() { QTest::mouseClick(viewer.Image, Qt::LeftButton, {}, QPoint(5, 5)); }

    testutil::TempAppDir dir;
    testutil::DialogRecorder boxes;
    TQslInShowForm viewer;
};

TEST_F(QslViewer, OnePictureHasNoMenuTheCaptionQslAndAClickCloses) {
    Open({Picture("qq0abc.jpg", 120, 80)});
    EXPECT_FALSE(viewer.MainMenu->isVisible());
    EXPECT_EQ(viewer.windowTitle(), "QSL");
    // With one picture there is no menu row, so the window and the image both take exactly the
    // picture's 120 x 80.
    EXPECT_EQ(viewer.size(), QSize(120, 80)) << "the window is the picture's size";
    EXPECT_EQ(viewer.Image->geometry(), QRect(0, 0, 120, 80));
    EXPECT_EQ(viewer.Image->cursor().shape(), Qt::PointingHandCursor);
    ClickPicture();
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(QslViewer, TwoPicturesGoRoundWithNextAndBackAndAClickOnTheLastCloses) {
    Open({Picture("qq0abc.jpg", 100, 50), Picture("qq0abc_2.jpg", 60, 40)});
    ASSERT_TRUE(viewer.MainMenu->isVisible());
    // With a menu, the image's y is the menu height, so the window is the first picture's 100 x 50
    // plus that height.
    const int menu = viewer.Image->y();
    EXPECT_GT(menu, 0) << "the picture sits below the menu";
    EXPECT_EQ(viewer.size(), QSize(100, 50 + menu));
    EXPECT_EQ(viewer.Index, 0);

    viewer.NextMenu->trigger();
    EXPECT_EQ(viewer.Index, 1);
    EXPECT_EQ(Shown(), QSize(60, 40));
    EXPECT_EQ(viewer.windowTitle(), "QSL \"2\"");
    viewer.NextMenu->trigger();
    EXPECT_EQ(viewer.Index, 0) << "Next on the last shows the first";
    EXPECT_EQ(viewer.windowTitle(), "QSL");
    viewer.BackMenu->trigger();
    EXPECT_EQ(viewer.Index, 1) << "Back on the first shows the last";

    // Back from index 1 goes to 0, so the first click moves on to the last picture and only the
    // second click closes.
    viewer.BackMenu->trigger();
    ClickPicture();
    EXPECT_EQ(viewer.Index, 1) << "a click before the last goes on";
    EXPECT_TRUE(viewer.isVisible());
    ClickPicture();
    EXPECT_FALSE(viewer.isVisible());

    Open({Picture("qq0abc.jpg", 100, 50), Picture("qq0abc_2.jpg", 60, 40)});
    EXPECT_EQ(viewer.Index, 0) << "every showing starts at the first";
    viewer.CloseMenu->trigger();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(boxes.seen.size(), 0u);
}

TEST_F(QslViewer, APictureThatDoesNotLoadIsReportedAndThePreviousOneStays) {
    // A file with text instead of JPEG data makes Next fail, which must raise exactly one error
    // box naming that file's path.
    dir.write("qq0abc_1.jpg", "kein JPEG");
    Open({Picture("qq0abc.jpg", 100, 50), dir.file("qq0abc_1.jpg")});
    viewer.NextMenu->trigger();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(boxes.seen[0].text.contains(dir.file("qq0abc_1.jpg"))) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(Shown(), QSize(100, 50));
    EXPECT_EQ(viewer.windowTitle(), "QSL");
    EXPECT_TRUE(viewer.isVisible());
}

TEST_F(QslViewer, AnEmptyListDoesNotOpenTheViewer) {
    // ShowModal with an empty list returns without showing, so the test cannot block on a modal
    // loop.
    viewer.FileList.clear();
    viewer.ShowModal();  // returns at once
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(QslViewer, MenuItemsCarryTheirNamesAndGermanCaptions) {
    const QList<QAction*> items = viewer.MainMenu->actions();
    // The menu holds exactly three actions in the order Back, Next, Close, and the tests reach
    // them by this order and by object name.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->objectName(), "BackMenu");
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Zur\u00fcck"));
    EXPECT_EQ(items[1]->objectName(), "NextMenu");
    EXPECT_EQ(items[2]->text(), QString::fromUtf8("Schlie\u00dfen"));
}

}  // namespace
