// The one durable replace: what it leaves on disk when it succeeds, fails or meets a planted
// link, and the private temporary folder.
#include "platform/exceptions.h"
#include "platform/fileio.h"

#include "filelimit.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

struct stat StatOf(const QString& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

mode_t ModeOf(const QString& path) { return StatOf(path).st_mode & 07777; }

void Chmod(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

void Symlink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString ReadOnlyMessage(const QString& path) {
    return QString("Datei kann nicht zum Schreiben ge\u00f6ffnet werden \"%1\": %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(EACCES)));
}

TEST(FileReplace, KeepsModeOwnerAndGroup) {
    testutil::TempAppDir dir;
    struct Case { mode_t mode; uid_t uid; gid_t gid; };
    // Another owner and group can only be set by a process that may (the tests run as root in CI).
    const bool root = ::geteuid() == 0;
    for (const Case c : {Case{0600, 0, 0}, Case{0640, 4321, 8765}, Case{0664, 0, 0}}) {
        const QString f = dir.file("f");
        dir.write("f", "old");
        Chmod(f, c.mode);
        if (root && c.uid) {
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), c.uid, c.gid), 0);
        }
        const struct stat before = StatOf(f);
        WriteFileAtomic(f, "new content");
        EXPECT_EQ(dir.read("f"), "new content");
        const struct stat after = StatOf(f);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(Entries(dir.path()), QStringList{"f"});
        QFile::remove(f);
    }
    // A new file gets the usual mode of new files.
    const mode_t mask = ::umask(022);
    WriteFileAtomic(dir.file("new"), "x");
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.file("new")), mode_t(0644));
}

TEST(FileReplace, RefusesAReadOnlyFileAsTheAppendDoes) {
    testutil::TempAppDir dir;
    const QString f = dir.file("ro.log");
    dir.write("ro.log", "old");
    Chmod(f, 0444);
    EXPECT_TRUE(IsReadOnlyFile(f));
    EXPECT_FALSE(IsReadOnlyFile(dir.file("missing")));
    try {
        WriteFileAtomic(f, "new");
        FAIL() << "a read-only file was replaced";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), ReadOnlyMessage(f));
    }
    EXPECT_EQ(dir.read("ro.log"), "old");
    EXPECT_EQ(ModeOf(f), mode_t(0444));
    EXPECT_EQ(Entries(dir.path()), QStringList{"ro.log"});
    Chmod(f, 0644);
    EXPECT_FALSE(IsReadOnlyFile(f));
}

TEST(FileReplace, NeverWritesThroughAPlantedLinkAndRemovesAStrayCopy) {
    testutil::TempAppDir dir;
    dir.write("victim", "precious");
    dir.write("a.ini", "old");
    Symlink(dir.file("victim"), dir.file("a.ini.~tmp"));
    WriteFileAtomic(dir.file("a.ini"), "new");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(dir.read("a.ini"), "new");
    EXPECT_FALSE(QFileInfo(dir.file("a.ini")).isSymLink());
    // A dangling link, and a copy left by a killed run, go the same way.
    Symlink(dir.file("nowhere"), dir.file("a.ini.~tmp"));
    WriteFileAtomic(dir.file("a.ini"), "newer");
    EXPECT_FALSE(QFileInfo::exists(dir.file("nowhere")));
    dir.write("a.ini.~tmp", "half a cop");
    WriteFileAtomic(dir.file("a.ini"), "newest");
    EXPECT_EQ(dir.read("a.ini"), "newest");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a.ini", "victim"}));
}

TEST(FileReplace, AStepThatFailsLeavesTheFileAndNoCopy) {
    testutil::TempAppDir dir;
    const QString f = dir.file("big");
    dir.write("big", QByteArray(4000, 'o'));
    // Not committed: nothing changes.
    {
        TFileReplacement r(f);
        r.Write(QByteArray(10, 'n'));
        EXPECT_TRUE(QFile::exists(r.CopyPath()));
    }
    EXPECT_EQ(Entries(dir.path()), QStringList{"big"});
    // A full disk in the middle of the copy.
    const auto outcome = testutil::RunWithFileSizeLimit(1000, [&] { WriteFileAtomic(f, QByteArray(300000, 'n')); });
    EXPECT_EQ(outcome, testutil::LimitedOutcome::IoError);
    EXPECT_EQ(dir.read("big"), QByteArray(4000, 'o'));
    EXPECT_EQ(Entries(dir.path()), QStringList{"big"});
    // A rename that cannot happen (a folder where the file should be) takes its copy away too.
    QDir(dir.path()).mkdir("folder");
    QDir(dir.file("folder")).mkdir("inside");
    EXPECT_THROW(WriteFileAtomic(dir.file("folder"), "x"), EInOutError);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"big", "folder"}));
}

TEST(FileReplace, ALibraryWritesIntoTheCopyByItsOpenName) {
    testutil::TempAppDir dir;
    dir.write("victim", "precious");
    Symlink(dir.file("victim"), dir.file("book.tmp"));
    TFileReplacement r(dir.file("book"), dir.file("book.tmp"));
    {
        QFile lib(r.OpenCopyName());
        ASSERT_TRUE(lib.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lib.write("written by name");
    }
    r.Commit();
    EXPECT_EQ(dir.read("book"), "written by name");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"book", "victim"}));
}

// The temporary folder of a test of its own, for the private folder's checks.
struct TempRoot : ::testing::Test {
    testutil::TempAppDir dir;
    QByteArray oldTmp = qgetenv("TMPDIR");
    void SetUp() override { qputenv("TMPDIR", QFile::encodeName(dir.path())); }
    void TearDown() override {
        if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTmp);
    }
    QString usual() const { return QDir(dir.path()).filePath(QString("Kivo-%1").arg(::geteuid())); }
};

TEST_F(TempRoot, PrivateFolderIsTheUsersAloneAndMadeWhenMissing) {
    const QString folder = PrivateTempFolder();
    EXPECT_EQ(folder, usual());
    EXPECT_TRUE(S_ISDIR(StatOf(folder).st_mode));
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    EXPECT_EQ(PrivateTempFolder(), folder);  // found again, not made anew
}

TEST_F(TempRoot, APlantedOrOpenFolderIsNeverUsed) {
    QDir(dir.path()).mkdir("elsewhere");
    const QString elsewhere = dir.file("elsewhere");
    Chmod(elsewhere, 0700);
    struct Plant { const char* what; std::function<void()> make; };
    std::vector<Plant> plants = {
        {"a link to a folder", [&] { Symlink(elsewhere, usual()); }},
        {"a folder others may enter", [&] { QDir().mkdir(usual()); Chmod(usual(), 0777); }},
        {"a file", [&] { testutil::WriteFile(usual(), "x"); }},
    };
    // A private folder of another user under the name (only root can make one for the test).
    if (::geteuid() == 0)
        plants.push_back({"another user's folder", [&] {
                              QDir().mkdir(usual());
                              Chmod(usual(), 0700);
                              ASSERT_EQ(::chown(QFile::encodeName(usual()).constData(), 4321, 4321), 0);
                          }});
    for (const Plant& p : plants) {
        p.make();
        const QString folder = PrivateTempFolder();
        EXPECT_NE(folder, usual()) << p.what;
        EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(elsewhere).canonicalFilePath()) << p.what;
        EXPECT_FALSE(QFileInfo(folder).isSymLink()) << p.what;
        EXPECT_EQ(ModeOf(folder), mode_t(0700)) << p.what;
        EXPECT_TRUE(folder.startsWith(dir.path())) << p.what;
        QFile::remove(usual());
        QDir(usual()).removeRecursively();
    }
    EXPECT_TRUE(Entries(elsewhere).isEmpty());
}

}  // namespace
