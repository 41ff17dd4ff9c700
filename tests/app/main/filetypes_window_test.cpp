// The file-types window beside the real main window: what it lists, changing an extension,
// opening a log or another file, the help line; and the help menu.
#include "mainwin_fixture.h"

#include "app/main/Program.h"
#include "app/windows/About.h"
#include "app/windows/Dateiformate.h"
#include "converter/HomePage.h"
#include "platform/shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>

namespace {

// Starts the main window on a log, fills its folder with sample files, and only then builds the
// file-types window, so that window's list holds all of them.
class FileTypesTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // Known help-line texts, so the hover test can tell which button's text is shown.
        language::MutableUiText()[70] = "in .csv";
        language::MutableUiText()[71] = "in .txt";
        language::MutableUiText()[72] = "in .log";
        // Each shell-open target is collected in opened, and nothing is launched.
        platform::SetShellOpenHookForTesting([this](const QString& t) { opened << t; });
        // The main window opens before the samples are written; the tests expect dl.log to be its
        // current log.
        form = StartOnLog({});
        // Each file holds its own name, so a later read shows which file moved where. Upper-case
        // QSO.LOG, readme.md and .hidden.log test the list's filter.
        for (const char* name : {"QSO.LOG", "notes.txt", "data.csv", "a.b.log", "x.csv", "readme.md", ".hidden.log"})
            dir.write(name, name);
        // qso.log holds a real record, so it can be opened as a log.
        WriteLog("qso.log", {"1;01.02.2024;12:00:00;20m;SSB;DL1ABC;59;59;;;;;;;;"});
        // Content that differs from x.csv's, so a move of x.csv onto x.log would show.
        dir.write("x.log", "the log x");
        // A folder with a data-file name, which the list shows too.
        QDir(dir.path()).mkdir("alt.txt");
        types = std::make_unique<TDateiformateForm>();
        // Opening a log from this window goes through the main window's own log-menu handler.
        types->LogFileMenuClick = [this](QAction* item) { form->LogFileMenuClick(item); };
    }
    void TearDown() override {
        platform::SetShellOpenHookForTesting({});
        // types goes before form because its callback calls into form.
        types.reset();
        form.reset();
        MainWinTest::TearDown();
    }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < types->DateienListBox->count(); ++i) names << types->DateienListBox->item(i)->text();
        return names;
    }
    // Needs exactly one exact match. A failed ASSERT returns from this helper only, so the calling
    // test goes on.
    void Select(const QString& name) {
        const auto found = types->DateienListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        types->DateienListBox->setCurrentItem(found.first());
    }
    // Sends a synthetic move at the widget's local point (1,1) straight to it. The real cursor is
    // never involved.
    static void MoveOver(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // The role the hover test expects to turn red on the hovered button.
    static QColor TextColour(QPushButton* b) { return b->palette().color(QPalette::ButtonText); }

    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TDateiformateForm> types;
    QStringList opened;
};

TEST_F(FileTypesTest, ListsLowerCaseDataFilesOfTheFolderFoldersAndHiddenOnesIncluded) {
    const QStringList names = Listed();
    // A set comparison ignores the order of the rows. dl.log is the log the main window started
    // on.
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()),
              (std::set<QString>{"dl.log", "qso.log", "notes.txt", "data.csv", "a.b.log", "x.csv", "x.log", ".hidden.log",
                                 "alt.txt"}));
    EXPECT_FALSE(names.contains("QSO.LOG"));
    // Files that appear later show only after the next change of an extension.
    dir.write("neu.txt", "");
    // The list is read when the window is built.
    EXPECT_FALSE(Listed().contains("neu.txt"));
}

TEST_F(FileTypesTest, ChangingAnExtensionRenamesTheFileAndKeepsThePosition) {
    // Only the last extension changes: a.b.log becomes a.b.txt.
    Select("a.b.log");
    const int position = types->DateienListBox->currentRow();
    types->TxtBtn->click();
    EXPECT_TRUE(dir.exists("a.b.txt"));
    EXPECT_FALSE(dir.exists("a.b.log"));
    // The old content under the new name shows a move, not a new file.
    EXPECT_EQ(dir.read("a.b.txt"), "a.b.log");
    EXPECT_TRUE(Listed().contains("a.b.txt"));
    // The new name may sort into another row, but the current row index stays.
    EXPECT_EQ(types->DateienListBox->currentRow(), position) << "the position, not the name";

    // The pop-up items do the same.
    Select("notes.txt");
    types->CsvMenu->trigger();
    EXPECT_TRUE(dir.exists("notes.csv"));
    EXPECT_FALSE(dir.exists("notes.txt"));
    // A successful change shows no dialog.
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(FileTypesTest, TheSameExtensionOrAnExistingTargetChangesNothingSilently) {
    // The same extension again is a no-op.
    Select("data.csv");
    types->CsvBtn->click();
    EXPECT_EQ(dir.read("data.csv"), "data.csv");
    Select("x.csv");
    // x.log already exists, so x.csv stays as it is.
    types->LogBtn->click();
    EXPECT_EQ(dir.read("x.csv"), "x.csv");
    EXPECT_EQ(dir.read("x.log"), "the log x") << "a move never replaces a file";
    EXPECT_TRUE(Listed().contains("x.csv"));
    EXPECT_TRUE(Listed().contains("x.log"));
    EXPECT_TRUE(dialogs.seen.empty());

    // Nothing selected: nothing happens.
    types->DateienListBox->setCurrentRow(-1);
    const QStringList before = Listed();
    types->TxtBtn->click();
    EXPECT_EQ(Listed(), before);
}

// The list's current row is no choice: a list that took the focus has a current row and no
// selected item, and a selection taken back with Ctrl+click leaves its row current. Neither
// the buttons, the pop-up items nor "Datei öffnen" act on it.
TEST_F(FileTypesTest, ACurrentRowThatIsNotSelectedIsNoChoice) {
    // A real mouse click and focus changes need a shown, active window.
    types->show();
    types->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(types.get()));
    const QStringList before = Listed();
    // The first row's name, which must still exist after every press.
    const QString first = before.value(0);
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    // Buttons are clicked through QTest, so the click moves the focus as a user's would.
    const Case cases[] = {
        {"TXT", [&] { QTest::mouseClick(types->TxtBtn, Qt::LeftButton); }},
        {"CSV", [&] { QTest::mouseClick(types->CsvBtn, Qt::LeftButton); }},
        {"LOG", [&] { QTest::mouseClick(types->LogBtn, Qt::LeftButton); }},
        {"pop-up TXT", [&] { types->TxtMenu->trigger(); }},
        {"pop-up LOG", [&] { types->LogMenu->trigger(); }},
        {"Datei oeffnen", [&] { QTest::mouseClick(types->OpenBtn, Qt::LeftButton); }},
        {"pop-up Datei oeffnen", [&] { types->OpenMenu->trigger(); }},
    };
    // Round one uses focus only; round two selects row 0 and then takes the selection back.
    for (bool deselected : {false, true}) {
        for (const Case& c : cases) {
            // Focus alone makes row 0 current with nothing selected, as checked below.
            types->DateienListBox->setFocus();
            if (deselected) {
                // Chosen, then taken back with Ctrl+click on the same row.
                const QRect row = types->DateienListBox->visualItemRect(types->DateienListBox->item(0));
                // A plain click selects the row; the Ctrl+click then clears the selection but
                // leaves the row current.
                QTest::mouseClick(types->DateienListBox->viewport(), Qt::LeftButton, {}, row.center());
                ASSERT_EQ(types->DateienListBox->selectedItems().size(), 1);
                QTest::mouseClick(types->DateienListBox->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
            }
            ASSERT_EQ(types->DateienListBox->currentRow(), 0) << c.name;
            ASSERT_TRUE(types->DateienListBox->selectedItems().isEmpty()) << c.name;
            c.press();
            // Together these checks cover every action's effect: no rename, no shell open, the
            // window still shown and the log unchanged.
            EXPECT_EQ(Listed(), before) << c.name << (deselected ? ", taken back" : ", focus only");
            EXPECT_TRUE(dir.exists(first)) << c.name;
            EXPECT_TRUE(opened.isEmpty()) << c.name;
            EXPECT_TRUE(types->isVisible()) << c.name;
            EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("dl.log")) << c.name;
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(FileTypesTest, OpeningALogMakesItTheCurrentLogAndClosesTheWindow) {
    types->show();
    Select("qso.log");
    types->OpenBtn->click();
    ASSERT_TRUE(form->Logbook->LogFile);
    // The log opened through the main window's handler, which also renames its log menu.
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("qso.log"));
    EXPECT_EQ(form->LogFileMenu->title(), "qso.log");
    // Opening a log hides the file-types window, and the shell is not used.
    EXPECT_FALSE(types->isVisible());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileTypesTest, OpeningATextOrCsvFileGoesToTheShellAndTheWindowStays) {
    types->show();
    Select("notes.txt");
    types->OpenBtn->click();
    Select("data.csv");
    types->OpenMenu->trigger();
    // Both the button and the pop-up item pass the full path to the shell, in that order.
    EXPECT_EQ(opened, (QStringList{dir.file("notes.txt"), dir.file("data.csv")}));
    EXPECT_TRUE(types->isVisible());
    EXPECT_EQ(form->Logbook->LogFile->FileName(), dir.file("dl.log"));
}

TEST_F(FileTypesTest, TheHelpLineStaysUntilTheMouseIsOverTheFreeArea) {
    types->show();
    // The button colour before any hover, taken from a button that never turns red.
    const QColor normal = TextColour(types->OpenBtn);
    MoveOver(types->CsvBtn);
    EXPECT_EQ(types->StaticText->text(), "in .csv");
    EXPECT_EQ(TextColour(types->CsvBtn), QColor(Qt::red));
    // Moving over the open button, the list or the label keeps the last help text.
    for (QWidget* w : std::initializer_list<QWidget*>{types->OpenBtn, types->DateienListBox, types->StaticText}) {
        MoveOver(w);
        EXPECT_EQ(types->StaticText->text(), "in .csv") << w->objectName().toStdString();
    }
    MoveOver(types->LogBtn);
    EXPECT_EQ(types->StaticText->text(), "in .log");
    MoveOver(types->TxtBtn);
    EXPECT_EQ(types->StaticText->text(), "in .txt");
    // Only the window's free area clears the text and restores every button's normal colour.
    MoveOver(types.get());
    EXPECT_EQ(types->StaticText->text(), "");
    for (QPushButton* b : {types->CsvBtn, types->TxtBtn, types->LogBtn}) EXPECT_EQ(TextColour(b), normal);
}

TEST_F(MainWinTest, TheProgramsFileTypesWindowOpensLogsThroughTheMainWindow) {
    WriteLog("qso.log", {});
    // CreateWindows sets the global DateiformateForm and MainForm that this test uses.
    TProgram program;
    program.CreateWindows();
    // value(0) gives a null item when qso.log is not listed.
    DateiformateForm->DateienListBox->setCurrentItem(DateiformateForm->DateienListBox->findItems("qso.log", Qt::MatchExactly).value(0));
    DateiformateForm->OpenBtnClick();
    ASSERT_TRUE(MainForm->Logbook->LogFile);
    EXPECT_EQ(MainForm->Logbook->LogFile->FileName(), dir.file("qso.log"));
    program.DestroyWindows();
}

// ---- the help menu and the tools menu -----------------------------------------------------

class HelpMenuTest : public MainWinTest {
protected:
    // Test 242 points the globals at objects on its stack, so they are cleared before those
    // objects are gone.
    void TearDown() override {
        platform::SetShellOpenHookForTesting({});
        AboutForm = nullptr;
        DateiformateForm = nullptr;
        MainWinTest::TearDown();
    }
};

TEST_F(HelpMenuTest, TheHelpPagesAndTheHomePageOpenWithTheShell) {
    QStringList opened;
    platform::SetShellOpenHookForTesting([&](const QString& t) { opened << t; });
    auto form = Start();
    EXPECT_EQ(form->HomePageMenu->text(), HomePageAddress());
    EXPECT_EQ(form->Hilfe2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(form->Info1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    form->Hilfe2->trigger();
    form->LinklistezuAFU1->trigger();
    form->HomePageMenu->trigger();
    // The order of the actions, with the help files under the folder's Hilfe subfolder and the
    // home page by its address.
    EXPECT_EQ(opened, (QStringList{dir.file("Hilfe/index.htm"), dir.file("Hilfe/11-4.htm"), HomePageAddress()}));
}

TEST_F(HelpMenuTest, InfoAndFileTypesShowTheirWindowsModally) {
    auto form = Start();
    TAboutForm about;
    TDateiformateForm types;
    AboutForm = &about;
    DateiformateForm = &types;
    // Each action must show its window modally.
    for (auto [item, window] : {std::pair<QAction*, QDialog*>{form->Info1, &about}, {form->DateiformateMenu, &types}}) {
        QWidget* modal = nullptr;
        // A zero-delay timer runs inside the modal loop the action starts. It records the modal
        // widget and closes the window so trigger returns. Without a modal loop, modal would still
        // be null at the check.
        QTimer::singleShot(0, window, [&, window] {
            modal = QApplication::activeModalWidget();
            window->close();
        });
        item->trigger();
        EXPECT_EQ(modal, window) << item->objectName().toStdString();
    }
}

// Reads the delivered help pages beside the program and checks that they link to each other and to
// the external page.
TEST(HelpPages, ShipInTheProgramFolderAndLinkToEachOther) {
    const QString folder = QString(KIVO_BIN_DIR) + "/Hilfe/";
    const QString index = QString::fromUtf8(testutil::ReadFile(folder + "index.htm"));
    const QString links = QString::fromUtf8(testutil::ReadFile(folder + "11-4.htm"));
    EXPECT_TRUE(index.contains("href=\"11-4.htm\""));
    EXPECT_TRUE(links.contains("href=\"index.htm\""));
    EXPECT_TRUE(links.contains("https://www.darc.de/"));
}

}  // namespace
