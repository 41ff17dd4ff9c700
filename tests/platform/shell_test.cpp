// The shell's open: the desktop's opener runs in the background, and when no program opens the
// target an error box names it, in the program's language.
#include "platform/application.h"
#include "platform/opendialog.h"
#include "platform/shell.h"

#include "testutil.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ShellOpen : ::testing::Test {
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    void TearDown() override {
        SetShellOpenerForTesting({});
        SetToolkitLanguage("de");
    }
    // An opener that notes its argument and ends with the given code.
    QString Opener(int code) {
        const QString path = dir.file(QString("opener%1").arg(code));
        testutil::WriteFile(path, QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(dir.file("arg")).arg(code).toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Lets the opener end and its end be seen.
    void Settle() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && dialogs.seen.empty()) QTest::qWait(20);
        QTest::qWait(100);
    }
};

TEST_F(ShellOpen, AnOpenerThatFailsIsReportedNamingTheFile) {
    const QString page = dir.file("Hilfe/index.htm");
    SetShellOpenerForTesting(Opener(4));
    ShellExecuteOpen(page);
    EXPECT_TRUE(dialogs.seen.empty());  // the window does not wait for the opener
    Settle();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.seen[0].text, QString("Kein Programm hat \"%1\" ge\u00f6ffnet.").arg(page));
    EXPECT_EQ(dir.read("arg"), QFile::encodeName(page));
}

TEST_F(ShellOpen, AMissingOpenerIsReportedInTheProgramsLanguage) {
    SetToolkitLanguage("en");
    SetShellOpenerForTesting(dir.file("no-such-opener"));
    ShellExecuteOpen("https://example.org/");
    Settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"No program opened \"https://example.org/\"."});
}

TEST_F(ShellOpen, AnOpenedTargetShowsNothing) {
    SetShellOpenerForTesting(Opener(0));
    ShellExecuteOpen("https://example.org/a b");
    QTest::qWait(500);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(dir.read("arg"), "https://example.org/a%20b");
}

// The file dialogs (open, save, folder) list the files' dates in the program's language; the
// toolkit's own list writes them in the system's.
TEST(FileDialogs, TheFileListsDatesFollowTheProgramsLanguage) {
    testutil::TempAppDir dir;
    dir.write("a.log", "x");
    const QDateTime modified(QDate(2024, 5, 3), QTime(14, 5));
    {
        QFile f(dir.file("a.log"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    struct Restore {
        ~Restore() { SetToolkitLanguage("de"); }
    } restore;
    for (const auto& [code, locale] : {std::pair{"de", QLocale(QLocale::German, QLocale::Germany)},
                                       {"en", QLocale(QLocale::English, QLocale::UnitedStates)}}) {
        SCOPED_TRACE(code);
        SetToolkitLanguage(code);
        QString shown = "no dialog";
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* view = dialog->findChild<QTreeView*>("treeView");
            shown = "no list";
            if (view) (void)QTest::qWaitFor([&] {
                    const QAbstractItemModel* m = view->model();
                    for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r) {
                        const QModelIndex name = m->index(r, 0, view->rootIndex());
                        if (name.data().toString() == "a.log") {
                            shown = name.siblingAtColumn(3).data().toString();
                            return true;
                        }
                    }
                    return false;
                });
            dialog->reject();
        });
        TOpenDialog open;
        open.InitialDir = dir.path();
        open.Filter = "Alle Dateien (*.*)|*.*";
        EXPECT_FALSE(open.Execute());
        EXPECT_EQ(shown, locale.toString(modified, QLocale::ShortFormat));
    }
}

}  // namespace
