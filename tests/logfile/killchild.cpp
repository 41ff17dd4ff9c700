// The child of the kill test: replaces random records of a log and repairs it, and makes a new
// log again and again, without end, until it is killed. Arguments: the log, its number of
// records, a seed, the new log.
#include "killtest.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s LOG RECORDS SEED NEWLOG\n", argv[0]);
        return 2;
    }
    TLogFile log(args[1]);
    const int n = args[2].toInt();
    std::mt19937 random(args[3].toUInt());
    std::printf("running\n");  // the parent's clock for the kill starts here
    std::fflush(stdout);
    for (unsigned step = 0;; ++step) {
        const int k = 1 + int(random() % unsigned(n));
        TDS ds = killtest::OldRecord(k);
        ds[dsName] = QString("K%1").arg(step);
        log.ReplaceRecord(ds, k);
        if (step % 4 == 3) log.Repair();
        if (step % 4 == 1) {
            QFile::remove(args[4]);
            TLogFile(args[4]).CreateNew();
        }
    }
}
