// The one durable replace: what it leaves on disk when it succeeds, fails or meets a planted
// link, and the private temporary folder.
#include "platform/exceptions.h"
#include "platform/fileio.h"

#include "filelimit.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

TEST(FileReplace, RemovesOnlyCopiesOfItsOwnThatAKilledRunLeft) {
    testutil::TempAppDir dir;
    dir.write("victim", "precious");
    dir.write("a.ini", "old");
    // What the operator keeps under the names a copy used to have, and a link planted there.
    dir.write("a.ini.tmp", "the operator's");
    dir.write("a.ini.~tmp", "also the operator's");
    Symlink(dir.file("victim"), dir.file("a.tmp"));
    // Names of the copies' pattern: a killed run's copy goes; a link, a copy still in use (locked
    // by a step running beside) and one of another step (another base name) stay.
    dir.write("a.ini.~kivo-k1LLed.tmp", "half a cop");
    Symlink(dir.file("victim"), dir.file("a.ini.~kivo-Link00.tmp"));
    dir.write("a.ini.~kivo-InUse0.tmp", "being written");
    dir.write("b.ini.~kivo-k1LLed.tmp", "another file's");
    dir.write("a.ini.~kivo-toolong.tmp", "no copy's name");
    const int held = ::open(QFile::encodeName(dir.file("a.ini.~kivo-InUse0.tmp")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    WriteFileAtomic(dir.file("a.ini"), "new");
    ::close(held);
    EXPECT_EQ(dir.read("a.ini"), "new");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(dir.read("a.ini.tmp"), "the operator's");
    EXPECT_EQ(dir.read("a.ini.~tmp"), "also the operator's");
    EXPECT_TRUE(QFileInfo(dir.file("a.tmp")).isSymLink());
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a.ini", "a.ini.tmp", "a.ini.~kivo-InUse0.tmp", "a.ini.~kivo-Link00.tmp",
                                                "a.ini.~kivo-toolong.tmp", "a.ini.~tmp", "a.tmp", "b.ini.~kivo-k1LLed.tmp",
                                                "victim"}));
}

TEST(FileReplace, EachCopyHasANameOfItsOwn) {
    testutil::TempAppDir dir;
    TFileReplacement first(dir.file("x.log"), dir.file("x.tmp"));
    TFileReplacement second(dir.file("x.log"), dir.file("x.tmp"));
    const QString a = QFileInfo(first.CopyPath()).fileName(), b = QFileInfo(second.CopyPath()).fileName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression("^x\\.~kivo-[A-Za-z0-9]{6}\\.tmp$").match(a).hasMatch()) << a.toStdString();
    // The one still being written is not taken for a killed run's copy by the other.
    first.Write(QByteArray("one\r\n"));
    second.Write(QByteArray("two\r\n"));
    second.Commit();
    first.Commit();
    EXPECT_EQ(dir.read("x.log"), "one\r\n");
    EXPECT_EQ(Entries(dir.path()), QStringList{"x.log"});
}

TEST(FileReplace, ALinkStaysALinkAndWhatItLeadsToGetsTheContent) {
    testutil::TempAppDir dir;
    QDir(dir.path()).mkdir("here");
    QDir(dir.path()).mkdir("there");
    dir.write("there/real.ini", "old");
    Chmod(dir.file("there/real.ini"), 0640);
    Symlink(dir.file("there/real.ini"), dir.file("here/Kivo.ini"));  // as a dotfiles folder keeps it
    Symlink("Kivo.ini", dir.file("here/again.ini"));                  // relative, and a link to a link
    WriteFileAtomic(dir.file("here/Kivo.ini"), "new");
    WriteFileAtomic(dir.file("here/again.ini"), "newer");
    for (const char* link : {"here/Kivo.ini", "here/again.ini"}) EXPECT_TRUE(QFileInfo(dir.file(link)).isSymLink()) << link;
    EXPECT_EQ(dir.read("there/real.ini"), "newer");
    EXPECT_EQ(ModeOf(dir.file("there/real.ini")), mode_t(0640));
    EXPECT_EQ(Entries(dir.file("here")), (QStringList{"Kivo.ini", "again.ini"}));
    EXPECT_EQ(Entries(dir.file("there")), QStringList{"real.ini"});
    // A read-only file behind the link is refused as any other.
    Chmod(dir.file("there/real.ini"), 0444);
    EXPECT_THROW(WriteFileAtomic(dir.file("here/Kivo.ini"), "x"), EInOutError);
    EXPECT_EQ(dir.read("there/real.ini"), "newer");
    // A link that leads nowhere is refused: nothing is made through it, and it stays.
    Symlink(dir.file("there/missing.ini"), dir.file("here/dangling.ini"));
    try {
        WriteFileAtomic(dir.file("here/dangling.ini"), "x");
        FAIL() << "written through a dangling link";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(dir.file("here/dangling.ini"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.file("here/dangling.ini")).isSymLink());
    EXPECT_EQ(Entries(dir.file("there")), QStringList{"real.ini"});
}

TEST(FileCreate, MakesANewFileOnlyWhereNothingLies) {
    testutil::TempAppDir dir;
    dir.write("victim", "precious");
    const mode_t mask = ::umask(022);
    CreateFileAtomic(dir.file("new.log"), "header\r\n", dir.file("new.log.tmp"));
    ::umask(mask);
    EXPECT_EQ(dir.read("new.log"), "header\r\n");
    EXPECT_EQ(ModeOf(dir.file("new.log")), mode_t(0644));
    // A file, a folder, a link to a file and a link that leads nowhere each keep the name.
    QDir(dir.path()).mkdir("folder.log");
    Symlink(dir.file("victim"), dir.file("link.log"));
    Symlink(dir.file("nowhere"), dir.file("dangling.log"));
    for (const char* name : {"new.log", "folder.log", "link.log", "dangling.log"}) {
        try {
            CreateFileAtomic(dir.file(name), "other\r\n", dir.file(QString(name) + ".tmp"));
            ADD_FAILURE() << name << ": made over what was there";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(dir.file(name))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(dir.read("new.log"), "header\r\n");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_FALSE(QFileInfo::exists(dir.file("nowhere")));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"dangling.log", "folder.log", "link.log", "new.log", "victim"}));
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
    EXPECT_EQ(Entries(dir.path()), (QStringList{"book", "book.tmp", "victim"}));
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
