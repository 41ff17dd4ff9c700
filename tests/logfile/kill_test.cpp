// A log survives being killed in the middle of a replace or a repair: a child process loops
// over both and is killed at random moments; after each kill the log holds every record in its
// old or its new version, and a new log the child was making is whole or not there at all.
// (bench_kill runs the same on a 100,000-QSO log.)
#include "killtest.h"
#include "logfile/LogAppend.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

TEST(KillTest, ReplaceAndRepairKilledAtRandomLeaveTheLogWhole) {
    testutil::TempAppDir dir;
    constexpr int n = 2000, kills = 50;
    const QString path = dir.file("kill.log"), fresh = dir.file("new.log");
    {
        TLogFile log(path);
        log.CreateNew();
        QByteArray lines;
        for (int k = 1; k <= n; ++k) lines += TLogFile::BuildLine(killtest::OldRecord(k)) + "\r\n";
        AppendAndRepair(log, lines);
    }
    ASSERT_EQ(killtest::Check(path, n), "");
    std::mt19937 random(4711);
    for (int i = 0; i < kills; ++i) {
        QProcess child;
        child.start(KIVO_KILLCHILD, {path, QString::number(n), QString::number(i), fresh});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(30000));
        QThread::msleep(random() % 40);
        child.kill();  // SIGKILL
        child.waitForFinished();
        ASSERT_EQ(killtest::Check(path, n), "") << "after kill " << i + 1;
        if (QFile::exists(fresh)) ASSERT_EQ(testutil::ReadFile(fresh), QByteArray(kLogHeader) + "\r\n") << "after kill " << i + 1;
    }
    // Copies a killed step left beside the log go with the next step of the same kind.
    TLogFile log(path);
    ASSERT_TRUE(log.ReplaceRecord(killtest::OldRecord(1), 1));
    log.Repair();
    QFile::remove(fresh);
    TLogFile(fresh).CreateNew();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"kill.log", "new.log"}));
    EXPECT_EQ(killtest::Check(path, n), "");
}
