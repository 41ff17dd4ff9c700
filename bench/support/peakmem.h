#pragma once
// Resident memory of this process from /proc: the current size and the peak since the last
// reset, so one run can measure the peak of each step on its own.
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>

namespace bench {

// A field of /proc/self/status ("VmRSS", "VmHWM") in kB; 0 when it cannot be read.
inline long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%ld", &kb);
            break;
        }
    std::fclose(f);
    return kb;
}

// Sets the peak back to the current size (Linux 4.0 and later).
inline bool ResetPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct Memory {
    double peakMb = 0;  // the peak during the step, above the size before it
    double heldMb = 0;  // what the step left behind
};

// Runs fn once and measures its memory.
inline Memory MeasureMemory(const std::function<void()>& fn) {
    malloc_trim(0);  // what earlier steps freed counts as free, not as this step's
    ResetPeak();
    const long before = StatusKb("VmRSS");
    fn();
    Memory m;
    m.peakMb = double(StatusKb("VmHWM") - before) / 1024.0;
    malloc_trim(0);
    m.heldMb = double(StatusKb("VmRSS") - before) / 1024.0;
    return m;
}

inline void ReportMemory(const char* what, double mb, const char* baseline, double baseMb, double target = 0) {
    const double ratio = baseMb > 0 ? mb / baseMb : 0;
    std::printf("%-44s %10.1f MB   %-30s %10.1f MB   ratio %6.2f", what, mb, baseline, baseMb, ratio);
    if (target > 0) std::printf("   target <= %.1f  %s", target, ratio <= target ? "ok" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace bench
