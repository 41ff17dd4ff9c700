// Start-up with a 100,000-QSO log as the last log, and switching to it from the menu, beside
// the log file's own sequential read measured in the same run.
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/timezone.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;
    const int kQsos = 100000;
    bench::GenerateLog(folder + "big.log", kQsos);
    TLogFile small(folder + "small.log");
    small.CreateNew();
    const qint64 fileSize = QFileInfo(folder + "big.log").size();

    const double readMs = bench::TimeMs([&] {
        if (bench::ReadAllRecords(folder + "big.log") != kQsos) std::abort();
    });

    auto writeIni = [&](const char* last) {
        QFile f(folder + "Kivo.ini");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray("[Allgemein]\r\nLastLogFileName=") + last + "\r\n");
    };

    writeIni("big.log");
    const double startMs = bench::TimeMs([&] {
        TMainForm form;
        if (form.ListeStringGrid->RowCount() != kQsos + 1) std::abort();
    });

    qint64 memory = 0;
    writeIni("small.log");
    TMainForm form;
    form.show();  // the views are on screen, as in the running program
    QCoreApplication::processEvents();
    QAction big("big.log");
    QAction back("small.log");
    const double switchMs = bench::TimeMs([&] {
        form.LogFileMenuClick(&back);
        form.LogFileMenuClick(&big);
        QCoreApplication::processEvents();  // the views lay out and paint their rows
        if (form.Liste2StringGrid->RowCount() != kQsos + 1) std::abort();
        memory = form.LogRows->MemoryBytes();
    });
    const double refillMs = bench::TimeMs([&] { form.ListeNeuFuellen(); });
    const double fitMs = bench::TimeMs([&] { form.ListeStringGrid->FitColumnsToContent(); }, 1);

    std::printf("log of %d QSOs, %.1f MB\n", kQsos, fileSize / 1e6);
    bench::Report("start-up with the log, both lists filled", startMs, "sequential read (ReadNext)", readMs, 2);
    bench::Report("switching to the log from the menu", switchMs, "sequential read (ReadNext)", readMs, 2);
    bench::Report("Listen neu laden (both lists)", refillMs, "sequential read (ReadNext)", readMs, 2);
    bench::Report("Ctrl+click on the heading: fit 16 columns", fitMs, "sequential read (ReadNext)", readMs, 0);
    const double ratio = double(memory) / double(fileSize);
    std::printf("%-44s %10.1f MB   %-30s %10.1f MB   ratio %6.2f   target <= 3.0  %s\n", "memory of both lists",
                memory / 1e6, "log file size", fileSize / 1e6, ratio, ratio <= 3 ? "ok" : "MISSED");
    return 0;
}
