// The program folder: the executable's own folder unless it runs from an installed tree, and
// the operator's folder seeded from the shipped data by the rules of ProgramFolder.h.
#include "logfile/ProgramFolder.h"

#include "support/testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testutil::TempAppDir;

namespace {

// An installed tree under root: <root>/usr/bin, <root>/usr/share/kivo with its list.
struct InstalledTree {
    TempAppDir dir;
    QString bin() const { return dir.file("usr/bin/"); }
    QString shipped() const { return dir.file("usr/share/kivo/"); }
    QString home() const { return dir.file("home/op"); }

    InstalledTree() { QDir().mkpath(bin()); }

    void Ship(const QMap<QString, QByteArray>& files) const {
        QByteArray list;
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = shipped() + it.key();
            QDir().mkpath(QFileInfo(path).absolutePath());
            testutil::WriteFile(path, it.value());
            list += QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex() + "  " + it.key().toUtf8() + "\n";
        }
        testutil::WriteFile(shipped() + kShippedList, list);
    }
};

QByteArray Read(const QString& path) { return testutil::ReadFile(path); }

}  // namespace

TEST(ProgramFolder, TheLayoutDecidesNotTheRightToWrite) {
    InstalledTree tree;
    tree.Ship({{"DXCC.csv", "a"}});
    const TProgramFolders installed = ProgramFoldersFor(tree.bin(), QString(), tree.home());
    EXPECT_TRUE(installed.Installed);
    EXPECT_EQ(installed.Program, tree.home() + "/.local/share/Kivo/");
    EXPECT_EQ(installed.Shipped, tree.shipped());
    EXPECT_EQ(ProgramFoldersFor(tree.bin(), "/data/x", tree.home()).Program, "/data/x/Kivo/");
    EXPECT_EQ(ProgramFoldersFor(tree.bin(), "relative/x", tree.home()).Program, tree.home() + "/.local/share/Kivo/")
        << "a relative XDG_DATA_HOME is not used";

    // A build folder, a folder that is named bin but holds no installed data beside it, and a
    // tree whose data has no list: the executable's folder, whether it is writable or not.
    TempAppDir other;
    QDir().mkpath(other.file("bin"));
    QDir().mkpath(other.file("share/kivo"));
    for (const QString& exe : {other.path(), other.file("bin/")}) {
        const TProgramFolders portable = ProgramFoldersFor(exe, QString(), tree.home());
        EXPECT_FALSE(portable.Installed) << exe.toStdString();
        EXPECT_EQ(portable.Program, exe);
        EXPECT_EQ(portable.Shipped, exe);
    }
}

TEST(ProgramFolder, SeedingCopiesFollowsUpdatesAndNeverOverwritesTheOperator) {
    InstalledTree tree;
    const QString op = tree.home() + "/Kivo/";
    tree.Ship({{"DXCC.csv", "csv 1"}, {"DXCC.ini", "ini 1"}, {"Hilfe/index.htm", "help 1"}, {"english.lng", "en 1"}});

    TSeedReport first = SeedProgramFolder(tree.shipped(), op);
    EXPECT_EQ(first.Copied.size(), 4);
    EXPECT_TRUE(first.Failed.isEmpty()) << first.Failed.join('\n').toStdString();
    EXPECT_EQ(Read(op + "Hilfe/index.htm"), "help 1");
    EXPECT_FALSE(QFileInfo::exists(op + "Kivo.ini")) << "the first start stays a first start";

    // The operator's own files: the program rewrote DXCC.ini, the operator edited a language
    // file and deleted the help page; and a file of the operator beside them.
    testutil::WriteFile(op + "DXCC.ini", "ini built here");
    testutil::WriteFile(op + "english.lng", "en mine");
    QFile::remove(op + "Hilfe/index.htm");
    testutil::WriteFile(op + "Kivo.ini", "[Allgemein]\r\n");

    // A new version of the package.
    tree.Ship({{"DXCC.csv", "csv 2"}, {"DXCC.ini", "ini 2"}, {"Hilfe/index.htm", "help 2"}, {"english.lng", "en 2"},
               {"Maps/new.gif", "gif"}});
    const TSeedReport update = SeedProgramFolder(tree.shipped(), op);
    EXPECT_EQ(Read(op + "DXCC.csv"), "csv 2") << "an unchanged copy follows the package";
    EXPECT_EQ(Read(op + "DXCC.ini"), "ini built here");
    EXPECT_EQ(Read(op + "english.lng"), "en mine");
    EXPECT_EQ(Read(op + "Hilfe/index.htm"), "help 2") << "a missing shipped file comes back";
    EXPECT_EQ(Read(op + "Maps/new.gif"), "gif");
    EXPECT_EQ(Read(op + "Kivo.ini"), "[Allgemein]\r\n");
    EXPECT_EQ(update.Updated, QStringList{"DXCC.csv"});
    QStringList kept = update.Kept;
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"DXCC.ini", "english.lng"}));

    // Once more with nothing new: nothing is written, the operator's files stay theirs.
    const TSeedReport again = SeedProgramFolder(tree.shipped(), op);
    EXPECT_TRUE(again.Copied.isEmpty() && again.Updated.isEmpty());
    EXPECT_EQ(Read(op + "DXCC.ini"), "ini built here");
}

TEST(ProgramFolder, AListThatPointsOutsideOrAFileThatIsNotAsListedCopiesNothingOfIt) {
    InstalledTree tree;
    const QString op = tree.home() + "/Kivo/";
    tree.Ship({{"DXCC.csv", "csv"}});
    // Names that leave the folders, and a listed file whose content is not what the list says.
    QByteArray list = Read(tree.shipped() + kShippedList);
    const QByteArray sum = QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex();
    list += sum + "  ../../escape\n" + sum + "  /etc/passwd\n" + sum + "  DOK.ini\n";
    testutil::WriteFile(tree.shipped() + kShippedList, list);
    testutil::WriteFile(tree.shipped() + "DOK.ini", "not x");

    const TSeedReport report = SeedProgramFolder(tree.shipped(), op);
    EXPECT_EQ(report.Copied, QStringList{"DXCC.csv"});
    ASSERT_EQ(report.Failed.size(), 1);
    EXPECT_TRUE(report.Failed[0].startsWith("DOK.ini: ")) << report.Failed[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(op + "DOK.ini"));
    EXPECT_FALSE(QFileInfo::exists(tree.home() + "/escape"));
}
