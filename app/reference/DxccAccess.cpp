#include "DxccAccess.h"

#include "logfile/vru.h"
#include "platform/background.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>
#include <ctime>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const QString kIniName = QStringLiteral("DXCC.ini");
const QString kCsvName = QStringLiteral("DXCC.csv");
const QString kSection = QStringLiteral("DXCC");
constexpr int kMinFields = 18;

// Lines as a text-file reader sees them: LF ends a line, a CR before it belongs to the line end.
QStringList SplitLines(const QString& text) {
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

// The whole of a file that may be missing or unreadable.
std::optional<QString> ReadText(const QString& path) {
    if (!platform::FileExists(path)) return std::nullopt;
    try {
        return platform::FromAnsi(platform::ReadWholeFile(path));
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
}

QString NameOfLine(const QString& line) {
    const qsizetype first = line.indexOf(';');
    if (first < 0) return QString();
    const qsizetype second = line.indexOf(';', first + 1);
    if (second < 0) return QString();
    return line.mid(first + 1, second - first - 1);
}

// The first 18 fields of a line (all of them when fewer): the lookups read no others.
QStringList HeadFields(const QString& line) {
    QStringList f;
    qsizetype from = 0;
    while (f.size() < kMinFields) {
        const qsizetype semi = line.indexOf(';', from);
        if (semi < 0) {
            f << line.mid(from);
            break;
        }
        f << line.mid(from, semi - from);
        from = semi + 1;
    }
    return f;
}

void FillInfo(TDxccInfo& info, const QString& call, const QString& prefix, const QStringList& f, int lineNo) {
    info.Call = call;
    info.Prefix = prefix;
    if (f.size() < kMinFields)
        throw platform::ERangeError(QString("Zeile %1 von \"DXCC.csv\" hat %2 statt mindestens %3 Felder (Rufzeichen %4)")
                                        .arg(lineNo).arg(f.size()).arg(kMinFields).arg(call));
    info.MainPrefix = f[17];
    info.Entity = f[1];
    info.Continent = f[2];
    info.Zones = f[4];
    info.StdZoneName1 = f[7];
    info.StdZoneName2 = f[8];
    info.DaylightZoneName1 = f[9];
    info.DaylightZoneName2 = f[10];
    info.DstTimeA = f[13];
    info.DstTimeB = f[14];
    info.DstRuleA = f[15];
    info.DstRuleB = f[16];
    auto toInt = [](const QString& s) { int v; return platform::TryStrToInt(s, v) ? v : 0; };
    auto toFloat = [](const QString& s) { double v; return platform::TryStrToFloat(s, v) ? v : 0.0; };
    info.DxccNumber = toInt(f[0]);
    info.Ranking = toInt(f[3]);
    info.Longitude = toFloat(f[5]);
    info.Latitude = toFloat(f[6]);
    info.UtcOffset = toFloat(f[11]);
    info.DstOffset = toFloat(f[12]);
}

// ---- the read-every-time path ----

// The prefix search over a loaded reader: the value N > 0 and the matched key, or 0.
int SearchIni(const platform::TMemIniFile& ini, const QString& call, QString& key) {
    key = call;
    while (key.size() >= 2) {
        const int n = ini.ReadInteger(kSection, key, 0);
        if (n > 0) return n;
        key.chop(1);
    }
    key.clear();
    return 0;
}

std::optional<platform::TMemIniFile> LoadIni(const QString& path) {
    try {
        return platform::TMemIniFile(path);
    } catch (const platform::EInOutError&) {
        return platform::TMemIniFile(QString());  // unreadable: as if missing
    }
}

// Line n of the CSV, empty past its end; nullopt when the file cannot be read.
std::optional<QString> ReadLine(const QString& path, int n) {
    const std::optional<QString> text = ReadText(path);
    if (!text) return std::nullopt;
    qsizetype pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = text->indexOf('\n', pos);
        if (pos < 0) return QString();
        ++pos;
    }
    qsizetype end = text->indexOf('\n', pos);
    QString line = text->mid(pos, end < 0 ? -1 : end - pos);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// ---- the cache ----

struct Stamp {
    bool exists = false;
    bool recent = false;  // modified so lately that a rewrite might keep the same time stamp
    long long size = 0, mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    unsigned long long ino = 0, dev = 0;
    bool operator==(const Stamp&) const = default;
};

// File times advance in coarse ticks: a file rewritten within the tick of its last change keeps
// its time stamp. A file changed that lately is read again at the next lookup.
constexpr long long kRecentNs = 100'000'000;

long long NowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

Stamp StampOf(const QByteArray& nativePath) {
    struct stat st;
    Stamp s;
    if (::stat(nativePath.constData(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    // A changed permission shows only in ctime; an unreadable file may become readable.
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    s.ino = st.st_ino;
    s.dev = st.st_dev;
    const long long changed = std::max(s.mtimeSec * 1'000'000'000LL + s.mtimeNsec, s.ctimeSec * 1'000'000'000LL + s.ctimeNsec);
    s.recent = NowNs() - changed < kRecentNs;
    return s;
}

// The keys are hashed so that the hashes of every prefix of a call come out of one pass over it.
constexpr size_t kHashBasis = 14695981039346656037ull, kHashPrime = 1099511628211ull;
inline size_t HashStep(size_t h, char16_t c) { return (h ^ c) * kHashPrime; }
size_t HashOf(std::u16string_view v) {
    size_t h = kHashBasis;
    for (char16_t c : v) h = HashStep(h, c);
    return h;
}

// A prefix of a call with its hash worked out already.
struct Probe {
    std::u16string_view text;
    size_t hash;
};

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view v) const { return HashOf(v); }
    size_t operator()(const Probe& p) const { return p.hash; }
};
struct ViewEq {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    bool operator()(const Probe& a, std::u16string_view b) const { return a.text == b; }
    bool operator()(std::u16string_view a, const Probe& b) const { return a == b.text; }
};

std::u16string_view View(const QString& s, qsizetype len) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(len));
}

// The parsed files as the lookups read them: built once, then only read, from any thread
// without a lock. A change of a file builds a new one in its place.
struct IniKeys {
    // Keys case-folded, only those whose value reads as an integer above 0.
    std::unordered_map<std::u16string, int, ViewHash, ViewEq> keys;
    size_t longest = 0;  // the longest key
};
struct CsvLines {
    bool readable = false;
    std::vector<QStringList> heads;  // HeadFields of every line
    QStringList names;
};
struct Table {
    std::shared_ptr<const IniKeys> ini;
    std::shared_ptr<const CsvLines> csv;
};

struct Cache {
    QString folder;
    QByteArray iniNative, csvNative;
    QString iniPath, csvPath;
    bool iniLoaded = false, csvLoaded = false;
    Stamp iniStamp, csvStamp;
    std::shared_ptr<const IniKeys> ini = std::make_shared<IniKeys>();
    std::shared_ptr<const CsvLines> csv = std::make_shared<CsvLines>();
    std::shared_ptr<const Table> table;
    bool watched = false;
    std::chrono::steady_clock::time_point lastStamped;
    unsigned long long iniChanges = 0, csvChanges = 0;
};

std::mutex gMutex;  // the cache's refresh; a lookup that finds nothing changed takes no lock
Cache gCache;

// What a lookup compares, without the lock, to know that its thread's table is still the one
// to read: the table's generation, the change notices it was read after, the folder's changes,
// and the time of the next look at the time stamps (0: every lookup looks).
struct Published {
    std::atomic<unsigned long long> generation{1};
    std::atomic<unsigned long long> iniChanges{0}, csvChanges{0}, appPathChanges{0};
    std::atomic<long long> freshUntilNs{0};
};
Published gPublished;

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Parses the ini text as the in-memory ini reader does, keeping section DXCC only.
std::shared_ptr<const IniKeys> ParseIni(const QString& text) {
    auto parsed = std::make_shared<IniKeys>();
    IniKeys& c = *parsed;
    std::unordered_map<std::u16string, QString, ViewHash, ViewEq> values;
    bool inSection = false;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';')) continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            inSection = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toCaseFolded();
        values[std::u16string(View(key, key.size()))] = line.mid(eq + 1);
    }
    for (auto& [key, value] : values) {
        const int n = platform::StrToIntDef(value, 0);
        if (n > 0) {
            c.longest = std::max(c.longest, key.size());
            c.keys.emplace(key, n);
        }
    }
    return parsed;
}

// Tells of changes in the program folder without a system call per lookup: a thread waits for
// the folder's change notices and counts those of each file. Without notices (none offered, the
// folder gone) the lookups compare the files' time stamps on every call instead.
class FolderWatch {
public:
    // Watches folder from now on; false when that is not possible.
    bool Watch(const QString& folder) {
        if (!enabled_) return false;
        if (fd_ < 0) {
            fd_ = inotify_init1(IN_CLOEXEC);
            if (fd_ < 0) return false;
            if (!platform::TBackgroundJob::StartForProgram([this] { Run(); })) {
                close(fd_);
                fd_ = -1;
                return false;
            }
        }
        valid_ = false;
        const int old = wd_.exchange(-1);
        if (old >= 0) inotify_rm_watch(fd_, old);
        const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                         IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                             IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0) return false;
        wd_ = wd;
        valid_ = true;
        return true;
    }
    bool Valid() const { return valid_; }
    unsigned long long IniChanges() const { return iniChanges_; }
    unsigned long long CsvChanges() const { return csvChanges_; }
    void SetEnabled(bool on) { enabled_ = on; }

private:
    void Run() {
        alignas(struct inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                valid_ = false;
                return;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + at);
                at += ssize_t(sizeof(struct inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    ++iniChanges_;
                    ++csvChanges_;
                    continue;
                }
                if (ev->wd != wd_) continue;
                if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) valid_ = false;
                const QByteArray name = ev->len ? QByteArray(ev->name) : QByteArray();
                if (name.isEmpty() || name == "DXCC.ini") ++iniChanges_;
                if (name.isEmpty() || name == "DXCC.csv") ++csvChanges_;
            }
        }
    }

    int fd_ = -1;
    std::atomic<int> wd_{-1};
    std::atomic<bool> valid_{false};
    std::atomic<bool> enabled_{true};
    std::atomic<unsigned long long> iniChanges_{0}, csvChanges_{0};
};

FolderWatch gWatch;

void LoadIniInto(Cache& c) {
    c.iniStamp = StampOf(c.iniNative);
    const std::optional<QString> text = ReadText(c.iniPath);
    c.ini = ParseIni(text.value_or(QString()));
    c.iniLoaded = true;
    c.table.reset();
}

void LoadCsvInto(Cache& c) {
    c.csvStamp = StampOf(c.csvNative);
    const std::optional<QString> text = ReadText(c.csvPath);
    auto csv = std::make_shared<CsvLines>();
    csv->readable = text.has_value();
    const QStringList lines = text ? SplitLines(*text) : QStringList();
    csv->heads.reserve(size_t(lines.size()));
    for (const QString& l : lines) {
        csv->names << NameOfLine(l);
        csv->heads.push_back(HeadFields(l));
    }
    c.csv = std::move(csv);
    c.csvLoaded = true;
    c.table.reset();
}

void RefreshFiles(Cache& c);

// Brings the cache up to date and publishes what the lookups compare. Under gMutex.
void Refresh(Cache& c) {
    const unsigned long long appPath = AppPathChanges();  // before the path: a later change is seen
    RefreshFiles(c);
    bool changed = false;
    if (!c.table) {
        c.table = std::make_shared<const Table>(Table{c.ini, c.csv});
        changed = true;
    }
    const bool watched = c.watched && gWatch.Valid();
    gPublished.iniChanges.store(c.iniChanges, std::memory_order_relaxed);
    gPublished.csvChanges.store(c.csvChanges, std::memory_order_relaxed);
    gPublished.appPathChanges.store(appPath, std::memory_order_relaxed);
    gPublished.freshUntilNs.store(
        watched ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                      (c.lastStamped + std::chrono::seconds(1)).time_since_epoch()).count()
                : 0,
        std::memory_order_relaxed);
    if (changed) gPublished.generation.fetch_add(1, std::memory_order_release);
}

void RefreshFiles(Cache& c) {
    const QString folder = GetAppPath();
    if (folder != c.folder) {
        c = Cache();
        c.folder = folder;
        c.iniPath = folder + kIniName;
        c.csvPath = folder + kCsvName;
        c.iniNative = QFile::encodeName(c.iniPath);
        c.csvNative = QFile::encodeName(c.csvPath);
        c.watched = gWatch.Watch(folder);  // before the first read, so that no change is missed
    }
    if (c.watched && gWatch.Valid()) {
        // Counted before reading: a change during the read is read again at the next lookup.
        const unsigned long long ini = gWatch.IniChanges(), csv = gWatch.CsvChanges();
        // Network file systems send no notice of changes made elsewhere: compare the time
        // stamps now and then as well.
        const auto now = std::chrono::steady_clock::now();
        const bool look = now - c.lastStamped > std::chrono::seconds(1);
        if (look) c.lastStamped = now;
        if (!c.iniLoaded || ini != c.iniChanges || (look && !(StampOf(c.iniNative) == c.iniStamp))) {
            c.iniChanges = ini;
            LoadIniInto(c);
        }
        if (!c.csvLoaded || csv != c.csvChanges || (look && !(StampOf(c.csvNative) == c.csvStamp))) {
            c.csvChanges = csv;
            LoadCsvInto(c);
        }
        return;
    }
    const Stamp iniStamp = StampOf(c.iniNative);
    if (!c.iniLoaded || !(iniStamp == c.iniStamp) || iniStamp.recent) LoadIniInto(c);
    const Stamp csvStamp = StampOf(c.csvNative);
    if (!c.csvLoaded || !(csvStamp == c.csvStamp) || csvStamp.recent) LoadCsvInto(c);
}

// The table this thread reads, kept until a lookup finds that something changed: then the
// cache is refreshed under the lock and its table taken anew.
struct ThreadTable {
    unsigned long long generation = 0;
    std::shared_ptr<const Table> table;
};
thread_local ThreadTable tTable;

const Table& CurrentTable() {
    ThreadTable& t = tTable;
    if (t.table && t.generation == gPublished.generation.load(std::memory_order_acquire) &&
        SteadyNs() < gPublished.freshUntilNs.load(std::memory_order_relaxed) && gWatch.Valid() &&
        gWatch.IniChanges() == gPublished.iniChanges.load(std::memory_order_relaxed) &&
        gWatch.CsvChanges() == gPublished.csvChanges.load(std::memory_order_relaxed) &&
        AppPathChanges() == gPublished.appPathChanges.load(std::memory_order_relaxed))
        return *t.table;
    std::lock_guard lock(gMutex);
    Refresh(gCache);
    t.table = gCache.table;
    t.generation = gPublished.generation.load(std::memory_order_relaxed);
    return *t.table;
}

// The prefix search over the cached keys: N > 0 and the length of the matched key, or 0.
int SearchCached(const IniKeys& c, const QString& call, qsizetype& keyLen) {
    if (call.size() < 2 || c.keys.empty()) return 0;
    // An ASCII call, nearly every one, is folded on the stack and the hashes of all its
    // prefixes come out of one pass; the search starts at the longest key.
    constexpr qsizetype kOnStack = 64;
    if (call.size() <= kOnStack) {
        char16_t folded[kOnStack];
        size_t hashes[kOnStack + 1];
        const QChar* in = call.constData();
        const qsizetype top = std::min<qsizetype>(call.size(), qsizetype(c.longest));
        bool ascii = true;
        size_t h = kHashBasis;
        for (qsizetype i = 0; i < call.size(); ++i) {
            const char16_t u = in[i].unicode();
            if (u >= 0x80) { ascii = false; break; }
            folded[i] = u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
            if (i < top) hashes[i + 1] = h = HashStep(h, folded[i]);
        }
        if (ascii) {
            for (qsizetype len = top; len >= 2; --len) {
                const auto it = c.keys.find(Probe{std::u16string_view(folded, size_t(len)), hashes[len]});
                if (it != c.keys.end()) {
                    keyLen = len;
                    return it->second;
                }
            }
            return 0;
        }
    }
    const QString folded = call.toCaseFolded();
    for (qsizetype len = folded.size(); len >= 2; --len) {
        const auto it = c.keys.find(View(folded, len));
        if (it != c.keys.end()) {
            keyLen = len;
            return it->second;
        }
    }
    return 0;
}

}  // namespace

namespace dxcc {

QStringList SplitFields(const QString& line) { return line.split(';'); }

void LookupNameUncached(const QString& call, QString& name) {
    name.clear();
    const QString folder = GetAppPath();
    QString key;
    const int n = SearchIni(*LoadIni(folder + kIniName), call, key);
    if (n <= 0) return;
    const std::optional<QString> line = ReadLine(folder + kCsvName, n);
    if (!line) return;
    name = NameOfLine(*line);
}

void LookupInfoUncached(const QString& call, TDxccInfo& info) {
    info = TDxccInfo();
    const QString folder = GetAppPath();
    QString key;
    const int n = SearchIni(*LoadIni(folder + kIniName), call, key);
    if (n <= 0) return;
    const std::optional<QString> line = ReadLine(folder + kCsvName, n);
    if (!line) return;
    FillInfo(info, call, key, dxcc::SplitFields(*line), n);
}

void ResetCache() {
    std::lock_guard lock(gMutex);
    gCache = Cache();
    gPublished.freshUntilNs.store(0, std::memory_order_relaxed);
    gPublished.generation.fetch_add(1, std::memory_order_release);
}

void SetFileWatchForTesting(bool enabled) {
    std::lock_guard lock(gMutex);
    gWatch.SetEnabled(enabled);
    gCache = Cache();
    gPublished.freshUntilNs.store(0, std::memory_order_relaxed);
    gPublished.generation.fetch_add(1, std::memory_order_release);
}

}  // namespace dxcc

void DxccLookupName(const QString& call, QString& name) {
    name.clear();
    const Table& t = CurrentTable();
    qsizetype len = 0;
    const int n = SearchCached(*t.ini, call, len);
    if (n <= 0 || !t.csv->readable) return;
    if (n < t.csv->names.size()) name = t.csv->names[n];
}

QString DxccLookupName(const QString& call) {
    QString name;
    DxccLookupName(call, name);
    return name;
}

void DxccLookupInfo(const QString& call, TDxccInfo& info) {
    info = TDxccInfo();
    QStringList fields(1);  // past the end of the file: one empty line
    qsizetype len = 0;
    int n = 0;
    {
        const Table& t = CurrentTable();
        n = SearchCached(*t.ini, call, len);
        if (n <= 0 || !t.csv->readable) return;
        if (size_t(n) < t.csv->heads.size()) fields = t.csv->heads[size_t(n)];
    }
    FillInfo(info, call, call.left(len), fields, n);
}

void CreateDxccIni() { CreateDxccIniIn(GetAppPath()); }

void CreateDxccIniIn(const QString& folder) {
    const std::optional<QString> text = ReadText(folder + kCsvName);
    if (!text) return;
    // Key order of first appearance, value of the last line, keys compared without case.
    QStringList order;
    QHash<QString, qsizetype> index;  // folded key -> position in order
    QStringList values;
    const QStringList lines = SplitLines(*text);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = dxcc::SplitFields(lines[i]);
        if (f.size() < kMinFields) continue;
        for (qsizetype k = 17; k < f.size(); ++k) {
            if (f[k].isEmpty()) continue;
            const QString folded = f[k].toCaseFolded();
            const auto it = index.constFind(folded);
            if (it != index.constEnd()) {
                values[*it] = f[0];
            } else {
                index.insert(folded, order.size());
                order << f[k];
                values << f[0];
            }
        }
    }
    QByteArray out;
    if (!order.isEmpty()) {
        out += "[DXCC]\r\n";
        for (qsizetype i = 0; i < order.size(); ++i) {
            platform::AppendAnsi(out, order[i]);
            out += '=';
            platform::AppendAnsi(out, values[i]);
            out += "\r\n";
        }
        out += "\r\n";
    }
    // Written beside and renamed over the old file, so a failed write loses nothing.
    platform::WriteFileAtomic(folder + kIniName, out);
    // The next lookup of this process must see the new file, not wait for its change notice.
    dxcc::ResetCache();
}

QString DxccMapFileName(const QString& mainPrefix) {
    return platform::LowerAscii(mainPrefix).replace('/', '-') + ".gif";
}

struct dxcc::TSnapshot::Data {
    std::unordered_map<std::u16string, int, ViewHash, ViewEq> keys;  // as the cache's
    // For the first two characters of a key, the lengths of the keys that begin with them
    // (bit len, 63 for any longer): the search looks only at those lengths.
    std::unordered_map<quint32, quint64> lengths;
    bool csvReadable = false;
    std::vector<std::pair<QString, QString>> lines;  // main prefix and continent of each line
    std::vector<char> raises;                        // the line has too few fields
};

dxcc::TSnapshot dxcc::Snapshot() {
    auto d = std::make_shared<TSnapshot::Data>();
    {
        std::lock_guard lock(gMutex);
        Refresh(gCache);
        d->keys = gCache.ini->keys;
        d->csvReadable = gCache.csv->readable;
        for (const QStringList& f : gCache.csv->heads) {
            const bool raises = f.size() < kMinFields;
            d->raises.push_back(raises);
            d->lines.emplace_back(raises ? QString() : f[17], raises ? QString() : f[2]);
        }
    }
    for (const auto& [key, n] : d->keys)
        if (key.size() >= 2) d->lengths[(quint32(key[0]) << 16) | key[1]] |= quint64(1) << std::min<size_t>(key.size(), 63);
    TSnapshot s;
    s.data = std::move(d);
    return s;
}

bool dxcc::TSnapshot::PrefixAndContinent(const QString& call, QString& mainPrefix, QString& continent) const {
    mainPrefix.clear();
    continent.clear();
    const Data& d = *data;
    if (call.size() < 2 || d.keys.empty()) return true;
    // The call case-folded as SearchCached folds it; a call of plain ASCII without an allocation.
    char16_t buf[32];
    QString folded;
    std::u16string_view view;
    bool ascii = call.size() <= qsizetype(sizeof buf / sizeof buf[0]);
    for (qsizetype i = 0; ascii && i < call.size(); ++i) {
        const char16_t c = call[i].unicode();
        if (c >= 0x80) ascii = false;
        else buf[i] = (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    if (ascii) {
        view = std::u16string_view(buf, size_t(call.size()));
    } else {
        folded = call.toCaseFolded();
        view = View(folded, folded.size());
    }
    if (view.size() < 2) return true;
    const auto starts = d.lengths.find((quint32(view[0]) << 16) | view[1]);
    if (starts == d.lengths.end()) return true;
    const quint64 lengths = starts->second;
    int n = 0;
    for (qsizetype len = qsizetype(view.size()); len >= 2; --len) {
        if (!(lengths >> std::min<qsizetype>(len, 63) & 1)) continue;
        const auto it = d.keys.find(view.substr(0, size_t(len)));
        if (it != d.keys.end()) {
            n = it->second;
            break;
        }
    }
    if (n <= 0 || !d.csvReadable) return true;
    if (size_t(n) >= d.lines.size() || d.raises[size_t(n)]) return false;
    // Copies of their own: threads filling rows at once then share no counts of references.
    const auto& [prefix, cont] = d.lines[size_t(n)];
    mainPrefix = prefix.isEmpty() ? QString() : QString(prefix.constData(), prefix.size());
    continent = cont.isEmpty() ? QString() : QString(cont.constData(), cont.size());
    return true;
}
