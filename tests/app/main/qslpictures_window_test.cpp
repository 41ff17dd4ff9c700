// The QSL-card pictures from the edit page and the slide show from the Tools menu, on the real
// main window over a real log and QSL folder.
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/EditierenPage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/windows/QslInShow.h"
#include "app/windows/QslPresentation.h"
#include "platform/opendialog.h"
#include "support/testjpeg.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the QSL-picture tests. Record 1 is QQ0ABC/P, whose pictures are the ones looked for,
// and DL1AAA is the other call. The log's settings point QslPath at the cards folder.
class QslPicturesTest : public PagesTest {
protected:
    // WriteLog puts the QslPath line into the settings before Open, so the window finds the folder
    // when it starts. mkpath makes the folder exist but leaves it empty, so no record begins with
    // a picture.
    void SetUp() override {
        PagesTest::SetUp();
        WriteLog({Qso(1, "QQ0ABC/P", "01.05.2024", "10:00:00", "100W", "", "20.05.2024"), Qso(2, "DL1AAA")},
                 "QslPath=" + cards().toUtf8() + "\r\n");
        QDir().mkpath(cards());
        Open();
        e = form->EditierenTS;
    }
    // Clears the open-dialog hook so that a later test never gets this test's pick.
    void TearDown() override {
        platform::SetOpenDialogHookForTesting({});
        PagesTest::TearDown();
    }
    // The trailing slash lets tests join file names straight on, as in cards() + "qq0abc-p.jpg".
    QString cards() const { return dir.path() + "karten/"; }
    // Selects list row n and runs the grid's double-click handler. The tests then use the edit
    // page e for that QSO; row 1 is QQ0ABC/P.
    void OpenRecord(int n) {
        form->MainPageControl->setCurrentWidget(form->ListeTS);
        form->ListeStringGrid->SetRow(n);
        form->ListeTS->ListeStringGridDblClick();
    }
    // The operator picks this file in the open-picture dialog (or cancels with an empty name).
    void Pick(const QString& file) {
        // The hook keeps the title, filter and preview flag for later checks. Returning false for
        // an empty name acts like the operator cancelling.
        platform::SetOpenDialogHookForTesting([this, file](platform::TOpenDialog& d) {
            seenTitle = d.Title;
            seenFilter = d.Filter;
            seenPreview = d.Preview;
            d.FileName = file;
            return !file.isEmpty();
        });
    }
    // Every add moves the scan away, so the same path can be written again for the next round.
    QString Scan(int n) {
        const QString path = dir.file(QString("scans/scan%1.jpg").arg(n));
        testutil::WriteJpeg(path, 40, 30);
        return path;
    }

    // Set in SetUp once the window is open; it is the edit page that holds the add and show
    // buttons.
    TEditierenPage* e = nullptr;
    // These hold what the last open-picture dialog was given.
    QString seenTitle, seenFilter;
    bool seenPreview = false;
};

// QQ0ABC/P becomes the base name qq0abc-p: lower case, with "/" turned into "-". A taken name gets
// a _1, then _2 suffix. The show button stays hidden until the call has a picture.
TEST_F(QslPicturesTest, AddingMovesThePictureUnderTheNextFreeNameAndReusesAFreedOne) {
    OpenRecord(1);
    ASSERT_FALSE(e->eQslInAddBtn->isHidden());
    EXPECT_TRUE(e->eQslInShowBtn->isHidden());
    for (const char* name : {"qq0abc-p.jpg", "qq0abc-p_1.jpg", "qq0abc-p_2.jpg"}) {
        const QString scan = Scan(1);
        Pick(scan);
        // Cleared so that exactly one message is counted per add.
        dialogs.clear();
        e->eQslInAddBtn->click();
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Information);
        // The Information text is "source --> target", for example ".../scan1.jpg -->
        // .../karten/qq0abc-p_1.jpg" in the second round.
        EXPECT_EQ(dialogs.seen[0].text, scan + " --> " + cards() + name);
        EXPECT_FALSE(QFile::exists(scan)) << "moved, not copied";
        EXPECT_TRUE(QFile::exists(cards() + name));
    }
    // Only the last dialog's settings are checked, after all three rounds.
    EXPECT_EQ(seenTitle, "QSL umbenennen");
    EXPECT_EQ(seenFilter, UiText()[67]);
    EXPECT_TRUE(seenPreview);
    EXPECT_FALSE(e->eQslInShowBtn->isHidden());

    // With qq0abc-p.jpg gone, the next add takes that lowest free name rather than qq0abc-p_3.jpg.
    QFile::remove(cards() + "qq0abc-p.jpg");
    Pick(Scan(2));
    e->eQslInAddBtn->click();
    EXPECT_TRUE(QFile::exists(cards() + "qq0abc-p.jpg")) << "the fourth takes the freed first name";
}

// QslPath is changed in the settings after Open to a folder that is never created. The error text
// names fehlt/, so the target is read from the settings at add time.
TEST_F(QslPicturesTest, AFailedMoveIsAnErrorAndTheFileStays) {
    form->Logbook->Ini->WriteString("Allgemein", "QslPath", dir.path() + "fehlt/");
    OpenRecord(1);
    const QString scan = Scan(1);
    Pick(scan);
    e->eQslInAddBtn->click();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    // The error text starts with "ERROR (" and then the same "source --> target" pair.
    EXPECT_EQ(dialogs.seen[0].text, "ERROR (" + scan + " --> " + dir.path() + "fehlt/qq0abc-p.jpg");
    EXPECT_TRUE(QFile::exists(scan));
    EXPECT_TRUE(e->eQslInShowBtn->isHidden());
}

// On cancel no message appears and nothing moves. The show button is still worked out again from
// the folder, so a qq0abc-p_7.jpg written from outside makes it appear; a gap in the suffixes
// still counts.
TEST_F(QslPicturesTest, CancellingMovesNothingAndStillUpdatesTheShowButton) {
    OpenRecord(1);
    EXPECT_TRUE(e->eQslInShowBtn->isHidden());
    testutil::WriteJpeg(cards() + "qq0abc-p_7.jpg", 20, 10);  // put there behind the page's back
    Pick(QString());
    e->eQslInAddBtn->click();
    EXPECT_EQ(dialogs.seen.size(), 0u);
    EXPECT_FALSE(e->eQslInShowBtn->isHidden());
}

// dl1aaa.jpg is another call's card and must not reach the viewer's list.
TEST_F(QslPicturesTest, TheShowButtonOpensTheViewerOnTheCallsPictures) {
    testutil::WriteJpeg(cards() + "qq0abc-p.jpg", 50, 40);
    testutil::WriteJpeg(cards() + "qq0abc-p_1.jpg", 30, 20);
    testutil::WriteJpeg(cards() + "dl1aaa.jpg", 30, 20);
    OpenRecord(1);
    ASSERT_FALSE(e->eQslInShowBtn->isHidden());
    QStringList files;
    bool menu = false;
    // The viewer runs modally, so click() blocks until it closes. This zero-delay timer fires
    // inside that modal loop, reads the file list and the menu state, then closes the viewer
    // through CloseMenu. If no viewer is active it returns without closing anything.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TQslInShowForm*>(QApplication::activeModalWidget());
        if (!viewer) return;
        files = viewer->FileList;
        menu = viewer->MainMenu->isVisible();
        viewer->CloseMenu->trigger();
    });
    e->eQslInShowBtn->click();
    EXPECT_EQ(files, (QStringList{cards() + "qq0abc-p.jpg", cards() + "qq0abc-p_1.jpg"}));
    EXPECT_TRUE(menu);

    // The call changed after the button appeared: nothing to show, and the button goes.
    e->eCallEdit->setText("QQ0XYZ");
    // The button is forced visible so the handler runs for a call with no pictures. It finds none
    // and hides the button.
    e->eQslInShowBtn->show();
    e->eQslInShowBtnClick();
    EXPECT_TRUE(e->eQslInShowBtn->isHidden());
}

// The local form is put into the global QslPresentationForm so the menu action uses it. The global
// is set back to nullptr before the local is destroyed.
TEST_F(QslPicturesTest, TheToolsMenuShowsTheCollectionWithoutACallWhenNoneIsSet) {
    TQslPresentationForm show;
    QslPresentationForm = &show;
    form->QslPresentationMenu->trigger();  // no cards: nothing happens
    EXPECT_FALSE(show.isVisible());

    testutil::WriteJpeg(cards() + "dl1aaa_3.jpg", 50, 40);
    QString call = "vorher", info;
    QTimer watch;  // the card shows once its decode is done
    // Polls every 10 ms while the modal show runs. It waits until the show is the active modal
    // widget, has finished loading and has a non-empty info label, then records both labels and
    // presses Space. The test expects trigger() to return after that.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &show || show.Loading() || show.InfoLabel->text().isEmpty()) return;
        call = show.CallLabel->text();
        info = show.InfoLabel->text();
        QTest::keyClick(&show, Qt::Key_Space);
    });
    watch.start(10);
    form->QslPresentationMenu->trigger();
    QslPresentationForm = nullptr;
    EXPECT_EQ(call, "") << "no EigenesCall in the settings";
    // dl1aaa_3.jpg shows as "DL1AAA:  3": the call in upper case and then the suffix number. The
    // call label going from "vorher" to "" shows that it was written.
    EXPECT_EQ(info, "DL1AAA:  3");
    EXPECT_EQ(form->QslPresentationMenu->text(), "QSL-Collection ...");
}

}  // namespace
