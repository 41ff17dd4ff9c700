#pragma once
// Long logs made in child processes: the making of a million records takes a gigabyte, which
// a benchmark that measures an operation's peak memory must not leave behind as freed heap
// for the operation to reuse unseen.
#include "loggen.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline double FileMb(const QString& path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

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
