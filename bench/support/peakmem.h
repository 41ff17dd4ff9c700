#pragma once
// Peak memory of one operation: the process's resident high-water mark, lowered to what is
// resident now before the operation, so that each figure sees only its own operation.
#include <QByteArray>
#include <QFile>

namespace bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline double StatusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray want = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(want)) return line.mid(want.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Runs fn; the memory it held at most beyond what was resident when it began, in MB.
template <class Fn>
double PeakMb(Fn&& fn) {
    QFile reset("/proc/self/clear_refs");
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // the high-water mark := now
    reset.close();
    const double before = StatusKb("VmRSS");
    fn();
    return (StatusKb("VmHWM") - before) / 1024.0;
}

inline double ResidentMb() { return StatusKb("VmRSS") / 1024.0; }

}  // namespace bench
