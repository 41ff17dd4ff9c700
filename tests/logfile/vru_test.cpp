/*
 * Tests the program-path helper, the folder picker, pidl freeing and shell opening, using test
 * hooks in platform in place of the real dialog and opener. The hooks are process-wide, so each
 * test resets them with an empty hook or a null QString before it ends, and later tests get the
 * real behaviour.
 */
#include "logfile/vru.h"

#include "testutil.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(Vru, AppPathIsTheProgramFolderWithDelimiter) {
    const QString path = GetAppPath();
    EXPECT_TRUE(path.endsWith('/'));
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + "/");
    // SetAppPathForTesting takes the folder without a trailing delimiter and GetAppPath adds one.
    // The root "/" already ends in it and gets no second one. A null QString goes back to the real
    // program folder.
    SetAppPathForTesting("/tmp/prog");
    EXPECT_EQ(GetAppPath(), "/tmp/prog/");
    SetAppPathForTesting("/");
    EXPECT_EQ(GetAppPath(), "/");
    SetAppPathForTesting(QString());
    EXPECT_EQ(GetAppPath(), path);
}

TEST(Vru, BrowseForFolder) {
    QString folder = "/old";
    QString seenTitle;
    // Cancel keeps the old text.
    platform::SetBrowseHookForTesting([&](const QString& t) { seenTitle = t; return platform::PItemIDList(nullptr); });
    // The title reaches the hook unchanged, umlaut included. A null item returned by the hook is
    // how a cancelled picker is modelled here.
    EXPECT_FALSE(BrowseForFolder("Pfad f\u00fcr QSL-Karten", folder));
    EXPECT_EQ(folder, "/old");
    EXPECT_EQ(seenTitle, QString::fromUtf8("Pfad f\u00fcr QSL-Karten"));
    // An error of the picker counts as cancel.
    platform::SetBrowseHookForTesting([](const QString&) -> platform::PItemIDList { throw std::runtime_error("x"); });
    EXPECT_FALSE(BrowseForFolder("t", folder));
    EXPECT_EQ(folder, "/old");
    // An item that is no file-system folder gives true with an empty folder.
    platform::SetBrowseHookForTesting([](const QString&) { return new platform::ItemIdList{QString()}; });
    EXPECT_TRUE(BrowseForFolder("t", folder));
    EXPECT_EQ(folder, "");
    platform::SetBrowseHookForTesting([](const QString&) { return new platform::ItemIdList{"/home/qsl"}; });
    EXPECT_TRUE(BrowseForFolder("t", folder));
    EXPECT_EQ(folder, "/home/qsl");
    platform::SetBrowseHookForTesting({});
}

TEST(Vru, FreePidlNullsThePointer) {
    platform::PItemIDList p = new platform::ItemIdList{"/x"};
    FreePidl(p);
    EXPECT_EQ(p, nullptr);
}

TEST(Vru, ShellOpenOfAMissingFileReturnsAtOnceAndSaysSo) {
    QString opened;
    platform::SetShellOpenHookForTesting([&](const QString& t) { opened = t; });
    // With the hook set, ShellOpen passes the target to the hook and opens nothing itself.
    ShellOpen("/does/not/exist.htm");
    EXPECT_EQ(opened, "/does/not/exist.htm");
    platform::SetShellOpenHookForTesting({});
    // The real path with an opener that finds nothing: no exception, and a message once it ended.
    testutil::DialogRecorder dialogs;
    platform::SetShellOpenerForTesting("false");
    ShellOpen("/does/not/exist.htm");
    // The failure message is shown only after the opener process has ended, so the test waits up
    // to 150 rounds of 20 ms, about 3 s, for the first dialog.
    for (int i = 0; i < 150 && dialogs.seen.empty(); ++i) QTest::qWait(20);
    platform::SetShellOpenerForTesting({});
    EXPECT_EQ(dialogs.texts(), QStringList{platform::ShellOpenFailedText("/does/not/exist.htm")});
}
