/*
 * Reads logs into a compact reference table of earlier QSOs and filters it by call, DOK and
 * locator. TRefLogPart::Read scans each file line once for its semicolons, then keeps the line
 * bytes, the entry's offsets, its base call and a four-byte head of that call. TRefLogCache keeps
 * one part per path with the file's stamp, and GetAll reads the changed files on worker threads.
 * BuildRefTableWith puts the open log's part first and the cached reference parts after it into a
 * TRefTable. Entries are numbered across parts in the order AddPart is called.
 */
#include "reflogs.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/memory.h"
#include "platform/parallel.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace platform;

namespace kivo {

// Each chop works on the result of the one before, so both suffixes can go: "qq0zzz/p/" becomes
// "QQ0ZZZ/P", then "QQ0ZZZ"; the third test then sees 'Z' and stops.
QString ExtractCall(const QString& call) {
    QString s = AnsiUpper(call);
    if (!s.isEmpty() && s.back() == '/') s.chop(1);
    if (s.size() >= 2 && s[s.size() - 2] == '/') s.chop(2);
    if (s.size() >= 3 && s[s.size() - 3] == '/') s.chop(3);
    return s;
}

namespace {

// The same steps on the bytes of a call that is plain ASCII, the common case.
bool ExtractCallAscii(const char* d, qsizetype n, QByteArray& out) {
    // Any byte of 0x80 or above returns false before anything is appended, and the caller then
    // takes the code-page path.
    for (qsizetype i = 0; i < n; ++i)
        if (uchar(d[i]) >= 0x80) return false;
    // out collects many calls back to back; start marks where this one begins, and the chops
    // shorten n before the final truncate.
    const qsizetype start = out.size();
    out.append(d, n);
    char* s = out.data() + start;
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = char(s[i] - 32);
    if (n > 0 && s[n - 1] == '/') --n;
    if (n >= 2 && s[n - 2] == '/') n -= 2;
    if (n >= 3 && s[n - 3] == '/') n -= 3;
    out.truncate(start + n);
    return true;
}

bool BeginsWith(std::string_view text, const QByteArray& prefix) {
    return text.size() >= size_t(prefix.size()) && std::memcmp(text.data(), prefix.constData(), size_t(prefix.size())) == 0;
}

// A typed text as the bytes a file would hold; false when the code page cannot hold it, so
// that no entry can begin with it.
bool FileBytes(const QString& text, QByteArray& out) {
    // The round trip differs when a character has no byte in the code page; Filter then shows
    // nothing.
    out = ToAnsi(text);
    return FromAnsi(out) == text;
}

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Also marks "no job" in GetAll's jobOf.
constexpr size_t kNone = std::string_view::npos;

// What an entry needs of a line's semicolons, from one pass over its bytes: how many there are
// and where the first, the fifth and the sixth stand (kNone where the line has fewer).
struct Semicolons {
    size_t count = 0;
    size_t first = kNone, fifth = kNone, sixth = kNone;
    void Note(size_t at) {
        // count is raised before the switch, so the first semicolon is case 1.
        switch (++count) {
        case 1: first = at; break;
        case 5: fifth = at; break;
        case 6: sixth = at; break;
        default: break;
        }
    }
};

// whole false: the count stops at the sixth.
Semicolons ScanSemicolons(const char* d, size_t n, bool whole) {
    Semicolons s;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i semi = _mm_set1_epi8(';');
    for (; i + 16 <= n; i += 16) {
        // One mask bit per byte of the 16 that is a semicolon.
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), semi)));
        // Once six are found, a partial scan is done, and a whole scan only adds up the rest by
        // popcount.
        if (s.count >= 6) {
            if (!whole) return s;
            s.count += size_t(__builtin_popcount(m));
            continue;
        }
        // m &= m - 1 clears the lowest bit, so the semicolons are noted in order of position.
        for (; m; m &= m - 1) s.Note(i + size_t(__builtin_ctz(m)));
    }
#endif
    // The bytes after the last full 16, or the whole line without SSE2.
    for (; i < n && (whole || s.count < 6); ++i)
        if (d[i] == ';') s.Note(i);
    return s;
}

// The call, the sixth field, of a line whose semicolons s are (as TLogFile::FieldOfLine).
std::string_view CallOf(std::string_view line, const Semicolons& s) {
    // In "1;a;b;c;d;QQ0ZZZ;x" the fifth semicolon is at 9 and the sixth at 16, giving substr(10,
    // 6) = "QQ0ZZZ"; without a sixth the call runs to the end of the line.
    if (s.fifth == kNone) return {};
    const size_t start = s.fifth + 1;
    return line.substr(start, (s.sixth == kNone ? line.size() : s.sixth) - start);
}

}  // namespace

void TRefLogPart::AddBase(std::string_view line) { AddBaseOfCall(CallOf(line, ScanSemicolons(line.data(), line.size(), false))); }

void TRefLogPart::AddBaseOfCall(std::string_view call) {
    // Needs the entry already pushed; its base call is appended to bases and one head is added, so
    // heads keeps one value per item.
    Item& it = items.back();
    it.base = quint32(bases.size());
    if (!ExtractCallAscii(call.data(), qsizetype(call.size()), bases)) AppendAnsi(bases, ExtractCall(FromAnsi(call)));
    it.baseSize = quint32(bases.size()) - it.base;
    heads.push_back(HeadOf(bases.constData() + it.base, it.baseSize));
}

quint32 TRefLogPart::HeadOf(const char* base, size_t size) {
    quint32 head = 0;
    // The bytes past a shorter base stay zero; the byte order is the machine's on both sides of
    // each comparison in Filter.
    std::memcpy(&head, base, std::min(size, sizeof head));
    return head;
}

void TRefLogPart::AddOuterLine(quint32 start, std::string_view line) {
    // start is the line's place in bytes held outside this part, so lines stays untouched.
    items.push_back({start, quint32(line.size()), 0, 0});
    AddBase(line);
}

void TRefLogPart::Read(const QString& fileName, bool keepNumber) {
    TLogFile::LineReader in(fileName);
    const char* d;
    qsizetype n;
    in.Next(d, n);  // the header, unread
    const qint64 size = QFileInfo(fileName).size();
    // Capacities are estimated from the file size, so the buffers are filled without regrowing in
    // most cases.
    lines.reserve(lines.size() + qsizetype(size));
    bases.reserve(bases.size() + qsizetype(size / 8));
    items.reserve(items.size() + size_t(size / 64));
    heads.reserve(heads.size() + size_t(size / 64));
    // Filled right away, front to back: a log of a million QSOs fills 100 MB.
    AdviseLargePages(lines.data(), size_t(lines.capacity()));
    AdviseLargePages(bases.data(), size_t(bases.capacity()));
    AdviseLargePages(items.data(), items.capacity() * sizeof(Item));
    AdviseLargePages(heads.data(), heads.capacity() * sizeof(quint32));
    while (in.Next(d, n)) {
        const std::string_view line(d, size_t(n));
        const Semicolons semis = ScanSemicolons(d, size_t(n), true);
        // n fields have n - 1 semicolons, so this many semicolons means more fields than a record
        // holds; entries appended so far stay.
        if (semis.count >= size_t(kTdsFields))
            throw ERangeError(QString("Log-Datei \"%1\", Zeile %2: mehr als %3 Felder")
                                  .arg(fileName)
                                  .arg(in.LineNumber())
                                  .arg(kTdsFields));
        // Offsets are kept as quint32, so all of a part's lines together must stay below this
        // limit.
        if (quint64(lines.size()) + quint64(n) > 0xFFFFFFF0u)
            throw ERangeError(QString("Referenz-Logs: zu gro\u00df f\u00fcr die Liste (\"%1\")").arg(fileName));
        // Without the number the line keeps its first semicolon on: "12;a;b" becomes ";a;b", and a
        // line with no semicolon becomes empty.
        const std::string_view kept = keepNumber ? line : line.substr(semis.first == kNone ? line.size() : semis.first);
        items.push_back({quint32(lines.size()), quint32(kept.size()), 0, 0});
        lines.append(kept.data(), qsizetype(kept.size()));
        // The call is taken from the full line, because the semicolon positions refer to it and
        // not to kept.
        AddBaseOfCall(CallOf(line, semis));
    }
    // Only items and heads are shrunk, and only when more than a quarter plus 1024 of their room
    // is unused.
    if (items.capacity() > items.size() + items.size() / 4 + 1024) {
        items.shrink_to_fit();
        heads.shrink_to_fit();
    }
}

std::shared_ptr<const TRefLogPart> TRefLogCache::Get(const QString& path) {
    Got got = std::move(GetAll({path}).front());
    if (got.error) std::rethrow_exception(got.error);
    return got.part;
}

bool TRefLogCache::NeedsRead(const QString& path, FileStamp& stamp, bool& recent) {
    recent = false;
    stamp = StampOf(path, &recent);
    auto found = logs_.find(path);
    // A kept log is served only if its stamp is unchanged and it was not marked recent when read.
    if (found != logs_.end() && found->second.stamp == stamp && !found->second.recent) return false;
    // The old entry goes before the read, so a failed read leaves nothing kept for the path.
    if (found != logs_.end()) logs_.erase(found);
    return true;
}

std::vector<TRefLogCache::Got> TRefLogCache::GetAll(const std::vector<QString>& paths, const std::function<void()>& meanwhile) {
    struct Job {
        QString path;
        FileStamp stamp;
        bool recent = false;
        bool stale = false;  // written while it was read: read again next time
        std::shared_ptr<const TRefLogPart> part;
        std::exception_ptr error;
    };
    std::vector<Got> got(paths.size());
    std::vector<Job> jobs;
    std::vector<size_t> jobOf(paths.size(), kNone);
    for (size_t i = 0; i < paths.size(); ++i) {
        // An earlier equal path either shares its job or, when it came from the cache, leads
        // NeedsRead to the cache again.
        const size_t same = size_t(std::find(paths.begin(), paths.begin() + qsizetype(i), paths[i]) - paths.begin());
        if (same < i && jobOf[same] != kNone) {
            jobOf[i] = jobOf[same];  // named twice, read once
            continue;
        }
        Job job;
        job.path = paths[i];
        if (!NeedsRead(job.path, job.stamp, job.recent)) {
            // NeedsRead returned false, so the path is in logs_.
            got[i].part = logs_[job.path].part;
            continue;
        }
        jobOf[i] = jobs.size();
        jobs.push_back(std::move(job));
    }

    // Each log on a core of its own; this thread joins in once meanwhile is done.
    std::atomic<bool> stopped{false};  // what is not begun is not read
    auto work = [&](int j) {
        if (stopped) return;
        Job& job = jobs[size_t(j)];
        try {
            auto part = std::make_shared<TRefLogPart>();
            part->Read(job.path, false);
            bool recentAfter = false;
            // Stale when the stamp was recent, changed during the read or is recent now; the part
            // is still used but kept with recent set, so the next call reads it again.
            job.stale = job.recent || StampOf(job.path, &recentAfter) != job.stamp || recentAfter;
            job.part = std::move(part);
        } catch (...) {
            job.error = std::current_exception();
        }
    };
    const int logs = int(jobs.size());
    // One thread per log, plus one while meanwhile runs, capped at the core count.
    TWorkers workers(std::min(WorkerCount(), meanwhile ? logs + 1 : logs));
    std::exception_ptr failed;
    try {
        workers.Run(logs, work, meanwhile ? std::function<void()>([&] {
            try {
                meanwhile();
            } catch (...) {
                // Jobs not yet begun then return at once.
                stopped = true;
                throw;
            }
        }) : std::function<void()>());
    } catch (...) {
        failed = std::current_exception();
    }

    // What was read is kept even when meanwhile failed, before its error is thrown on.
    for (Job& job : jobs)
        if (job.part) logs_[job.path] = Kept{job.stamp, job.stale, job.part};
    if (failed) std::rethrow_exception(failed);
    for (size_t i = 0; i < paths.size(); ++i)
        if (jobOf[i] != kNone) got[i] = {jobs[jobOf[i]].part, jobs[jobOf[i]].error};
    return got;
}

void TRefLogCache::KeepOnly(const RefLogPaths& paths) {
    for (auto it = logs_.begin(); it != logs_.end();)
        if (std::find(paths.begin(), paths.end(), it->first) == paths.end()) it = logs_.erase(it);
        else ++it;
}

void TRefTable::Clear() {
    parts_.clear();
    count_ = 0;
    ownBegin_ = ownEnd_ = 0;
}

void TRefTable::AddPart(std::shared_ptr<const TRefLogPart> part, bool own, const QByteArray* lines) {
    // Entries are numbered after those already present; a second own part replaces the open log's
    // range.
    const int begin = count_;
    count_ += int(part->items.size());
    if (own) {
        ownBegin_ = begin;
        ownEnd_ = count_;
    }
    // With lines given, the part's own lines are not used for this block.
    const QByteArray block = lines ? *lines : part->lines;
    parts_.push_back({std::move(part), block, begin});
}

void TRefTable::AddLog(const QString& fileName, bool keepNumber) {
    auto part = std::make_shared<TRefLogPart>();
    try {
        part->Read(fileName, keepNumber);
    } catch (...) {
        // Entries read before the error are still added, and the error then goes on to the caller.
        if (!part->items.empty()) AddPart(part, keepNumber);
        throw;
    }
    AddPart(part, keepNumber);
}

const TRefTable::Part* TRefTable::PartOf(int i) const {
    // Searching from the back picks, among parts with the same begin, the last, which is the one
    // holding entries when an empty part comes before it.
    for (size_t k = parts_.size(); k-- > 0;)
        if (i >= parts_[k].begin) return &parts_[k];
    return parts_.data();
}

std::vector<int> TRefTable::Filter(const QString& call, const QString& dok, const QString& locator) const {
    std::vector<int> shown;
    Filter(call, dok, locator, shown);
    return shown;
}

void TRefTable::SetOpenLogLines(const QByteArray& lines) {
    for (Part& p : parts_)
        if (p.begin == ownBegin_ && ownEnd_ > ownBegin_) p.lines = lines;
}

void TRefTable::Filter(const QString& call, const QString& dok, const QString& locator, std::vector<int>& shown,
                       std::vector<ShownLine>* lines) const {
    shown.clear();
    if (lines) lines->clear();
    QByteArray base, dokBytes, locBytes;
    if (!FileBytes(ExtractCall(call), base) || !FileBytes(dok, dokBytes) || !FileBytes(locator, locBytes)) return;
    // The first bytes of the base call as the heads hold them: a base of up to four bytes
    // without a zero byte is told by its head alone (a shorter entry's zeros cannot match it).
    const size_t headBytes = std::min(size_t(base.size()), sizeof(quint32));
    const quint32 head = TRefLogPart::HeadOf(base.constData(), headBytes);
    const quint32 headMask = TRefLogPart::HeadOf("\xff\xff\xff\xff", headBytes);
    const bool headDecides = base.size() <= qsizetype(sizeof(quint32)) && !base.contains('\0');
    // The entries [from, to) of the table that pass, in order.
    auto scan = [&](int from, int to, std::vector<int>& out, std::vector<ShownLine>* outLines) {
        for (const Part& p : parts_) {
            const int block = int(&p - parts_.data());
            const int size = int(p.part->items.size());
            const int first = std::max(from, p.begin), last = std::min(to, p.begin + size);
            if (first >= last) continue;
            const char* bases = p.part->bases.constData();
            const char* lines = p.lines.constData();
            const TRefLogPart::Item* items = p.part->items.data();
            // The cheap test first: most entries fail the call's first letters.
            const quint32* heads = p.part->heads.size() == size_t(size) ? p.part->heads.data() : nullptr;
            const bool decided = heads && headDecides;
            for (int i = first; i < last; ++i) {
                if (heads && (heads[i - p.begin] & headMask) != head) continue;
                if (!decided) {
                    const TRefLogPart::Item& it = items[i - p.begin];
                    // Tests the whole base as a prefix when the head alone cannot decide.
                    if (it.baseSize < size_t(base.size()) || std::memcmp(bases + it.base, base.constData(), size_t(base.size())) != 0)
                        continue;
                }
                // Without DOK and locator the line itself is never read.
                if (dokBytes.isEmpty() && locBytes.isEmpty()) {
                    out.push_back(i);
                    if (outLines) outLines->push_back({block, items[i - p.begin].line, items[i - p.begin].lineSize});
                    continue;
                }
                const TRefLogPart::Item& it = items[i - p.begin];
                const std::string_view line(lines + it.line, it.lineSize);
                if (!dokBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsDok), dokBytes)) continue;
                if (!locBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsLocator), locBytes)) continue;
                out.push_back(i);
                if (outLines) outLines->push_back({block, it.line, it.lineSize});
            }
        }
    };
    // In one pass on this thread: in pieces on all cores it saved under 10 ms on five logs of a
    // million QSOs.
    scan(0, count_, shown, lines);
}

quint32 TRefTable::LineStart(int i) const {
    const Part* p = PartOf(i);
    return p->part->items[size_t(i - p->begin)].line;
}

std::string_view TRefTable::Line(int i) const {
    const Part* p = PartOf(i);
    const TRefLogPart::Item& it = p->part->items[size_t(i - p->begin)];
    return std::string_view(p->lines.constData() + it.line, it.lineSize);
}

TDS TRefTable::Entry(int i) const {
    TDS ds;
    const std::string_view line = Line(i);
    TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
    return ds;
}

void BuildRefTable(TRefTable& table, const QString& openLog, const RefLogPaths& refLogs) {
    table.Clear();
    // The open log keeps its numbers; an error from AddLog leaves the logs before it in the table
    // and stops there.
    if (!openLog.isEmpty()) table.AddLog(openLog, true);
    for (const QString& path : refLogs) {
        if (!IsFile(path) || path == openLog) continue;
        table.AddLog(path, false);
    }
}

void BuildRefTable(TRefTable& table, TRefLogCache& cache, const QString& openLog,
                   std::shared_ptr<const TRefLogPart> openPart, const QByteArray& openLines,
                   const RefLogPaths& refLogs) {
    // The lambda hands openPart over by moving it, and GetAll calls it once.
    BuildRefTableWith(table, cache, openLog, [&] { return std::move(openPart); }, openLines, refLogs);
}

void BuildRefTableWith(TRefTable& table, TRefLogCache& cache, const QString& openLog,
                       const std::function<std::shared_ptr<const TRefLogPart>()>& openPart, const QByteArray& openLines,
                       const RefLogPaths& refLogs) {
    table.Clear();
    // Cache entries for paths no longer named are dropped before reading.
    cache.KeepOnly(refLogs);
    std::vector<QString> paths;
    for (const QString& path : refLogs)
        if (IsFile(path) && path != openLog) paths.push_back(path);
    std::shared_ptr<const TRefLogPart> own;
    // openPart runs on this thread while the reference logs are read.
    const std::vector<TRefLogCache::Got> got = cache.GetAll(paths, [&] { own = openPart(); });
    // Added first, so the open log's entries begin at 0.
    if (own) table.AddPart(std::move(own), true, &openLines);
    // In the logs' order: the first that could not be read ends the table there.
    for (const TRefLogCache::Got& g : got) {
        if (g.error) std::rethrow_exception(g.error);
        table.AddPart(g.part, false);
    }
}

std::optional<TDS> FindFirstByBaseCall(const QString& openLog, const RefLogPaths& refLogs, const QString& call) {
    const QString base = ExtractCall(call);
    auto search = [&](const QString& path) -> std::optional<TDS> {
        TLogFile log(path);
        log.OpenForRead();
        TDS ds;
        while (log.ReadNext(ds))
            if (ExtractCall(ds[dsCall]) == base) return ds;
        return std::nullopt;
    };
    if (!openLog.isEmpty())
        if (auto found = search(openLog)) return found;
    for (const QString& path : refLogs) {
        if (!IsFile(path)) continue;
        if (auto found = search(path)) return found;
    }
    return std::nullopt;
}

}  // namespace kivo
