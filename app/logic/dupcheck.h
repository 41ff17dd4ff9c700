#pragma once
// The duplicate check on leaving the call field: the first earlier QSO in the log list with the
// same call (and band, mode, date as the options say), and what the notice shows of it.
#include "logfile/LogFileAccess.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

// The rows of a log list as the check reads them, straight from whatever the list keeps.
// Row 0 is the heading row; rows 1 .. RowCount() - 1 are records 1 .. N. Column c holds field
// c + 1 of the record (0 "#" .. 15 "QSL in").
class TDupRows {
public:
    virtual ~TDupRows() = default;
    virtual int RowCount() const = 0;
    // Valid until the next call.
    virtual QStringView Field(int row, int column) const = 0;
    // The rows that may hold `call` (without regard to ASCII case), in ascending order: the
    // first, then each after `row`; 0 when there is none. Rows left out certainly hold
    // another call. By default every row, so the check scans them all.
    virtual int FirstCandidate(QStringView call) const;
    virtual int NextCandidate(int row) const;
};

// The rows of a log by call sign, so that the check reads only the rows of the call it looks
// for, however long the log. Rows are added in their order, each with its call as the log's
// bytes (Windows-1252). Each call's rows form a ring in ascending order (every row names the
// next, the last names the first); a slot per distinct call names its last row. Four bytes a
// row and a few a distinct call.
class TCallIndex {
public:
    void Clear();
    void Reserve(size_t rows);
    // Adds the next row (1, 2, ...) with its call.
    void Add(std::string_view call);
    int RowCount() const { return int(next_.size()); }
    // The first row whose call may be `call` (ASCII case aside); 0 when none.
    int First(QStringView call) const;
    // The next row after `row` that First's call may be; 0 when none.
    int Next(int row) const {
        if (row < 1 || row > RowCount()) return 0;
        const quint32 next = next_[size_t(row - 1)];
        return next > quint32(row) ? int(next) : 0;  // the ring closes at the first row
    }
    // Gives back a reservation far larger than the rows.
    void Squeeze();
    qint64 MemoryBytes() const;

private:
    struct Slot {
        quint32 key = 0;
        quint32 last = 0;  // 0: a free slot
    };
    static quint32 Key(const char* p, size_t n);
    size_t SlotOf(quint32 key) const;  // where key is, or the free slot where it would go
    void Grow();
    std::vector<quint32> next_;  // per row: the next row of its ring
    std::vector<Slot> slots_;    // open addressing over a power of two
    size_t used_ = 0;
};

// Rows over records kept as TDS, with the heading row in front.
class TRecordRows : public TDupRows {
public:
    explicit TRecordRows(const std::vector<TDS>& records) : records_(records) {}
    int RowCount() const override { return int(records_.size()) + 1; }
    QStringView Field(int row, int column) const override;

private:
    const std::vector<TDS>& records_;
};

// The bits of DupCheckMask: which fields must match besides the call sign.
enum DupCheckBits : unsigned { dcBand = 1, dcMode = 2, dcDate = 4 };

struct DupQuery {
    QString call;              // CallEdit
    QString band, mode, date;  // the captions of BandLabel, ModeLabel and DateLabel
    unsigned mask = 0;         // DupCheckMask
};

// The first row that matches: call and mode without regard to ASCII case, band and date
// exactly, the whole texts untrimmed. 0 when none matches or the call is empty.
int FindDuplicate(const TDupRows& rows, const DupQuery& query);

// The 16 name/value lines the notice shows for a row: "#", "Date", ... "QSL Out", "QSL In".
std::vector<std::pair<QString, QString>> DuplicateNoticeValues(const TDupRows& rows, int row);

// The notice's answers; any other modal result counts as GoOn.
enum class DupAnswer { GoOn = 1, Discard = 2, Correct = 3 };
DupAnswer DupAnswerFromResult(int modalResult);
// The modal result a key press in the notice sets: "1", "2", "3"; 0 for every other key.
int DupNoticeKeyResult(QChar key);

}  // namespace kivo
