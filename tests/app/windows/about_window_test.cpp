// The about box on real widgets: the scrolling text and its wrap, what pauses and resumes it,
// the lines written at each showing, the side picture, the links and the copy into the text
// window.
#include "app/windows/About.h"
#include "app/windows/Text.h"

#include "app/language/UiText.h"
#include "platform/shell.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace {

// Sets the first UI text entry, which holds the language file name, and diverts shell opening into
// the opened list. TearDown undoes both and nulls the global TextForm, which one test points at a
// local window.
class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        language::MutableUiText()[0] = "deutsch.lng";
        // The hook captures this, and it is cleared in TearDown before the fixture is destroyed.
        platform::SetShellOpenHookForTesting([this](const QString& t) { opened << t; });
    }
    void TearDown() override {
        platform::SetShellOpenHookForTesting({});
        language::MutableUiText()[0].clear();
        TextForm = nullptr;
    }
    // A mouse move as the application delivers it: a control that does not take it passes it
    // on to its parent.
    static void MoveOver(QWidget* w) {
        // A plain move at local 1,1 with no button held, whose global position is mapped from the
        // widget.
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // A document block is one line of the memo's plain text, so n counts lines from 0.
    QString Line(int n) const { return about.Memo->document()->findBlockByNumber(n).text(); }
    // isVisibleTo checks visibility relative to the about box, so it reflects the chosen picture
    // while the box is shown.
    QLabel* ShownPicture() const {
        for (QLabel* image : about.Images)
            if (image->isVisibleTo(&about)) return image;
        return nullptr;
    }
    int VisiblePictures() const {
        int n = 0;
        for (QLabel* image : about.Images) n += image->isVisibleTo(&about);
        return n;
    }

    // The about box is built with the fixture, before SetUp sets the language name; the check on
    // the language line shows the name is written at each showing.
    TAboutForm about;
    QStringList opened;
};

TEST_F(AboutBox, ScrollsTwoPixelsATickAndWrapsBeforeMinus1298) {
    EXPECT_EQ(about.size(), QSize(377, 240));
    EXPECT_EQ(about.VersionLabel->text(), "Version 0.8d");
    EXPECT_FALSE(about.Timer->isActive()) << "the timer runs only while the window is shown";
    about.show();
    EXPECT_TRUE(about.Timer->isActive());
    EXPECT_EQ(about.Timer->interval(), 100);
    EXPECT_EQ(about.Memo->geometry(), QRect(0, 150, 297, 1297));
    std::vector<int> tops;
    // Calls the timer slot directly, so the ticks do not depend on the 100 ms timer. After tick k
    // the top is 150 - 2(k + 1): 148 after the first tick, -1296 after tick 722.
    for (int tick = 0; tick < 726; ++tick) {
        about.TimerTimer();
        tops.push_back(about.Memo->y());
    }
    EXPECT_EQ(tops[0], 148);
    EXPECT_EQ(tops[1], 146);
    EXPECT_EQ(tops[722], -1296);
    EXPECT_EQ(tops[723], 150) << "the tick that would reach -1298 starts again: one pass is 724 ticks";
    EXPECT_EQ(tops[724], 148);
    EXPECT_EQ(std::count(tops.begin(), tops.end(), -1298), 0);

    // Closing stops the scrolling; the next showing goes on from there.
    about.hide();
    EXPECT_FALSE(about.Timer->isActive());
    about.show();
    // The last tick left the top at 146, and the next showing keeps that position rather than
    // starting again at 150.
    EXPECT_EQ(about.Memo->y(), 146);
    EXPECT_TRUE(about.Timer->isActive());
}

TEST_F(AboutBox, TheTextPausesOnlyTheFreeAreaThePanelAndThePictureResume) {
    about.show();
    ASSERT_NE(ShownPicture(), nullptr);
    MoveOver(about.Memo->viewport());
    EXPECT_FALSE(about.Timer->isActive()) << "over the text";
    // Moves over these controls leave the scrolling paused.
    for (QWidget* w : std::initializer_list<QWidget*>{about.Label1, about.VersionLabel, about.Label6, about.Label7,
                                                      about.OKButton, about.IconImage, about.Shape1}) {
        MoveOver(w);
        EXPECT_FALSE(about.Timer->isActive()) << w->objectName().toStdString() << " does not resume";
    }
    // Each resuming widget is tested from a fresh pause, so one resume cannot hide another widget
    // that fails.
    for (QWidget* w : std::initializer_list<QWidget*>{&about, about.Panel1, ShownPicture()}) {
        MoveOver(about.Memo->viewport());
        ASSERT_FALSE(about.Timer->isActive());
        MoveOver(w);
        EXPECT_TRUE(about.Timer->isActive()) << w->objectName().toStdString() << " resumes";
    }
}

TEST_F(AboutBox, EachShowingWritesTheModuleLinesAndTheLanguageInUse) {
    about.show();
    EXPECT_EQ(about.Memo->document()->blockCount(), 95);
    EXPECT_EQ(Line(14), "CwAusgabe Version 3.0");
    EXPECT_EQ(Line(21), "CallBookAccess  Version 1.0");
    EXPECT_EQ(Line(28), "LogCoverter  Version 1.0");
    EXPECT_EQ(Line(35), "LogFileAccess  Version 1.2");
    EXPECT_EQ(Line(48), "deutsch.lng");
    const QString credits = Line(60);
    // Saved so that after the next showings the credits can be checked as written again unchanged.
    about.hide();

    // A language switch while closed shows at the next showing; a file too short leaves it empty.
    language::MutableUiText()[0] = "english.lng";
    about.show();
    EXPECT_EQ(Line(48), "english.lng");
    about.hide();
    language::MutableUiText()[0].clear();
    about.show();
    // With the name cleared its line is empty but still present, so the block count stays 95 and
    // later lines keep their places.
    EXPECT_EQ(Line(48), "");
    EXPECT_EQ(Line(14), "CwAusgabe Version 3.0");
    EXPECT_EQ(Line(60), credits);
    EXPECT_EQ(about.Memo->document()->blockCount(), 95);
}

TEST_F(AboutBox, EveryShowingShowsOneOfTheSixPictures) {
    std::set<QString> seen;
    // Each of the 200 showings must show exactly one picture, and all six must turn up over them.
    for (int i = 0; i < 200; ++i) {
        about.show();
        ASSERT_EQ(VisiblePictures(), 1);
        seen.insert(ShownPicture()->objectName());
        EXPECT_EQ(ShownPicture()->size(), QSize(57, 225));
        about.hide();
    }
    EXPECT_EQ(seen, (std::set<QString>{"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"}));
    EXPECT_EQ(about.Images[0]->pos(), QPoint(8, 8));
    EXPECT_EQ(about.Images[1]->pos(), QPoint(8, 7));
}

TEST_F(AboutBox, LinksUnderlineWhileHoveredAndOpenWithTheShell) {
    about.show();
    // Enter underlines a link and Leave removes the underline; the click at 2,2 goes to the shell
    // hook.
    for (QLabel* link : {about.Label6, about.Label7}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(about.Label6->text(), kAboutWebAddress);
    EXPECT_EQ(about.Label7->text(), kAboutMailAddress);
    // The web address is opened as it is, the mail address as a mailto link with a subject, in
    // click order.
    EXPECT_EQ(opened, (QStringList{kAboutWebAddress, QString("mailto:%1?subject=%2").arg(kAboutMailAddress, kAboutMailSubject)}));
}

TEST_F(AboutBox, DoubleClickingTheTextTwiceAppendsTheBlockTwice) {
    TTextForm text;
    TextForm = &text;
    text.Memo->setPlainText("vorher");
    about.show();
    // What one double click appends: the name, the version, 45 underscores, an empty line, then
    // the whole about text.
    const QString block = "Kivo\nVersion 0.8d\n" + QString(45, '_') + "\n\n" + about.Memo->toPlainText();
    for (int i = 0; i < 2; ++i) {
        bool modal = false;
        // Queued before the double click: the text window opens modally and its own event loop
        // runs this, which records the modality and closes the window so that mouseDClick returns.
        QTimer::singleShot(0, &text, [&] {
            modal = QApplication::activeModalWidget() == &text;
            text.close();
        });
        QTest::mouseDClick(about.Memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(modal) << "the text window is shown modally";
    }
    // Each append starts on a new line after the existing text.
    EXPECT_EQ(text.Memo->toPlainText(), "vorher\n" + block + "\n" + block);
}

}  // namespace
