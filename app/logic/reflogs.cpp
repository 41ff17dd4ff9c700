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

void TRefTable::Clear() {
    lines_.clear();
    bases_.clear();
    entries_.clear();
    ownBegin_ = ownEnd_ = 0;
}

void TRefTable::AddLog(const QString& fileName, bool keepNumber) {
    TLogFile::LineReader in(fileName);
    const char* d;
    qsizetype n;
    in.Next(d, n);  // the header, unread
    const qint64 size = QFileInfo(fileName).size();
    lines_.reserve(lines_.size() + qsizetype(size));
    bases_.reserve(bases_.size() + qsizetype(size / 8));
    if (keepNumber) ownBegin_ = ownEnd_ = Count();
    while (in.Next(d, n)) {
        const std::string_view line(d, size_t(n));
        if (std::count(line.begin(), line.end(), ';') >= kTdsFields)
            throw ERangeError(QString("Log-Datei \"%1\", Zeile %2: mehr als %3 Felder")
                                  .arg(fileName)
                                  .arg(in.LineNumber())
                                  .arg(kTdsFields));
        if (quint64(lines_.size()) + quint64(n) > 0xFFFFFFF0u)
            throw ERangeError(QString("Referenz-Logs: zu gro\u00df f\u00fcr die Liste (\"%1\")").arg(fileName));
        Item it{};
        const std::string_view kept = keepNumber ? line : line.substr(std::min(line.find(';'), line.size()));
        it.line = quint32(lines_.size());
        it.lineSize = quint32(kept.size());
        lines_.append(kept.data(), qsizetype(kept.size()));
        it.base = quint32(bases_.size());
        const std::string_view call = TLogFile::FieldOfLine(line, dsCall);
        if (!ExtractCallAscii(call.data(), qsizetype(call.size()), bases_))
            AppendAnsi(bases_, ExtractCall(FromAnsi(call)));
        it.baseSize = quint32(bases_.size()) - it.base;
        entries_.push_back(it);
        if (keepNumber) ownEnd_ = Count();
    }
}

std::vector<int> TRefTable::Filter(const QString& call, const QString& dok, const QString& locator) const {
    std::vector<int> shown;
    QByteArray base, dokBytes, locBytes;
    if (!FileBytes(ExtractCall(call), base) || !FileBytes(dok, dokBytes) || !FileBytes(locator, locBytes)) return shown;
    for (int i = 0; i < Count(); ++i) {
        const Item& it = entries_[size_t(i)];
        if (!BeginsWith(std::string_view(bases_.constData() + it.base, it.baseSize), base)) continue;
        const std::string_view line = Line(i);
        if (!dokBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsDok), dokBytes)) continue;
        if (!locBytes.isEmpty() && !BeginsWith(TLogFile::FieldOfLine(line, dsLocator), locBytes)) continue;
        shown.push_back(i);
    }
    return shown;
}

std::string_view TRefTable::Line(int i) const {
    const Item& it = entries_[size_t(i)];
    return std::string_view(lines_.constData() + it.line, it.lineSize);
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
