#pragma once
// Timing helpers: the median of several runs and the peak memory of a process, printed beside
// the baseline of the same run.
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace bench {

// Qt's own event loop instead of GLib's, set before any application object exists: a child
// forked for a measurement starts threads, and GLib's allocator may be locked at the fork.
inline const bool kNoGlib = (::setenv("QT_NO_GLIB", "1", 1), true);

// Every time is the median of at least this many runs: one slow run on a shared machine then
// moves no figure, and two runs of the benchmarks agree.
constexpr int kMinRuns = 5;

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The median of at least kMinRuns figures in milliseconds that each call measures itself (for
// work whose clock starts or stops apart from its set-up and cleanup).
inline double MedianMs(const std::function<double()>& timed, int runs = kMinRuns) {
    std::vector<double> ms;
    for (int i = 0; i < std::max(runs, kMinRuns); ++i) ms.push_back(timed());
    return Median(ms);
}

// The wall time in milliseconds of one call: for a step that happens once by its nature (the
// first of its kind), whose repeats would be another step.
inline double OnceMs(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The median wall time in milliseconds of at least kMinRuns calls.
inline double TimeMs(const std::function<void()>& fn, int runs = kMinRuns) {
    return MedianMs([&] {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }, runs);
}

// One line: what, its figure, the baseline's, their ratio and the target ratio (0: none);
// format prints one figure with its unit ("%10.2f ms").
inline void ReportLine(const char* what, double value, const char* baseline, double baseValue, double target,
                       const char* format) {
    const double ratio = baseValue > 0 ? value / baseValue : 0;
    std::printf("%-44s ", what);
    std::printf(format, value);
    std::printf("   %-30s ", baseline);
    std::printf(format, baseValue);
    std::printf("   ratio %6.2f", ratio);
    if (target > 0) std::printf("   target <= %.1f  %s", target, ratio <= target ? "ok" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
}

// A time beside its baseline's.
inline void Report(const char* what, double ms, const char* baseline, double baseMs, double target = 0) {
    ReportLine(what, ms, baseline, baseMs, target, "%10.2f ms");
}

// A size of the process's status ("VmHWM:", "VmRSS:") in MB.
inline double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::strtod(line.c_str() + n, nullptr) / 1024.0;
    return 0;
}
// Peak memory of the process in MB (the kernel's high-water mark of the resident set).
inline double PeakRssMb() { return StatusMb("VmHWM:"); }
// The present resident set in MB.
inline double RssMb() { return StatusMb("VmRSS:"); }

// The resident pages of mapped files and shared memory in MB.
inline double FileRssMb() { return StatusMb("RssFile:") + StatusMb("RssShmem:"); }

// Gives freed memory back and resets the high-water mark to the present resident set.
inline void ResetPeakRss() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The peak memory of a process that does fn, in MB, as a system monitor shows it: fn runs in a
// child forked from this process (so it starts with what this process holds now, as the running
// program would) and the figure is the child's VmHWM when fn is done, with the file pages the
// parent holds. What fn returns (a value copied as bytes) comes back in *result.
template <class T>
double PeakMb(const std::function<T()>& fn, T* result) {
    static_assert(std::is_trivially_copyable_v<T>);
    struct Answer {
        double peakMb;
        T value;
    };
    // A child has no thread but the one that forks: the pool's threads (Qt paints large areas on
    // them) end first, or a paint in the child would wait for them for ever.
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    const double parentFileMb = FileRssMb();
    std::fflush(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::close(fds[0]);
        {
            // The child's mark starts at what it holds, not at the parent's peak before it.
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";
        }
        Answer a{};
        a.value = fn();
        // A forked child maps the parent's files (the libraries) without their pages: those the
        // parent holds and the child did not touch count as they would in one process.
        a.peakMb = PeakRssMb() + std::max(0.0, parentFileMb - FileRssMb());
        const bool ok = ::write(fds[1], &a, sizeof a) == ssize_t(sizeof a);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    Answer a{};
    const ssize_t got = ::read(fds[0], &a, sizeof a);
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || got != ssize_t(sizeof a) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    if (result) *result = a.value;
    return a.peakMb;
}

// The peak of this process while fn runs, in MB (its mark reset to the present resident set
// first): for a step that writes files, which a forked child would change under this process.
inline double PeakHereMb(const std::function<void()>& fn) {
    ResetPeakRss();
    fn();
    return PeakRssMb();
}

inline double PeakMb(const std::function<void()>& fn) {
    bool done = false;
    return PeakMb<bool>([&] { fn(); return true; }, &done);
}

// A time and a peak.
struct Figure {
    double ms = 0, peakMb = 0;
};

// The medians of time and peak of at least kMinRuns children forked from this process, each
// doing fn once from the state this process holds now: for a step that cannot be repeated in
// place (what it reads once stays read).
inline Figure ChildRuns(const std::function<void()>& fn, int runs = kMinRuns) {
    std::vector<double> ms, mb;
    for (int i = 0; i < std::max(runs, kMinRuns); ++i) {
        double t = 0;
        mb.push_back(PeakMb<double>([&] {
            const auto t0 = std::chrono::steady_clock::now();
            fn();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }, &t));
        ms.push_back(t);
    }
    return {Median(ms), Median(mb)};
}

// A peak memory beside the size it works on.
inline void ReportMemory(const char* what, double peakMb, const char* baseline, double baseMb, double target = 0) {
    ReportLine(what, peakMb, baseline, baseMb, target, "%10.1f MB");
}

// The memory goal of a row of the table: at most three times the logs shown, at 1,000,000 QSOs
// ("1M"); on shorter logs the program's own fixed memory outweighs the logs, so no goal there.
inline double MemoryGoal(const char* size) { return std::strcmp(size, "1M") == 0 ? 3.0 : 0.0; }

// One row of the table of operations a user starts on a long log: its time and peak beside the
// plain read of the same log in the same run and the size of the logs it shows, then the goal:
// under goalMs, and a peak of at most memoryRatio times the logs shown (0: time only).
inline void ReportRow(const char* what, double ms, double peakMb, double readMs, double logsMb, double goalMs,
                      double memoryRatio = 3.0) {
    const bool timeOk = ms < goalMs;
    const bool memoryOk = memoryRatio <= 0 || peakMb <= memoryRatio * logsMb;
    std::printf("%-58s %9.1f ms %7.1f MB   plain read %7.1f ms, logs %6.1f MB   goal < %.0f ms", what, ms, peakMb,
                readMs, logsMb, goalMs);
    if (memoryRatio > 0) std::printf(", <= %.1fx", memoryRatio);
    std::printf("  %s\n", timeOk && memoryOk ? "ok" : "MISSED");
    std::fflush(stdout);
}

}  // namespace bench
