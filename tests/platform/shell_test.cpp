// The shell's open: the desktop's opener runs in the background, and when no program opens the
// target an error box names it, in the program's language.
#include "platform/application.h"
#include "platform/shell.h"

#include "testutil.h"

#include <QElapsedTimer>
#include <QFile>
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

}  // namespace
