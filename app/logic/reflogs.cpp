#include "reflogs.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

using namespace platform;

namespace kivo {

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
    for (qsizetype i = 0; i < n; ++i)
        if (uchar(d[i]) >= 0x80) return false;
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
    out = ToAnsi(text);
    return FromAnsi(out) == text;
}

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

void TRefLogPart::AddBase(std::string_view line) {
    Item& it = items.back();
    it.base = quint32(bases.size());
    const std::string_view call = TLogFile::FieldOfLine(line, dsCall);
    if (!ExtractCallAscii(call.data(), qsizetype(call.size()), bases)) AppendAnsi(bases, ExtractCall(FromAnsi(call)));
    it.baseSize = quint32(bases.size()) - it.base;
}

void TRefLogPart::AddOuterLine(quint32 start, std::string_view line) {
    items.push_back({start, quint32(line.size()), 0, 0});
    AddBase(line);
}

void TRefLogPart::Read(const QString& fileName, bool keepNumber) {
    TLogFile::LineReader in(fileName);
    const char* d;
    qsizetype n;
    in.Next(d, n);  // the header, unread
    const qint64 size = QFileInfo(fileName).size();
    lines.reserve(lines.size() + qsizetype(size));
    bases.reserve(bases.size() + qsizetype(size / 8));
    items.reserve(items.size() + size_t(size / 64));
    while (in.Next(d, n)) {
        const std::string_view line(d, size_t(n));
        if (std::count(line.begin(), line.end(), ';') >= kTdsFields)
            throw ERangeError(QString("Log-Datei \"%1\", Zeile %2: mehr als %3 Felder")
                                  .arg(fileName)
                                  .arg(in.LineNumber())
                                  .arg(kTdsFields));
        if (quint64(lines.size()) + quint64(n) > 0xFFFFFFF0u)
            throw ERangeError(QString("Referenz-Logs: zu gro\u00df f\u00fcr die Liste (\"%1\")").arg(fileName));
        const std::string_view kept = keepNumber ? line : line.substr(std::min(line.find(';'), line.size()));
        items.push_back({quint32(lines.size()), quint32(kept.size()), 0, 0});
        lines.append(kept.data(), qsizetype(kept.size()));
        AddBase(line);
    }
    if (items.capacity() > items.size() + items.size() / 4 + 1024) items.shrink_to_fit();
}

std::shared_ptr<const TRefLogPart> TRefLogCache::Get(const QString& path) {
    bool recent = false;
    const FileStamp stamp = StampOf(path, &recent);
    auto found = logs_.find(path);
    if (found != logs_.end() && found->second.stamp == stamp && !found->second.recent) return found->second.part;
    if (found != logs_.end()) logs_.erase(found);
    auto part = std::make_shared<TRefLogPart>();
    part->Read(path, false);
    // A file written while it was read is read again next time.
    bool recentAfter = false;
    const bool unchanged = StampOf(path, &recentAfter) == stamp;
    logs_[path] = Kept{stamp, recent || recentAfter || !unchanged, part};
    return part;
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
    const int begin = count_;
    count_ += int(part->items.size());
    if (own) {
        ownBegin_ = begin;
        ownEnd_ = count_;
    }
    const QByteArray block = lines ? *lines : part->lines;
    parts_.push_back({std::move(part), block, begin});
}

void TRefTable::AddLog(const QString& fileName, bool keepNumber) {
    auto part = std::make_shared<TRefLogPart>();
    try {
        part->Read(fileName, keepNumber);
    } catch (...) {
        if (!part->items.empty()) AddPart(part, keepNumber);
        throw;
    }
    AddPart(part, keepNumber);
}

const TRefTable::Part* TRefTable::PartOf(int i) const {
    for (size_t k = parts_.size(); k-- > 0;)
        if (i >= parts_[k].begin) return &parts_[k];
    return parts_.data();
}

std::vector<int> TRefTable::Filter(const QString& call, const QString& dok, const QString& locator) const {
    std::vector<int> shown;
    QByteArray base, dokBytes, locBytes;
    if (!FileBytes(ExtractCall(call), base) || !FileBytes(dok, dokBytes) || !FileBytes(locator, locBytes)) return shown;
    for (const Part& p : parts_) {
        const char* bases = p.part->bases.constData();
        const char* lines = p.lines.constData();
        const auto& items = p.part->items;
        for (size_t k = 0; k < items.size(); ++k) {
            const TRefLogPart::Item& it = items[k];
            // The cheap test first: most entries fail the call's beginning.
            if (it.baseSize < size_t(base.size()) || std::memcmp(bases + it.base, base.constData(), size_t(base.size())) != 0)
                continue;
            const std::string_view line(lines + it.line, it.lineSize);
            if (!dokBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsDok), dokBytes)) continue;
            if (!locBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsLocator), locBytes)) continue;
            shown.push_back(p.begin + int(k));
        }
    }
    return shown;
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
    if (!openLog.isEmpty()) table.AddLog(openLog, true);
    for (const QString& path : refLogs) {
        if (!IsFile(path) || path == openLog) continue;
        table.AddLog(path, false);
    }
}

void BuildRefTable(TRefTable& table, TRefLogCache& cache, const QString& openLog,
                   std::shared_ptr<const TRefLogPart> openPart, const QByteArray& openLines,
                   const RefLogPaths& refLogs) {
    table.Clear();
    cache.KeepOnly(refLogs);
    if (openPart) table.AddPart(std::move(openPart), true, &openLines);
    for (const QString& path : refLogs) {
        if (!IsFile(path) || path == openLog) continue;
        table.AddPart(cache.Get(path), false);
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
