#pragma once
// Reference logs without a window: the base call, the table of earlier QSOs from the open log
// and up to four other logs, its filter by call, DOK and locator, and the first QSO of a call.
#include "logfile/LogFileAccess.h"
#include "platform/fileio.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kivo {

constexpr int kRefLogCount = 4;
using RefLogPaths = std::array<QString, kRefLogCount>;

// The call in upper case without a trailing "/", then without a one-character suffix after a
// slash, then without a two-character one: QQ0ZZZ/P/MM -> QQ0ZZZ/P, EA/QQ0ZZZ stays.
QString ExtractCall(const QString& call);

// One log's QSOs as the reference table keeps them: each entry's line (fields joined by ";",
// Windows-1252) and its base call. The lines lie in `lines`, or, for the open log, in the bytes
// of the list's rows, which the part then names only by their place.
struct TRefLogPart {
    struct Item {
        quint32 line;
        quint32 lineSize;
        quint32 base;
        quint32 baseSize;
    };
    QByteArray lines;
    QByteArray bases;  // the base calls, Windows-1252
    std::vector<Item> items;
    // Per entry the first four bytes of its base call, zeros after a shorter one: a filter by
    // up to four letters reads only these, not the entries.
    std::vector<quint32> heads;
    static quint32 HeadOf(const char* base, size_t size);

    // Appends every record of the file in file order; keepNumber false empties column 0.
    // EInOutError when it cannot be read, ERangeError for a line with more than 16 fields (the
    // entries read so far stay).
    void Read(const QString& fileName, bool keepNumber);
    // One entry whose line lies elsewhere, at start: only its place and base call are kept.
    void AddOuterLine(quint32 start, std::string_view line);

private:
    void AddBase(std::string_view line);
    void AddBaseOfCall(std::string_view call);
};

// The reference logs as they were read, each kept until its file changes: between two QSOs
// nothing is read again that did not change on disk.
class TRefLogCache {
public:
    // The entries of the log at path (column 0 empty), read again only when its file changed
    // since; errors as TRefLogPart::Read (nothing is kept then).
    std::shared_ptr<const TRefLogPart> Get(const QString& path);
    // Get for each of paths, the logs to be read each on a thread of its own while meanwhile
    // runs on this one; a log that could not be read gives its error in place of its entries.
    struct Got {
        std::shared_ptr<const TRefLogPart> part;
        std::exception_ptr error;
    };
    std::vector<Got> GetAll(const std::vector<QString>& paths, const std::function<void()>& meanwhile = {});
    // Forgets every log that is not one of paths.
    void KeepOnly(const RefLogPaths& paths);
    void Clear() { logs_.clear(); }
    int Size() const { return int(logs_.size()); }

private:
    struct Kept {
        platform::FileStamp stamp;
        bool recent = true;
        std::shared_ptr<const TRefLogPart> part;
    };
    // Whether path must be read (again), and the stamp to keep with what is read then.
    bool NeedsRead(const QString& path, platform::FileStamp& stamp, bool& recent);
    void Keep(const QString& path, const platform::FileStamp& stamp, bool recent, std::shared_ptr<const TRefLogPart> part);
    std::map<QString, Kept> logs_;
};

// The QSOs of the logs as they are in the files, each entry one line of 16 fields; entries of
// the open log keep their number in column 0, those of reference logs have it empty.
// Kept compactly (the line bytes and the base call of each entry, one part per log, shared
// with the cache that keeps them), so that five logs of 1,000,000 QSOs fit and filter quickly.
class TRefTable {
public:
    void Clear();
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Appends every record of the file in file order; keepNumber false empties column 0.
    // The entries added with keepNumber are the open log's (one such log per table): each
    // keeps its position in that file. EInOutError when it cannot be read, ERangeError for a
    // line with more than 16 fields (the entries read so far stay).
    void AddLog(const QString& fileName, bool keepNumber);
    // Appends the entries of a log read before; own: the open log's. lines holds the entries'
    // lines when they lie outside the part (the open log's rows); the table keeps a share of it.
    void AddPart(std::shared_ptr<const TRefLogPart> part, bool own, const QByteArray* lines = nullptr);

    // The position in the open log of entry i (from 1); 0 for an entry of a reference log.
    int OpenLogPosition(int i) const { return i >= ownBegin_ && i < ownEnd_ ? i - ownBegin_ + 1 : 0; }

    // The entries, in table order, whose base call begins with the base call of call, whose
    // DOK begins with dok when that is not empty and whose locator begins with locator when
    // that is not empty (case exact).
    std::vector<int> Filter(const QString& call, const QString& dok, const QString& locator) const;
    // The same into shown, whose room is kept from the filter before; lines, when given, gets
    // for each entry shown where its line lies (as EachLine gives it).
    struct ShownLine {
        int block;
        quint32 start, size;
    };
    void Filter(const QString& call, const QString& dok, const QString& locator, std::vector<int>& shown,
                std::vector<ShownLine>* lines = nullptr) const;

    // Entry i as the file line (fields joined by ";", Windows-1252) and as a record.
    std::string_view Line(int i) const;
    TDS Entry(int i) const;
    // The blocks of bytes that hold the entries' lines, one per log, and for entry i its block
    // and where its line starts there: a list can show the entries by sharing these bytes
    // instead of copying them.
    int BlockCount() const { return int(parts_.size()); }
    const QByteArray& Block(int k) const { return parts_[size_t(k)].lines; }
    int BlockOf(int i) const { return int(PartOf(i) - parts_.data()); }
    quint32 LineStart(int i) const;
    // The open log's lines anew (the same bytes where the entries lie, or none for a while): the
    // table lets go of the rows' bytes while a record is appended to them, so they are not copied.
    void SetOpenLogLines(const QByteArray& lines);

private:
    struct Part {
        std::shared_ptr<const TRefLogPart> part;
        QByteArray lines;
        int begin;
    };
    const Part* PartOf(int i) const;
    std::vector<Part> parts_;
    int count_ = 0;
    int ownBegin_ = 0, ownEnd_ = 0;  // the entries of the open log
};

// Fills the table anew: the open log (when openLog is not empty), then the reference logs in
// turn, passing over a path that names no file or that is, letter for letter, the open log's.
void BuildRefTable(TRefTable& table, const QString& openLog, const RefLogPaths& refLogs);
// The same with the reference logs taken from cache, each read only when its file changed, and
// the open log's entries given as a part over the bytes of its rows (none when openPart is null).
void BuildRefTable(TRefTable& table, TRefLogCache& cache, const QString& openLog,
                   std::shared_ptr<const TRefLogPart> openPart, const QByteArray& openLines,
                   const RefLogPaths& refLogs);

// The same with the open log's part made by openPart on this thread while the reference logs
// are read.
void BuildRefTableWith(TRefTable& table, TRefLogCache& cache, const QString& openLog,
                       const std::function<std::shared_ptr<const TRefLogPart>()>& openPart, const QByteArray& openLines,
                       const RefLogPaths& refLogs);

// The first record, in the open log and then in the reference logs in turn, whose base call
// equals the base call of call; each file is read only up to its match.
std::optional<TDS> FindFirstByBaseCall(const QString& openLog, const RefLogPaths& refLogs, const QString& call);

}  // namespace kivo
