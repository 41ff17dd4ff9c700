// Crash safety on a 100,000-QSO log: a child process loops ReplaceRecord and Repair and the
// making of a new log, and is killed with SIGKILL at random moments; after each kill the log
// must read completely with every record in its old or its new version, and the new log be
// whole or not there. Printed beside the number of kills.
#include "benchutil.h"
#include "killtest.h"
#include "logfile/LogAppend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int n = 100000, kills = 60;
    const QString path = dir.filePath("kill.log"), fresh = dir.filePath("new.log");
    QByteArray lines;
    for (int k = 1; k <= n; ++k) lines += TLogFile::BuildLine(killtest::OldRecord(k)) + "\r\n";
    TLogFile log(path);
    AppendAndRepair(log, lines);
    const double repair = bench::TimeMs([&] { TLogFile(path).Repair(); }, 1);
    std::mt19937 random(4711);
    int intact = 0;
    QString firstFault;
    for (int i = 0; i < kills; ++i) {
        QProcess child;
        child.start(KIVO_KILLCHILD, {path, QString::number(n), QString::number(i), fresh});
        if (!child.waitForStarted() || !child.waitForReadyRead(30000)) {
            std::printf("child did not start: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        // Up to about two repairs long, so that kills land in every phase of both operations.
        QThread::msleep(unsigned(random() % unsigned(2 * repair + 1)));
        child.kill();
        child.waitForFinished();
        QString fault = killtest::Check(path, n);
        if (fault.isEmpty() && QFile::exists(fresh)) {
            QFile f(fresh);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != QByteArray(kLogHeader) + "\r\n")
                fault = "the new log is neither whole nor gone";
        }
        if (fault.isEmpty()) ++intact;
        else if (firstFault.isEmpty()) firstFault = QString("kill %1: %2").arg(i + 1).arg(fault);
    }
    std::printf("log of %d QSOs, one repair %.0f ms; kills at random moments up to %.0f ms into the child's loop\n", n,
                repair, 2 * repair);
    std::printf("%-44s %10d      %-30s %10d      %s\n", "kills that left the log intact", intact, "kills", kills,
                intact == kills ? "ok" : "MISSED");
    if (!firstFault.isEmpty()) std::printf("%s\n", firstFault.toLocal8Bit().constData());
    return intact == kills ? 0 : 1;
}
