#pragma once
// Timing helpers: best of several runs, printed beside the baseline of the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace bench {

// Best wall time in milliseconds of `runs` calls.
inline double TimeMs(const std::function<void()>& fn, int runs = 3) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (ms < best) best = ms;
    }
    return best;
}

// The least of `runs` figures in milliseconds that each call measures itself (for work whose
// clock stops before its cleanup).
inline double BestMs(const std::function<double()>& timed, int runs = 3) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, timed());
    return best;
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

// Gives freed memory back and resets the high-water mark to the present resident set, so the
// next peak is one operation's.
inline void ResetPeakRss() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Peak memory in MB of fn, measured from the resident set before it.
inline double PeakMb(const std::function<void()>& fn) {
    ResetPeakRss();
    fn();
    return PeakRssMb();
}

// What fn adds to the resident set at its peak, in MB.
inline double PeakGrowthMb(const std::function<void()>& fn) {
    ResetPeakRss();
    const double before = RssMb();
    fn();
    return PeakRssMb() - before;
}

// A peak memory beside the size it works on.
inline void ReportMemory(const char* what, double peakMb, const char* baseline, double baseMb, double target = 0) {
    ReportLine(what, peakMb, baseline, baseMb, target, "%10.1f MB");
}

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
