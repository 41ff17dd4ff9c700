#pragma once
// The log file store: one QSO per line of a plain text file, addressed by position only.
#include "platform/exceptions.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <string_view>

class QFile;

// Index of each field of a QSO record; the same order in the file, the lists and every reader.
enum TdsField {
    dsNr = 1, dsDate, dsUtc, dsBand, dsMode, dsCall, dsRstTx, dsRstRx, dsDok,
    dsName, dsQth, dsLocator, dsTxPwr, dsComments, dsQslOut, dsQslIn
};
constexpr int kTdsFields = 16;

// One QSO: 16 text fields with index 1 to 16.
struct TDS {
    std::array<QString, kTdsFields> f;
    QString& operator[](int i) { return f[size_t(i - 1)]; }
    const QString& operator[](int i) const { return f[size_t(i - 1)]; }
    bool operator==(const TDS&) const = default;
};

// The longest line a log may hold, without its line end. A QSO as typed or imported takes a
// few hundred bytes and a long comment a few kilobytes; 64 KiB is some twenty pages of text in
// one QSO, which no real log holds. A line beyond it is refused with its number, and nothing
// writes one, so that reading a line and every row, cell and edit field made of it stay
// bounded whatever a file holds (a 1 GB field took 3.1 GB to read and crashed the list page;
// a comment of 1 MiB takes the edit page's field two minutes to lay out, one of 64 KiB 0.4 s).
constexpr qsizetype kMaxLogLineBytes = qsizetype(1) << 16;

extern const char* const kLogHeader;       // line 1 of every log
extern const char* const kLogFileVersion;  // shown by the about box and the status bar

// A file that is no log. The header is never compared, so logs written by hand or by older
// versions open as they are; but text holds no NUL byte, and a log's lines are fields joined
// by ";": a file with a NUL byte, or with text and not a single ";" in it, is none. Nothing
// writes to such a file. A run of NUL bytes from the end of the last complete line to the end
// of the file is what a crash leaves (a file system that had grown the file but not written
// it): CrashResidue, which the repair removes. The message names the file, in the toolkit's
// language (platform::ToolkitLanguage); Text gives it in either.
class ENoLogFile : public platform::EInOutError {
public:
    enum Reason { NulByte, NoSeparator, CrashResidue };
    ENoLogFile(const QString& fileName, Reason reason);
    ENoLogFile(const QString& fileName, Reason reason, bool english);
    static QString Text(const QString& fileName, Reason reason, bool english);
    const QString& FileName() const { return file_; }
    Reason Why() const { return reason_; }

private:
    QString file_;
    Reason reason_;
};

class TLogFile {
public:
    explicit TLogFile(const QString& fileName);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    const QString& FileName() const { return FFileName; }

    // Creates the file with only the header line, through a complete copy moved into place
    // when whole. EInOutError, with nothing made, when a file or a link already has the name.
    void CreateNew();
    // Opens for reading and skips line 1, whatever it holds.
    void OpenForRead();
    // The next record; false at the end with ds unchanged. A line with more than 16 fields is
    // an ERangeError naming the file and the line; ds then holds its first 16 fields.
    bool ReadNext(TDS& ds);
    // The same, with the record's line as the file holds it (without its line end), valid until
    // the next read.
    bool ReadNext(TDS& ds, std::string_view& line);
    void CloseFile();
    // Record n (line n+1); n below 1 reads record 1. False when there is no record n.
    bool ReadAt(TDS& ds, int n);
    // Writes ds in place of record n through a complete copy that replaces the log in one step.
    // False, with the log unchanged and no copy left, when there is no record n.
    bool ReplaceRecord(const TDS& ds, int n);
    // Adds ds as a new last line; the file must exist. The record is on the disk when it
    // returns; a failed append puts the file back to its old length (the error says so when
    // even that fails), so no part of a record stays behind.
    void AppendRecord(const TDS& ds);
    // Renumbers the records and brings every field into its normal form, and drops the NUL
    // bytes a crash left after the last complete line. ENoLogFile, with the file unchanged,
    // when it is no log.
    void Repair();
    // Inside a sequential read: reads the rest of the file and raises ENoLogFile when the
    // whole file is no log.
    void CheckIsLog();

    static QString StripSeparator(const QString& text);
    // The message of line `line` of the log holding more than 16 fields.
    static QString TooManyFieldsText(const QString& fileName, qint64 line);
    // The message of line `line` of the log longer than kMaxLogLineBytes.
    static QString LineTooLongText(const QString& fileName, qint64 line);
    // The record as one line of the file, without its line end. NUL characters are left out:
    // nothing the program writes makes a file that is no log. A line longer than
    // kMaxLogLineBytes is an ERangeError.
    static QByteArray BuildLine(const TDS& ds);
    // Splits one line (without its line end); false when it holds more than 16 fields,
    // ds then holding the first 16.
    static bool SplitLine(const char* data, qsizetype size, TDS& ds);
    // Field (1..16) of a line (without its line end) as its bytes, not decoded; empty for a
    // field past the line's end.
    static std::string_view FieldOfLine(std::string_view line, int field);
    // Every field of a line at once, each as FieldOfLine gives it.
    using LineFields = std::array<std::string_view, kTdsFields>;
    static void SplitFields(std::string_view line, LineFields& fields);
    // The ";" of a line, counted eight bytes at a time (every line of a log is checked).
    static qsizetype CountSeparators(const char* data, qsizetype size);
    // The name from which ReplaceRecord's copy beside the log takes its own (platform/fileio.h).
    static QString ReplaceCopyName(const QString& fileName);

    class LineReader;

private:
    QString FFileName;
    std::unique_ptr<LineReader> FFile;
};

// Buffered reading of lines; a line ends at LF, a CR before it is dropped.
class TLogFile::LineReader {
public:
    explicit LineReader(const QString& fileName);  // EInOutError when it cannot be opened
    ~LineReader();
    // The next line without its line end; false at the end of the file. NUL bytes a crash left
    // after the last complete line are no line: the file ends before them. A line longer than
    // kMaxLogLineBytes is an ERangeError naming it (ENoLogFile when the file is no log).
    bool Next(const char*& data, qsizetype& size);
    bool AtEnd();
    qint64 LineNumber() const { return line_; }
    // Reads the rest of the file unsplit and raises ENoLogFile when the whole of it is no log;
    // NUL bytes a crash left count as that unless they were allowed.
    void CheckIsLog();
    // The repair takes a file whose only NUL bytes are those a crash left at its end.
    void AllowCrashResidue() { allowResidue_ = true; }
    // The error of the line just read holding more than 16 fields: ENoLogFile when the whole
    // file is no log (its bytes may first look like such a line), the ERangeError otherwise.
    [[noreturn]] void TooManyFields();

private:
    [[noreturn]] void TooLong();
    bool Fill();
    void ScanNul(const char* p, size_t n);
    QString name_;
    std::unique_ptr<QFile> file_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    qint64 line_ = 0;
    QByteArray carry_;
    bool separator_ = false, text_ = false;  // what the bytes read so far held
    // A NUL byte inside the text: one not in a run from a line's start to the end of the file.
    bool nulInText_ = false;
    bool inNulRun_ = false;     // the bytes read so far end in such a run
    char lastByte_ = 0;         // the last byte read before the current chunk
    bool anyByte_ = false;      // a byte was read before the current chunk
    bool allowResidue_ = false;
};
