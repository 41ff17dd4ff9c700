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
#include <sys/wait.h>
#include <unistd.h>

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

// A kill at any step of an update leaves a folder that the next start brings to the package:
// every copy that holds bytes the package shipped follows its later versions, and only a file
// the operator changed stays theirs. Each row ends one seeding run after its k-th step (each
// copy and each record it puts in place), as a kill there would; the next two starts bring the
// same package and then a newer one. The last rows are states left by hand: the copy of the new
// version in place under the old record (what a kill left before the record followed its copy),
// and the operator's own change.
TEST(ProgramFolder, EveryStateAKillLeavesFollowsTheNextPackages) {
    const auto version = [](int v) {
        const QByteArray n = QByteArray::number(v);
        return QMap<QString, QByteArray>{{"DXCC.csv", "csv " + n}, {"DOK.ini", "dok " + n + " longer"},
                                         {"Maps/new.gif", "gif " + n}, {"english.lng", "en " + n}};
    };
    const QStringList names = version(1).keys();
    struct Row {
        int killAfter;            // the step of the update from version 1 to 2 that ends it; 0: none
        const char* byHand;       // a state made by hand instead, or null
    };
    std::vector<Row> rows;
    for (int k = 1; k <= 8; ++k) rows.push_back({k, nullptr});
    rows.push_back({0, "the new copy under the old record"});
    rows.push_back({0, "the operator's own change"});

    bool lastStepSeen = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.byHand ? row.byHand : qPrintable(QString("killed after step %1").arg(row.killAfter)));
        InstalledTree tree;
        const QString op = tree.home() + "/Kivo/";
        QMap<QString, QByteArray> first = version(1);
        first.remove("Maps/new.gif");  // new in version 2
        tree.Ship(first);
        ASSERT_EQ(SeedProgramFolder(tree.shipped(), op).Copied.size(), 3);
        testutil::WriteFile(op + "english.lng", "en mine");  // the operator's file throughout
        tree.Ship(version(2));

        bool operatorsCsv = false;
        if (row.byHand && QByteArray(row.byHand).contains("old record")) {
            testutil::WriteFile(op + "DXCC.csv", version(2)["DXCC.csv"]);
        } else if (row.byHand) {
            testutil::WriteFile(op + "DXCC.csv", "csv mine");
            operatorsCsv = true;
        } else {
            const pid_t pid = ::fork();
            if (pid == 0) {
                int steps = 0;
                SetSeedStepHookForTesting([&] {
                    if (++steps == row.killAfter) ::_exit(0);
                });
                SeedProgramFolder(tree.shipped(), op);
                ::_exit(3);  // ended before the step came
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 3) {
                lastStepSeen = true;
                continue;
            }
        }

        for (int next : {2, 3}) {
            tree.Ship(version(next));
            const TSeedReport report = SeedProgramFolder(tree.shipped(), op);
            EXPECT_TRUE(report.Failed.isEmpty()) << report.Failed.join('\n').toStdString();
            for (const QString& name : names) {
                QByteArray expected = version(next)[name];
                if (name == "english.lng") expected = "en mine";
                if (name == "DXCC.csv" && operatorsCsv) expected = "csv mine";
                EXPECT_EQ(Read(op + name), expected) << name.toStdString() << " at version " << next;
            }
        }
    }
    EXPECT_TRUE(lastStepSeen) << "the rows reach past the update's last step";
}
