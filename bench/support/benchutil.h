#pragma once
// Timing helpers: best of several runs, printed beside the baseline of the same run.
#include <chrono>
#include <cstdio>
#include <functional>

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

// One line: what, its time, the baseline, their ratio and the target ratio (0: none).
inline void Report(const char* what, double ms, const char* baseline, double baseMs, double target = 0) {
    const double ratio = baseMs > 0 ? ms / baseMs : 0;
    std::printf("%-44s %10.2f ms   %-30s %10.2f ms   ratio %6.2f", what, ms, baseline, baseMs, ratio);
    if (target > 0) std::printf("   target <= %.1f  %s", target, ratio <= target ? "ok" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace bench
