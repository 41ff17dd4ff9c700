// Start-up with a long last log, switching to it from the menu, the refill of both lists, the
// fit of the columns and a search on the search page, at 100,000 and 1,000,000 QSOs, beside the
// log file's own sequential read measured in the same run; with the memory of both lists and the
// process's peak in each. Start-up is timed as whole processes from their spawn until their list
// is drawn, beside a bare Qt table started alike; on an X server of its own when Xvfb is there.
#include "app/logic/search.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "app/main/SuchePage.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/childlog.h"
#include "support/loggen.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// An X server for the start-up children, as the program meets one on a desktop; empty when
// there is no Xvfb (the children then draw on the offscreen platform).
struct XDisplay {
    XDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[32] = {};
        ssize_t got = 0, n = 0;
        while (got < ssize_t(sizeof buf - 1) && (n = ::read(fds[0], buf + got, sizeof buf - 1 - size_t(got))) > 0) {
            got += n;
            if (std::memchr(buf, '\n', size_t(got))) break;
        }
        ::close(fds[0]);
        if (pid > 0 && got > 0 && buf[0] >= '0' && buf[0] <= '9') name = ":" + std::string(buf, std::strcspn(buf, "\n"));
        else Stop();
    }
    ~XDisplay() { Stop(); }
    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    pid_t pid = -1;
    std::string name;  // ":N", or empty
};

// One start-up child, timed from before its spawn until it says its list is drawn; its peak is
// the child's own maximum resident set.
bench::Figure StartUp(const XDisplay& display, const char* mode, const QString& where, int rows) {
    const std::string arg = QFile::encodeName(where).toStdString(), count = std::to_string(rows);
    // A folder of the user's own for the children's runtime files, as a desktop session has.
    static const QTemporaryDir runtime;
    const std::string runtimeDir = QFile::encodeName(runtime.path()).toStdString();
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    std::fflush(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        if (!std::getenv("XDG_RUNTIME_DIR")) ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        if (display.name.empty()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("DISPLAY", display.name.c_str(), 1);
        }
        ::execl(KIVO_STARTCHILD, KIVO_STARTCHILD, mode, arg.c_str(), count.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string said;
    char buf[64];
    ssize_t n = 0;
    while (said.find('\n') == std::string::npos && (n = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, size_t(n));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || said != "drawn\n") {
        std::printf("start-up child (%s) did not draw its list: %s\n", mode, said.c_str());
        std::exit(1);
    }
    return {ms, double(usage.ru_maxrss) / 1024.0};
}

void WriteIni(const QString& folder, const QString& last) {
    QFile f(folder + "Kivo.ini");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write("[Allgemein]\r\nLastLogFileName=" + last.toLatin1() + "\r\n");
}

// The program folder as Kivo finds it after its first run: the shipped files (language files,
// DXCC and DOK files, maps) beside the logs and Kivo.ini.
void PrepareFolder(const QString& folder) {
    const QDir bin(KIVO_BIN_DIR);
    for (const QFileInfo& f : bin.entryInfoList(QDir::Files)) {
        if (f.isExecutable() || f.suffix() == "so") continue;
        QFile::remove(folder + f.fileName());
        if (!QFile::copy(f.filePath(), folder + f.fileName())) std::abort();
    }
}

// Runs the events until the list has been painted with all its rows, then waits for the threads
// started for it: what a user waits for before the list answers.
void UntilDrawn(TMainForm& form, int rows, bool threads = true) {
    struct Watch : QObject {
        QTableView* view;
        int rows;
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && view->verticalHeader()->count() == rows) painted = true;
            return false;
        }
    } watch;
    watch.view = form.Liste2StringGrid;
    watch.rows = rows;
    form.Liste2StringGrid->viewport()->installEventFilter(&watch);
    form.Liste2StringGrid->viewport()->update();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.Liste2StringGrid->viewport()->removeEventFilter(&watch);
    if (threads) form.LogRows->CallIndex();  // waits for the call index's thread
}

void Run(const XDisplay& display, const QString& folder, int qsos) {
    char what[96];
    const char* size = qsos == 1000000 ? "1M" : "100k";
    const QString name = QString("log%1.log").arg(qsos);
    bench::GenerateLogsApart({{folder + name, 1}}, qsos);
    const double fileMb = bench::FileMb(folder + name);
    std::printf("log of %d QSOs, %.1f MB\n", qsos, fileMb);

    const double readMs = bench::TimeMs([&] {
        if (bench::ReadAllRecords(folder + name) != qsos) std::abort();
    });

    // Start-up as the program starts, beside the bare table started alike, the two in turn.
    WriteIni(folder, name);
    std::vector<double> kivoMs, kivoMb, bareMs, bareMb;
    for (int i = 0; i < bench::kMinRuns; ++i) {
        const bench::Figure k = StartUp(display, "kivo", folder, qsos);
        const bench::Figure b = StartUp(display, "bare", folder + name, qsos);
        kivoMs.push_back(k.ms);
        kivoMb.push_back(k.peakMb);
        bareMs.push_back(b.ms);
        bareMb.push_back(b.peakMb);
    }
    const double startMs = bench::Median(kivoMs), startPeak = bench::Median(kivoMb);
    const double bareMs1 = bench::Median(bareMs), barePeak = bench::Median(bareMb);

    qint64 memory = 0;
    WriteIni(folder, "small.log");
    TMainForm form;
    form.show();  // the views are on screen, as in the running program
    QCoreApplication::processEvents();
    QAction big(name);
    QAction back("small.log");
    auto toBig = [&] {
        form.LogFileMenuClick(&back);
        form.LogFileMenuClick(&big);
        UntilDrawn(form, qsos);
    };
    const double switchMs = bench::TimeMs(toBig);
    if (form.Liste2StringGrid->RowCount() != qsos + 1) std::abort();
    memory = form.LogRows->MemoryBytes();
    auto refill = [&] {
        form.ListeNeuFuellen();
        UntilDrawn(form, qsos);
    };
    const double refillPeak = bench::PeakMb(refill);
    const double refillMs = bench::TimeMs(refill);
    {
        // Where the wait goes: the call itself returns before the list is laid out and painted
        // and before the call index's thread is done.
        std::vector<double> call, drawn, index;
        for (int i = 0; i < bench::kMinRuns; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            form.ListeNeuFuellen();
            const auto t1 = std::chrono::steady_clock::now();
            UntilDrawn(form, qsos, false);
            const auto t2 = std::chrono::steady_clock::now();
            form.LogRows->CallIndex();
            const auto t3 = std::chrono::steady_clock::now();
            call.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            drawn.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            index.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        }
        std::printf("Listen neu laden, %s: the call %.1f ms, then drawn after %.1f ms, the call index done %.1f ms later\n",
                    size, bench::Median(call), bench::Median(drawn), bench::Median(index));
    }
    auto fit = [&] { form.ListeStringGrid->FitColumnsToContent(); };
    const double fitPeak = bench::PeakMb(fit);
    const double fitMs = bench::TimeMs(fit);

    // A search every QSO answers: the page holds as many hits as the log has QSOs.
    form.Logbook->QueryBuilder->SetQuery(SearchQuery::Of({Cond(sfCall, soNotEquals, "")}));
    auto search = [&] { form.Logbook->QueryBuilder->Run(); };
    const double searchPeak = bench::PeakMb(search);
    const double searchMs = bench::TimeMs(search);
    std::printf("search page: %d hits\n", form.SucheTS->HitCount());

    std::snprintf(what, sizeof what, "start-up to a drawn list, %s", size);
    bench::Report(what, startMs, "bare Qt table, lazy cells", bareMs1, 1.2);
    auto line = [&](const char* op, double ms, double target) {
        std::snprintf(what, sizeof what, "%s, %s", op, size);
        bench::Report(what, ms, "sequential read (ReadNext)", readMs, target);
    };
    line("switching to the log from the menu", switchMs, 2);
    line("Listen neu laden, drawn, its threads done", refillMs, 2);
    line("search page: Call ist nicht empty (all hit)", searchMs, 3);
    std::snprintf(what, sizeof what, "start-up with the last log to a drawn list, %s", size);
    bench::ReportRow(what, startMs, startPeak, readMs, fileMb, 1000, bench::MemoryGoal(size));
    std::snprintf(what, sizeof what, "refill of both log lists, %s", size);
    bench::ReportRow(what, refillMs, refillPeak, readMs, fileMb, 1000, bench::MemoryGoal(size));
    std::snprintf(what, sizeof what, "fitting the 16 columns (Ctrl+click), %s", size);
    bench::ReportRow(what, fitMs, fitPeak, readMs, fileMb, 1000, bench::MemoryGoal(size));
    std::snprintf(what, sizeof what, "search that every QSO answers, %s", size);
    bench::ReportRow(what, searchMs, searchPeak, readMs, fileMb, 1000, bench::MemoryGoal(size));
    std::snprintf(what, sizeof what, "memory of both lists, %s", size);
    bench::ReportMemory(what, memory / (1024.0 * 1024.0), "log file size", fileMb, 3.0);
    std::snprintf(what, sizeof what, "start-up, the process at its peak, %s", size);
    bench::ReportMemory(what, startPeak, "the bare table's process", barePeak);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    PrepareFolder(bench.folder);
    TLogFile small(bench.folder + "small.log");
    small.CreateNew();
    const XDisplay display;
    std::printf("start-up children draw on %s\n", display.name.empty() ? "the offscreen platform" : ("Xvfb " + display.name).c_str());
    Run(display, bench.folder, 100000);
    Run(display, bench.folder, 1000000);
    return 0;
}
