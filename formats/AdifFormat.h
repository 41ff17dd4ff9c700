#pragma once
// ADIF (.adi) reading and writing of QSO records; no files and no windows here.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>

class QFile;

namespace converter {

// The header block of an export: one line naming the program and its home page, then an
// empty line.
QByteArray AdifHeader(const QString& homePage);

// The mode that ADIF 3.1 puts a submode under ("MFSK" for "FT4", "SSB" for "USB"), without
// regard to case; null for any other mode. The export writes such a mode as MODE and SUBMODE.
const char* AdifSubmodeParent(const QString& mode);

// Appends one record as its four lines (each ended by CR LF). The record's "#" is not written;
// a date or time that cannot be read is replaced by today's date or the current local time.
void AppendAdifRecord(QByteArray& out, const TDS& ds);

// The same for the record of one log line (without its line end), as the log's reader would
// read it; scratch is room for that reading. False, with nothing appended, for a line of more
// than 16 fields.
bool AppendAdifRecordOfLine(QByteArray& out, std::string_view line, TDS& scratch);

// Reads the records of a whole ADIF file, its items as formats/AdifTokens.h reads them. Each
// value is read by its declared length; an item without a length, or whose length would run
// into the next data specifier, ends at that "<". In a UTF-8 file a length that, read as
// bytes, ends inside a word and, read as characters, ends one (at a blank, a line end, a "<"
// or the file's end) is read as characters. A leading byte-order mark is skipped; a file that is valid UTF-8 with non-ASCII bytes is
// decoded as UTF-8, any other as Windows-1252. A file whose first non-blank character is "<"
// may lack a header; any other must have one that ends with <EOH>.
class AdifReader {
public:
    explicit AdifReader(QByteArray data);
    // The same records from a file read a window of bytes at a time, never held whole (its
    // encoding, which depends on all of it, is looked at beside the reading from the first
    // byte beyond ASCII on). EInOutError naming the file when it cannot be read.
    explicit AdifReader(const QString& path, qsizetype window = qsizetype(1) << 20);
    ~AdifReader();

    // The next record with the fields of the seventeen known tags set (a SUBMODE taking the
    // place of its MODE unless that is one of the entry mask's modes) (field 1 stays empty and
    // an absent power is "1W"), or false at the end. Records that lack required fields are
    // returned too; see HasRequiredFields.
    bool Next(TDS& ds);

    bool IsUtf8() const { return utf8_; }

    // Date, UTC, Band, Mode and Call are all set.
    static bool HasRequiredFields(const TDS& ds);

private:
    int NextInWindow(TDS& ds);  // 1 a record, 0 the end, -1 more of the file needed
    void Fill();
    void ScanForText();
    bool RestIsUtf8(qsizetype from) const;
    QString Decode(qsizetype from, qsizetype to) const;
    void DecodeInto(QString& dst, qsizetype from, qsizetype to) const;
    void Apply(TDS& ds, int tag, qsizetype from, qsizetype to);

    QByteArray data_;  // the file's bytes from the start of the record being read
    std::unique_ptr<QFile> file_;  // what is left to read, when reading a file a window at a time
    QString path_;
    qsizetype window_ = 0;
    qsizetype scanned_ = 0;  // bytes looked at for the encoding
    bool final_ = true;      // data_ holds the file up to its end
    bool encodingKnown_ = true;
    qsizetype pos_ = 0;
    bool utf8_ = false;
    bool inHeader_ = false;
    quint32 set_ = 0;  // bit f: field f holds a value of the current record
    QString submode_;  // the current record's SUBMODE, which the log keeps as its mode
    QString scratch_;
};

}  // namespace converter
