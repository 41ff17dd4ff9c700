// The contest run through its tab: the real handler of ">>> Contest auswerten <<<" on offscreen
// widgets (the evaluation with the shipped DXCC files and the real distances, the totals and
// their product, the result grid refilled), over 100,000 and 1,000,000 QSOs. Each size prints
// its time beside the log's sequential read, the peak memory of the run and what the result
// table holds afterwards beside the log file's size, all measured in the same run.
#include "app/main/ContestTab.h"
#include "app/main/Logbook.h"
#include "platform/dialogs.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The log is written by a child process, so its records never touch this process's memory.
void GenerateApart(const QString& path, int count) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        bench::GenerateLog(path, count);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    SetAppPathForTesting(KIVO_BIN_DIR);  // the shipped DXCC files
    int messages = 0;
    platform::SetDialogHook([&](const platform::DialogRequest&) { ++messages; return true; });

    for (const int n : {100000, 1000000}) {
        const QString path = bench.folder + QString("contest%1.log").arg(n);
        GenerateApart(path, n);
        const double logMb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        const int runs = n > 100000 ? 1 : 3;

        const double readMs = bench::TimeMs([&] { if (bench::ReadAllRecords(path) != n) std::abort(); }, runs);

        TLogbook book;
        book.Session.Keep(std::make_unique<TLogFile>(path));
        TContestTab tab(book);
        tab.resize(900, 600);
        tab.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        tab.tstNewRule->click();
        tab.tstNewRule->click();
        // A point per QSO and one more per new call, a multiplier per entity and band: the
        // product stays within 32 bits at a million QSOs.
        const std::vector<TRuleRow> rules = {{"", "1", "PKT", ""}, {"fCall", "1", "PKT", ""}, {"fPrefix;fBand", "1", "MLT", ""}};
        for (size_t r = 0; r < rules.size(); ++r)
            for (int c = 0; c < kRuleColumns; ++c) tab.SetRuleCell(c, int(r) + 1, rules[r][size_t(c)]);
        if (n == 100000) tab.tstErgBtn->click();  // the DXCC files parsed once before timing
        tab.TabSheet5Show();

        const double evalMs = bench::TimeMs([&] {
            tab.tstMainPageControl->setCurrentWidget(tab.tstRegelnTS);
            tab.tstErgBtn->click();
            QCoreApplication::processEvents();  // the result grid lays out and paints
        }, runs);
        // The memory of one run that starts from the one-row table of a tab shown again.
        tab.TabSheet5Show();
        tab.tstMainPageControl->setCurrentWidget(tab.tstRegelnTS);
        QCoreApplication::processEvents();
        const double peakMb = bench::PeakMb([&] {
            tab.tstErgBtn->click();
            QCoreApplication::processEvents();
        });
        malloc_trim(0);
        const double before = bench::RssMb();
        tab.tstErgBtn->click();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double heldMb = bench::RssMb() - before;
        if (tab.ErgRowCount() != n + 1 || tab.tstMainPageControl->currentWidget() != tab.tstErgTS) std::abort();
        std::printf("%d QSOs, %.1f MB: Punkte %s, Multis %s, Endpunktzahl %s; %d messages\n", n, logMb,
                    qPrintable(tab.tstPktLabel->text()), qPrintable(tab.tstMltLabel->text()),
                    qPrintable(tab.tstErgLabel->text()), messages);
        const QByteArray size = n > 100000 ? "1,000,000" : "100,000";
        bench::Report(("contest tab, " + size + " QSOs, 3 rules").constData(), evalMs, "sequential read", readMs);
        bench::ReportMemory(("peak of the run, " + size + " QSOs").constData(), peakMb, "log file size", logMb);
        bench::ReportMemory(("result table held, " + size + " QSOs").constData(), heldMb, "log file size", logMb, 3);
        tab.hide();
        QFile::remove(path);
    }
    return 0;
}
