#pragma once
// The open log: its file, the rows both lists show, the next QSO number and the reference
// table's view of the rows. Every write to the open log goes through it; it keeps the rows in
// step with the file (they mirror it while nothing else wrote to it) and tells the views by its
// signals what changed. A page asks it to append, replace, rewrite or re-read and never touches
// the rows' bytes.
#include "app/logic/entrymask.h"
#include "app/logic/reflogs.h"
#include "logfile/LogFileAccess.h"
#include "platform/fileio.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TLogListModel;

class TLogSession : public QObject {
    Q_OBJECT
public:
    // view: the pointer the pages read the open log's file through, kept current.
    TLogSession(TLogFile*& view, QObject* parent);
    ~TLogSession() override;

    TLogFile* File() const { return file_.get(); }
    // The open log's records, shared by both lists; empty while no log is open.
    TLogListModel* Rows() const { return rows_; }
    // The caption of the mask's number: the number the next QSO gets.
    const QString& NextNumber() const { return next_; }

    // ---- opening and closing --------------------------------------------------------------
    // Makes `log` the open log (null: none) and tells the views (Closed).
    void Open(std::unique_ptr<TLogFile> log);
    // Makes `log` the open log without a word to the views: at start, before a view holds a
    // row, and (null) at the end or before another log is opened.
    void Keep(std::unique_ptr<TLogFile> log);
    // A log just made, with nothing in it: its rows are empty and the next QSO is number 1.
    void OpenNew(std::unique_ptr<TLogFile> log);

    // ---- writes ---------------------------------------------------------------------------
    // Appends a record to the file and the rows; `next` is the number the following QSO gets.
    // EInOutError when no log is open or the file refuses it: file, rows and number stay.
    void Append(const TDS& record, const QString& next);
    // A QSO that another program logged, numbered and built as the mask saves a typed one, while
    // the mask keeps what the operator is typing. True when the duplicate check (dupMask as
    // TLogbook::DupCheckMask) flags it; EInOutError as Append.
    bool AppendLogged(kivo::MaskValues values, unsigned dupMask);
    // A record appended after the log's last, numbered after the last record's number (1 in
    // an empty log); the lists are read anew. Its position in the log, from 1.
    int AppendAfterLast(TDS record);
    // Record n (from 1) written anew as `record`; the rows read the file again when they are
    // next asked for. EInOutError when it was not written.
    void Replace(int n, const TDS& record);
    // A step that writes the open log as a whole (a range set, confirmations, an edited QSO),
    // followed by a re-read; nothing is read again when it throws or returns false.
    bool Rewrite(const std::function<bool(TLogFile&)>& step);
    // The rows read anew from the file (the reference table goes first): the next number is
    // its record count + 1. ENoLogFile, with the log closed, for a file that is no log.
    void Reload();
    // The rows read anew only when the file changed behind their back. A file that is gone is
    // said once and the log closed as a chosen log that is missing.
    void Follow();
    // True when the rows hold what the file holds.
    bool RowsCurrent() const;

    // ---- the reference table ---------------------------------------------------------------
    const kivo::TRefTable& RefTable() const { return refTable_; }
    // The yellow list's rows: the entries of the reference table the last filter let through.
    TLogListModel* RefRows() const { return refRows_; }
    // The table of the open log's entries and the reference logs (paths), read anew; the rows
    // are to be current (Follow) before.
    void BuildRefTable(kivo::TRefLogCache& cache, const kivo::RefLogPaths& paths);
    // The yellow rows for a call, DOK and locator; `shown` gets the table's entry of each.
    void FilterRefTable(const QString& call, const QString& dok, const QString& locator, std::vector<int>& shown);
    void ClearRefTable();

    // Whether the program speaks English: the language of a message about the file.
    std::function<bool()> EnglishInUse = [] { return false; };

signals:
    void Appended(int n);
    void Replaced(int n);
    // The rows are about to be read anew: what a view built over them (the yellow list) goes.
    void Reloading();
    void Reloaded();
    // The open log was closed: another one is open now, or none.
    void Closed();
    void NextNumberChanged(const QString& number);

private:
    void SetNextNumber(const QString& number);
    void Followed(bool wasCurrent);
    void RowsRead(const platform::FileStamp& before);
    std::shared_ptr<const kivo::TRefLogPart> OpenLogPart();
    void Read();

    std::unique_ptr<TLogFile> file_;
    TLogFile*& view_;
    TLogListModel* rows_ = nullptr;
    QString next_ = QStringLiteral("1");
    // The file as it was when the rows last matched it (none: they may differ).
    platform::FileStamp rowsStamp_;
    kivo::TRefTable refTable_;  // the reference list's QSOs while it is shown
    TLogListModel* refRows_ = nullptr;
    std::vector<kivo::TRefTable::ShownLine> refLines_;  // where each yellow row's line lies
    bool refShown_ = false;  // the yellow rows were filtered and are shown
    // The open log's entries of the reference list over the rows' bytes, for their generation.
    std::shared_ptr<kivo::TRefLogPart> openPart_;
    quint64 openPartGeneration_ = 0;
};
