#include "DokAccess.h"

#include "logfile/vru.h"
#include "platform/exceptions.h"

#include <QFile>

#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace {

// What tells a rewritten file from the one read: a rewrite within the file system's time
// tick may keep size and times, so a file changed that lately is read again.
struct Stamp {
    bool exists = false;
    long long size = 0, mtime = 0, ctime = 0;
    unsigned long long ino = 0, dev = 0;
    bool operator==(const Stamp&) const = default;
};
constexpr long long kRecentNs = 100'000'000;

long long Ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

Stamp StampOf(const QByteArray& path, bool& recent) {
    struct stat st;
    Stamp s;
    recent = false;
    if (::stat(path.constData(), &st) != 0) return s;
    s = {true, (long long)st.st_size, Ns(st.st_mtim), Ns(st.st_ctim), (unsigned long long)st.st_ino,
         (unsigned long long)st.st_dev};
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    recent = Ns(now) - std::max(s.mtime, s.ctime) < kRecentNs;
    return s;
}

struct Cache {
    QString path;
    Stamp stamp;
    bool recent = true;
    std::shared_ptr<const platform::TMemIniFile> ini;
};

std::mutex gMutex;
Cache gCache;

std::shared_ptr<const platform::TMemIniFile> Load(const QString& path) {
    try {
        return std::make_shared<const platform::TMemIniFile>(path);
    } catch (const platform::EInOutError&) {
        return std::make_shared<const platform::TMemIniFile>(QString());  // unreadable: as if missing
    }
}

}  // namespace

std::shared_ptr<const platform::TMemIniFile> DokIni() {
    std::lock_guard lock(gMutex);
    const QString path = GetAppPath() + "DOK.ini";
    bool recent = false;
    const Stamp stamp = StampOf(QFile::encodeName(path), recent);
    if (!gCache.ini || path != gCache.path || !(stamp == gCache.stamp) || recent || gCache.recent) {
        // Stamped before reading: a change during the read shows at the next call.
        gCache = {path, stamp, recent, Load(path)};
    }
    return gCache.ini;
}

namespace dok {
void ResetCache() {
    std::lock_guard lock(gMutex);
    gCache = Cache();
}
}  // namespace dok
