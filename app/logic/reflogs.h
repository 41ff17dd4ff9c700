#pragma once
// Reference logs without a window: the base call, the table of earlier QSOs from the open log
// and up to four other logs, its filter by call, DOK and locator, and the first QSO of a call.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kivo {

constexpr int kRefLogCount = 4;
using RefLogPaths = std::array<QString, kRefLogCount>;

// The call in upper case without a trailing "/", then without a one-character suffix after a
// slash, then without a two-character one: QQ0ZZZ/P/MM -> QQ0ZZZ/P, EA/QQ0ZZZ stays.
QString ExtractCall(const QString& call);

// The QSOs of the logs as they are in the files, each entry one line of 16 fields; entries of
// the open log keep their number in column 0, those of reference logs have it empty.
// Kept compactly (the line bytes and the base call of each entry), so that five logs of
// 100,000 QSOs fit and filter quickly.
class TRefTable {
public:
    void Clear();
    int Count() const { return int(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    // Appends every record of the file in file order; keepNumber false empties column 0.
    // The entries added with keepNumber are the open log's (one such log per table): each
    // keeps its position in that file. EInOutError when it cannot be read, ERangeError for a
    // line with more than 16 fields (the entries read so far stay).
    void AddLog(const QString& fileName, bool keepNumber);

    // The position in the open log of entry i (from 1); 0 for an entry of a reference log.
    int OpenLogPosition(int i) const { return i >= ownBegin_ && i < ownEnd_ ? i - ownBegin_ + 1 : 0; }

    // The entries, in table order, whose base call begins with the base call of call, whose
    // DOK begins with dok when that is not empty and whose locator begins with locator when
    // that is not empty (case exact).
    std::vector<int> Filter(const QString& call, const QString& dok, const QString& locator) const;

    // Entry i as the file line (fields joined by ";", Windows-1252) and as a record.
    std::string_view Line(int i) const;
    TDS Entry(int i) const;
    // The bytes that hold every entry's line, and where entry i's line starts in them: a list
    // can show the entries by sharing these bytes instead of copying them.
    const QByteArray& Lines() const { return lines_; }
    quint32 LineStart(int i) const { return entries_[size_t(i)].line; }

private:
    struct Item {
        quint32 line;
        quint32 lineSize;
        quint32 base;
        quint32 baseSize;
    };
    QByteArray lines_;
    QByteArray bases_;  // the base calls, Windows-1252
    std::vector<Item> entries_;
    int ownBegin_ = 0, ownEnd_ = 0;  // the entries of the open log
};

// Fills the table anew: the open log (when openLog is not empty), then the reference logs in
// turn, passing over a path that names no file or that is, letter for letter, the open log's.
void BuildRefTable(TRefTable& table, const QString& openLog, const RefLogPaths& refLogs);

// The first record, in the open log and then in the reference logs in turn, whose base call
// equals the base call of call; each file is read only up to its match.
std::optional<TDS> FindFirstByBaseCall(const QString& openLog, const RefLogPaths& refLogs, const QString& call);

}  // namespace kivo
