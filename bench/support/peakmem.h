#pragma once
// Peak memory of one operation: the resident set's high-water mark (VmHWM), which the kernel
// resets on request just before the operation, measured against the resident set before it.
// Logs for such a measurement are made in a child process, so that their making leaves no
// freed heap behind for the operation to reuse unseen.
#include "loggen.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// A value of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline double StatusMb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double mb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') mb = std::atof(line + n + 1) / 1024.0;
    std::fclose(f);
    return mb;
}

// Starts the high-water mark afresh at the present resident set (Linux 4.0 on); false when
// the kernel does not take it, so that the mark is the process's since its start.
inline bool ResetPeakRss() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

struct MemoryUse {
    double beforeMb = 0;  // resident before the operation
    double peakMb = 0;    // highest resident during it
    double afterMb = 0;   // resident after it (what it keeps)
    bool fromReset = true;
    double GrowthMb() const { return peakMb - beforeMb; }
};

inline MemoryUse MeasureMemory(const std::function<void()>& fn) {
    MemoryUse m;
    malloc_trim(0);
    m.beforeMb = StatusMb("VmRSS");
    m.fromReset = ResetPeakRss();
    fn();
    m.peakMb = StatusMb("VmHWM");
    m.afterMb = StatusMb("VmRSS");
    return m;
}

inline double FileMb(const QString& path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

// One line: the operation's peak growth beside the size of the logs it shows, their ratio
// and the target ratio.
inline void ReportMemory(const char* what, const MemoryUse& m, const char* baseline, double baseMb, double target) {
    const double ratio = baseMb > 0 ? m.GrowthMb() / baseMb : 0;
    std::printf("%-44s peak +%7.1f MB (RSS %.1f -> %.1f, after %.1f)   %-22s %8.1f MB   ratio %5.2f   target <= %.1f  %s%s\n",
                what, m.GrowthMb(), m.beforeMb, m.peakMb, m.afterMb, baseline, baseMb, ratio, target,
                ratio <= target ? "ok" : "MISSED", m.fromReset ? "" : "  (process peak: no reset)");
    std::fflush(stdout);
}

// Writes the logs (path, seed) of `count` records each, all at once, every one in a child
// process of its own. A log is made of blocks of 100,000 generated records (each block its
// own seed), numbered on, so that a child holds one block at a time.
inline void GenerateLogsApart(const std::vector<std::pair<QString, unsigned>>& logs, int count) {
    std::vector<pid_t> children;
    for (const auto& [path, seed] : logs) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) std::abort();
        if (pid == 0) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ::_exit(1);
            f.write(QByteArray(kLogHeader) + "\r\n");
            const int block = 100000;
            for (int first = 0, b = 0; first < count; first += block, ++b) {
                QByteArray data;
                std::vector<TDS> records = GenerateRecords(std::min(block, count - first), seed * 1000u + unsigned(b));
                for (size_t i = 0; i < records.size(); ++i) {
                    records[i][dsNr] = QString::number(first + int(i) + 1);
                    data += TLogFile::BuildLine(records[i]);
                    data += "\r\n";
                }
                if (f.write(data) != data.size()) ::_exit(1);
            }
            ::_exit(f.flush() ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }
}

}  // namespace bench
