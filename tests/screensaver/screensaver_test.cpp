// The screen saver: its command line, "QSL.ini" through the settings dialog, and the start of
// the show with and without cards.
#include "screensaver/QslConfig.h"
#include "screensaver/ScreenSaver.h"

#include "app/windows/QslPresentation.h"
#include "platform/exceptions.h"
#include "platform/shell.h"
#include "support/testjpeg.h"
#include "support/testutil.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testutil::TempAppDir;

TEST(ScreenSaverCommandLine, TheFirstParameterChoosesTheMode) {
    struct Case { QStringList parameters; TSaverMode mode; };
    // Only the first parameter chooses, in either case. /c, /C:1234, /configure and no parameter
    // all open the settings, and /s starts the show. /p, an unknown switch, /s:1, a switch with no
    // slash and an empty string choose no mode.
    const Case cases[] = {
        {{}, TSaverMode::Config},
        {{"/c"}, TSaverMode::Config},
        {{"/C:1234"}, TSaverMode::Config},
        {{"/configure"}, TSaverMode::Config},
        {{"/s"}, TSaverMode::SlideShow},
        {{"/S"}, TSaverMode::SlideShow},
        {{"/s", "/p"}, TSaverMode::SlideShow},
        {{"/p"}, TSaverMode::None},
        {{"/p", "1234"}, TSaverMode::None},
        {{"/x"}, TSaverMode::None},
        {{"/s:1"}, TSaverMode::None},
        {{"s"}, TSaverMode::None},
        {{""}, TSaverMode::None},
    };
    // The parameters are joined into the message so that a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(SaverModeFromArguments(c.parameters), c.mode) << c.parameters.join(' ').toStdString();
}

TEST(ScreenSaverCommandLine, XScreenSaverNamesTheWindowOfTheShow) {
    struct Case { QStringList parameters; QString env; bool embedded, valid; unsigned long window; };
    // Under XScreenSaver, -window-id gives the window in decimal or 0x hex, and it wins over the
    // environment value. -root, or no parameter at all, falls back to the environment value, and
    // then to 0. A missing or unreadable number makes the result invalid.
    const Case cases[] = {
        {{"-window-id", "4194310"}, "", true, true, 4194310},
        {{"-window-id", "0x400006"}, "", true, true, 0x400006},
        {{"-window-id", "0x400006"}, "0x200002", true, true, 0x400006},  // the argument comes first
        {{"-root"}, "", true, true, 0},                                   // the root window
        {{"-root"}, "0x200002", true, true, 0x200002},
        {{}, "0x200002", true, true, 0x200002},
        {{"-window-id"}, "", true, false, 0},
        {{"-window-id", "fenster"}, "", true, false, 0},
        {{"-root"}, "kaputt", true, false, 0},
        // The Windows modes stay as they were, also while XScreenSaver's variable is set.
        {{}, "", false, true, 0},
        {{"/s"}, "0x200002", false, true, 0},
        {{"/c"}, "", false, true, 0},
        {{"/p"}, "", false, true, 0},
    };
    for (const Case& c : cases) {
        const TSaverWindow w = SaverWindowFromArguments(c.parameters, c.env);
        const std::string what = (c.parameters.join(' ') + " | " + c.env).toStdString();
        EXPECT_EQ(w.Embedded, c.embedded) << what;
        EXPECT_EQ(w.Valid, c.valid) << what;
        EXPECT_EQ(w.Window, c.window) << what;
        // The error text is empty exactly when the result is valid.
        EXPECT_EQ(w.Error.isEmpty(), c.valid) << what;
    }
}

TEST(ScreenSaverCommandLine, TheProgramEndsAtOnceWithoutAWindowForPreviewAndOthers) {
    // Each run starts the built program as a child process on the offscreen platform, so no
    // display is needed. /p and /x must end normally with code 0 within 20 seconds.
    for (const char* arg : {"/p", "/x"}) {
        QProcess qsl;
        qsl.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            return env;
        }());
        qsl.start(KIVO_BIN_DIR "/QSL", {arg, "1234"});
        ASSERT_TRUE(qsl.waitForFinished(20000)) << arg;
        EXPECT_EQ(qsl.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(qsl.exitCode(), 0);
    }
}

// Each test gets a fresh program folder for QSL.ini, and message boxes are recorded instead of
// shown. TearDown clears the folder-picker hook so that no fake picker carries over to the next
// test.
class ScreenSaverSettings : public ::testing::Test {
protected:
    void TearDown() override { platform::SetBrowseHookForTesting({}); }
    TempAppDir dir;
    testutil::DialogRecorder boxes;
};

// With no QSL.ini, the call is empty, the path is the program folder, and Cancel closes the dialog
// without writing anything.
TEST_F(ScreenSaverSettings, WithoutQslIniTheDialogShowsNoCallAndTheProgramFolder) {
    TConfigForm form;
    form.show();
    EXPECT_EQ(form.CallEdit->text(), "");
    EXPECT_EQ(form.PathEdit->text(), dir.path());
    EXPECT_EQ(form.windowTitle(), "QSL - Konfiguration");
    EXPECT_EQ(form.size(), QSize(344, 265));
    form.CancelBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(dir.exists("QSL.ini")) << "cancel writes nothing";
}

TEST_F(ScreenSaverSettings, OkStoresTheFolderWithItsDelimiterAndTheNextOpeningShowsIt) {
    struct Case { const char* typed; const char* stored; };
    // An empty path is stored as / and a missing trailing slash is added; a path that has one is
    // kept as it is. The file is one section with CRLF line ends and a blank line at the end. A
    // new dialog and ReadSaverSettings both read the same folder back.
    for (Case c : {Case{"", "/"}, Case{"/daten/karten", "/daten/karten/"}, Case{"/daten/karten/", "/daten/karten/"}}) {
        TConfigForm form;
        form.show();
        form.CallEdit->setText("DL0XYZ");
        form.PathEdit->setText(c.typed);
        form.OkBtn->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(dir.read("QSL.ini"), QByteArray("[Allgemein]\r\nEigenesCall=DL0XYZ\r\nQslPath=") + c.stored + "\r\n\r\n");
        TConfigForm again;
        again.show();
        EXPECT_EQ(again.PathEdit->text(), c.stored);
        EXPECT_EQ(again.CallEdit->text(), "DL0XYZ");
        EXPECT_EQ(ReadSaverSettings().QslPath, c.stored);
    }
}

TEST_F(ScreenSaverSettings, TheFolderPickerFillsTheFieldWithoutDelimiterAndCancelKeepsIt) {
    TConfigForm form;
    form.show();
    QString title;
    // The hook replaces the folder picker. It receives the dialog title, and the path it returns
    // goes into the field with no slash added.
    platform::SetBrowseHookForTesting([&](const QString& t) {
        title = t;
        return new platform::ItemIdList{"/daten/qsl"};
    });
    form.PathBtn->click();
    EXPECT_EQ(title, "Pfad der QSL-Karten:");
    EXPECT_EQ(form.PathEdit->text(), "/daten/qsl");
    // A null result counts as a cancel and leaves the field as it was.
    platform::SetBrowseHookForTesting([](const QString&) { return platform::PItemIDList(nullptr); });
    form.PathBtn->click();
    EXPECT_EQ(form.PathEdit->text(), "/daten/qsl");
}

TEST_F(ScreenSaverSettings, AnUnwritableFileIsAnErrorAndTheDialogStaysOpen) {
    QDir().mkdir(dir.file("QSL.ini"));  // a folder in the file's place
    TConfigForm form;
    form.show();
    // A folder named QSL.ini cannot be written as a file, so OK throws EInOutError and the dialog
    // stays open.
    EXPECT_THROW(form.OkBtnClick(), platform::EInOutError);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ScreenSaverSettings, WithoutCardsTheShowNamesTheFolderAndEnds) {
    // The path falls back to the program folder, which holds no cards. The show still returns 0,
    // shows exactly one error box that names the folder, and leaves no modal window open.
    EXPECT_EQ(RunSlideShow(), 0);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].kind, platform::MsgKind::Error);
    EXPECT_EQ(boxes.seen[0].text, "Im angegebenen Verzeichnis (\"" + dir.path() +
                                      "\") befinden sich keine QSL-Karten. Bitte QSL neu konfigurieren!");
    // The active modal widget is read only when top-level widgets exist; either way, nothing may
    // be left.
    EXPECT_EQ(QApplication::topLevelWidgets().count() > 0 ? QApplication::activeModalWidget() : nullptr, nullptr);
}

TEST_F(ScreenSaverSettings, TheShowRunsOnTheCardsOfTheSetFolderUntilAKey) {
    // QSL.ini points at a folder with one card, and the info label is expected to show the call
    // and number taken from the file name ea8-qq0abc_2.jpg.
    testutil::WriteJpeg(dir.file("karten/ea8-qq0abc_2.jpg"), 64, 48);
    dir.write("QSL.ini", "[Allgemein]\r\nEigenesCall=DL0XYZ\r\nQslPath=" + dir.file("karten/").toUtf8() + "\r\n");
    QString call, info;
    bool fullScreen = false;
    QTimer watch;  // the card shows once its decode is done
    // Every 10 ms, this checks whether the modal show is up, has finished loading and has filled
    // its info label. On the first such tick it records the labels and the full-screen state, then
    // ends the show with Space.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* show = qobject_cast<TQslPresentationForm*>(QApplication::activeModalWidget());
        if (!show || show->Loading() || show->InfoLabel->text().isEmpty()) return;
        watch.stop();
        call = show->CallLabel->text();
        info = show->InfoLabel->text();
        fullScreen = show->windowState() & Qt::WindowFullScreen;
        QTest::keyClick(show, Qt::Key_Space);
    });
    watch.start(10);
    // Whatever modal window is still open after 10 s gets closed, so a show whose label never
    // fills still returns and fails on the checks below.
    QTimer::singleShot(10000, [] {  // the show would otherwise never end
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    EXPECT_EQ(RunSlideShow(), 0);
    EXPECT_EQ(call, "DL0XYZ");
    EXPECT_EQ(info, "EA8/QQ0ABC:  2");
    EXPECT_TRUE(fullScreen);
    EXPECT_EQ(boxes.seen.size(), 0u);
}

namespace {
// Every window the program shows while it runs a mode; each is closed as soon as it shows (a
// slide show by a key that types a character, a dialog by Esc), so a mode that shows one ends.
class WindowsShown : public QObject {
public:
    // The filter sees every event of the application while the object lives. The destructor
    // removes it, so each case in the loop starts with an empty list.
    WindowsShown() { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        // Only Show events of top-level windows count, and a window with no object name is
        // recorded under its class name. Esc is sent from the event loop after the show has been
        // handled, and returning false passes every event on.
        if (e->type() == QEvent::Show && w && w->isWindow()) {
            names << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
            QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
        }
        return false;
    }
};
}  // namespace

TEST_F(ScreenSaverSettings, EachModeOfTheCommandLineShowsItsWindowAndPreviewAndOthersShowNone) {
    testutil::WriteJpeg(dir.file("karte/dl1abc.jpg"), 32, 24);
    dir.write("QSL.ini", "[Allgemein]\r\nQslPath=" + dir.file("karte/").toUtf8() + "\r\n");
    struct Case { QStringList parameters; QStringList windows; };
    const Case cases[] = {
        {{"/p"}, {}},
        {{"/p", "1234"}, {}},
        {{"/x"}, {}},
        {{"/s:1"}, {}},
        {{"/s"}, {"QslPresentationForm"}},
        {{"/S"}, {"QslPresentationForm"}},
        {{"/c"}, {"ConfigForm"}},
        {{"/C:1234"}, {"ConfigForm"}},
        {{}, {"ConfigForm"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the windows of one mode apart from the next.
        WindowsShown shown;
        EXPECT_EQ(RunSaverMode(c.parameters), 0) << c.parameters.join(' ').toStdString();
        // The names of the windows, in the order shown, without the toolkit's own.
        EXPECT_EQ(shown.names, c.windows) << c.parameters.join(' ').toStdString();
        // Every mode must end with no modal window left open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // No mode may show a message box, even though each one has a card and a path.
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ScreenSaverSettings, TheToolkitsOwnTextsAreGermanAsTheDialogs) {
    QStringList menu;
    // This fires once the settings dialog's modal loop is running. It builds the path field's
    // standard context menu, keeps each action's text up to the tab before its shortcut, and
    // closes the dialog so that RunSaverMode returns.
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        auto* edit = form ? form->findChild<QLineEdit*>("PathEdit") : nullptr;
        if (!edit) return;
        std::unique_ptr<QMenu> context(edit->createStandardContextMenu());
        for (QAction* a : context->actions())
            if (!a->isSeparator()) menu << a->text().section('\t', 0, 0);
        form->close();
    });
    EXPECT_EQ(RunSaverMode({"/c"}), 0);
    ASSERT_FALSE(menu.isEmpty()) << "no settings dialog";
    // The first action and Select All must use the German texts.
    EXPECT_EQ(menu.front(), QString::fromUtf8("&Rückgängig")) << menu.join('|').toStdString();
    EXPECT_TRUE(menu.contains(QString::fromUtf8("Alles auswählen"))) << menu.join('|').toStdString();
}
