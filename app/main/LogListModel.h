#pragma once
// The rows of a log list as one compact table: every record is kept as the bytes of its line
// in the file (Windows-1252, fields joined by ";"), all lines in one pool. Cells are cut out
// and decoded only when a view or a reader asks for them.
#include "app/logic/dupcheck.h"
#include "logfile/LogFileAccess.h"
#include "logfile/LogLines.h"
#include "platform/background.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <string_view>
#include <vector>

class TLogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TLogListModel(QObject* parent = nullptr);
    ~TLogListModel() override;

    // "#", "Date", ..., "QSL Out", "QSL In".
    static const QStringList& Headings();

    // Refills the rows in one pass: begins with no records, calls fill, then tells the views.
    // An exception from fill ends the refill; the rows added so far stay.
    template <class Fill> void Refill(qint64 sizeHint, Fill&& fill) {
        beginResetModel();
        ClearRows(sizeHint);
        filling_ = true;
        RunFill(fill);
    }
    // Inside Refill: one record line as the file holds it (without its line end).
    void AddLine(const char* data, qsizetype size);
    // Where a record line lies in the bytes that hold it, its line end left out.
    using Row = TLineSpan;
    // The error of lines of `bytes` bytes taking `size` more: the rows address at most 4 GB.
    static void CheckRoom(quint64 bytes, quint64 size);
    // The records of a log file into empty bytes and rows: the file read whole into bytes
    // (ReadWholeLog), or line by line past the rows' 4 GB. The errors of ReadRecordLines, the
    // lines before an error kept.
    static void ReadLog(const QString& fileName, QByteArray& bytes, std::vector<Row>& rows);
    // Inside Refill, before any line: the records of the log file read by ReadLog.
    void AddLogFile(const QString& fileName);
    // The room for a log's bytes and the QSOs saved after they are read: the first saves do
    // not move the whole pool (a copy into fresh pages, 0.3 s at 1M QSOs).
    static qint64 PoolRoom(qint64 fileSize);
    // Room in bytes and rows for a log of fileSize bytes (none past the rows' 4 GB), on large pages.
    static void ReserveForLog(qint64 fileSize, QByteArray& bytes, std::vector<Row>& rows);

    // The rows anew as lines of bytes held elsewhere (the reference table's blocks, at most
    // eight): the bytes are shared, not copied, and stay alive while the rows show them; fill
    // calls AddSharedLine. A later change to the rows first copies the lines they show into rows
    // of their own.
    // rowsHint: how many lines fill will add, when known.
    template <class Fill> void RefillShared(const std::vector<QByteArray>& blocks, Fill&& fill, size_t rowsHint = 0) {
        beginResetModel();
        ClearRows(0);
        ShareBlocks(blocks);
        if (rows_.capacity() < rowsHint) ReserveRows(rowsHint + rowsHint / 8);
        filling_ = true;
        RunFill(fill);
    }
    template <class Fill> void RefillShared(const QByteArray& lines, Fill&& fill) {
        RefillShared(std::vector<QByteArray>{lines}, fill);
    }
    // Inside RefillShared: the line at start, size bytes long, of shared block `block`.
    void AddSharedLine(int block, quint32 start, quint32 size);
    void AddSharedLine(quint32 start, quint32 size) { AddSharedLine(0, start, size); }
    // Inside Refill: record n (from 1) of rows, its line shared with rows, not copied, as the
    // card list shares them. The shared lines are copied into rows of their own before rows'
    // lines change (LinesAboutToChange); a line that cannot be shared, or an AddLine, copies
    // them at once.
    void AddRowOf(const TLogListModel& rows, int n);

    void Clear();
    // A record added at the end, stored as the file would store it.
    void AppendRecord(const TDS& ds);
    // Record n (from 1) as a TDS, fields as the file reader gives them.
    TDS Record(int n) const;

    int RecordCount() const { return int(rows_.size()); }
    // Field (1..16) of record n (from 1) as the lists show it: a line break in Comments is a blank.
    QString Field(int n, int field) const;
    // A field's bytes of a record line as the lists show them (every list of records uses it).
    static QString ShownField(std::string_view bytes, int field);
    // What a cell draws of a field: its start, at most kMaxCellChars characters. A cell is
    // never wider than a screen, and laying out a whole long field for every paint took
    // gigabytes; the field itself stays whole in the rows and the file.
    static constexpr qsizetype kMaxCellChars = 1024;
    static QString ShownCell(std::string_view bytes, int field);
    // Field of record n as its cell draws it.
    QString Cell(int n, int field) const { return ShownCell(FieldBytes(n, field), field); }
    void SetField(int n, int field, const QString& text);

    // The bytes of the rows' lines, and where the line of record n (from 1) starts in them and
    // what it holds: a reader may share them instead of copying (not for shared rows).
    const QByteArray& Pool() const { return pool_; }
    quint32 LineStart(int n) const { return rows_[size_t(n - 1)].start; }
    std::string_view Line(int n) const { return LineOf(rows_[size_t(n - 1)]); }
    // Changes whenever a row held before changes or goes (a refill, an edit); a record appended
    // leaves it: what was read from rows 1..n stays true while it is the same.
    quint64 Generation() const { return generation_; }

    // The rows by call, kept in step with every change of the rows. After a refill it is built
    // on a thread of its own while the list is drawn; asking for it waits until it is done.
    const kivo::TCallIndex& CallIndex() const {
        JoinIndex();
        return index_;
    }

    // Bytes held for the rows and their index.
    qint64 MemoryBytes() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The bytes of Pool() are about to change in place or to go: a reader that shares them
    // takes its copy now (a record appended leaves them as they are).
    void LinesAboutToChange();

private:
    // A row's size holds the line's length; its top bits the shared block that holds it (0: pool_).
    static constexpr int kBlockShift = 29;
    static constexpr quint32 kSizeMask = (1u << kBlockShift) - 1;
    std::string_view LineOf(const Row& r) const {
        const QByteArray& b = r.size > kSizeMask ? blocks_[(r.size >> kBlockShift) - 1] : rowsOf_ ? rowsOf_->pool_ : pool_;
        return std::string_view(b.constData() + r.start, r.size & kSizeMask);
    }
    void ShareBlocks(const std::vector<QByteArray>& blocks);
    void ReserveRows(size_t rows);
    void ClearRows(qint64 sizeHint);
    void FinishRefill();
    // Runs a refill's fill and tells the views, also when fill throws (the rows added so far stay).
    template <class Fill> void RunFill(Fill& fill) {
        try {
            fill();
        } catch (...) {
            FinishRefill();
            throw;
        }
        FinishRefill();
    }
    void StoreLine(const QByteArray& line);
    void Unshare();
    // Field of record n as the line's bytes; empty outside the rows and past the line's end.
    std::string_view FieldBytes(int n, int field) const;

    // The call of row n (the next one) into the index, and all rows anew.
    void IndexRow(int n);
    void RebuildIndex();
    // The index of all rows anew, on a thread of its own; JoinIndex waits for it (and builds an
    // index left for later). Every change of the rows waits first.
    void StartIndex();
    void JoinIndex() const;
    void JoinIndexThread() const;

    QByteArray pool_;
    std::vector<Row> rows_;
    bool sharedLines_ = false;  // pool_ holds the lines of another owner, not only the rows'
    std::vector<QByteArray> blocks_;  // the shared blocks after the first (which is pool_)
    // The rows whose bytes the lines lie in instead of pool_ (AddRowOf), told before they change.
    const TLogListModel* rowsOf_ = nullptr;
    QMetaObject::Connection rowsOfChange_;
    quint64 generation_ = 0;
    kivo::TCallIndex index_;
    bool filling_ = false;  // inside a refill: the index is built when it ends
    mutable platform::TBackgroundJob indexer_;
    mutable bool indexFailed_ = false;  // the thread ran out of memory: built again when asked
    // Shared rows (the reference list, changing with every key) are indexed only when asked:
    // a list rebuilt on the next key would otherwise wait for the index of the one before.
    mutable bool indexLater_ = false;
};

// The rows as the duplicate check reads them: through the call index, or (index false) by a
// scan of every row.
class TLogDupRows : public kivo::TDupRows {
public:
    explicit TLogDupRows(const TLogListModel* m, bool index = true) : m_(m), index_(index) {}
    int RowCount() const override { return m_ ? m_->RecordCount() + 1 : 1; }
    QStringView Field(int row, int column) const override;
    int FirstCandidate(QStringView call) const override;
    int NextCandidate(int row) const override;

private:
    const TLogListModel* m_;
    bool index_;
    mutable QString cell_;
};
