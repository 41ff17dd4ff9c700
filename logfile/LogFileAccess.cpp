#include "LogFileAccess.h"
#include "AppendCalls.h"
#include "LogCopy.h"

#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

const char* const kLogHeader = "#;Date;UTC;Band;Mode;Call;RST TX;RST RX;DOK;Name;QTH;Locator;TX Pwr;Comments;QSL out;QSL in";
const char* const kLogFileVersion = "1.2";

namespace {

constexpr qint64 kChunk = 1 << 16;

[[noreturn]] void IoError(const QString& what, const QString& file, const QString& why) {
    throw EInOutError(QString("%1 \"%2\": %3").arg(what, file, why));
}

}  // namespace

// ---- ENoLogFile ------------------------------------------------------------------------

QString ENoLogFile::Text(const QString& fileName, Reason reason, bool english) {
    if (reason == CrashResidue) {
        if (english)
            return QString("\"%1\" ends in NUL bytes after its last complete line, left there by a crash; it is not "
                           "opened and nothing is written to it. \"Correct\" in the LogConverter (Tools menu) removes "
                           "them and keeps every complete line.").arg(fileName);
        return QString("\"%1\" endet nach seiner letzten vollst\u00e4ndigen Zeile mit Null-Bytes, die ein Absturz dort "
                       "hinterlassen hat; es wird nicht ge\u00f6ffnet und nichts in es geschrieben. \"Korriegieren\" im "
                       "LogConverter (Men\u00fc Tools) entfernt sie und beh\u00e4lt jede vollst\u00e4ndige Zeile.").arg(fileName);
    }
    if (english)
        return QString("\"%1\" is no log file (%2); nothing is written to it.")
            .arg(fileName, reason == NulByte ? QString("it holds NUL bytes") : QString("none of its lines holds a \";\""));
    return QString("\"%1\" ist keine Log-Datei (%2); es wird nichts in sie geschrieben.")
        .arg(fileName, reason == NulByte ? QString("sie enth\u00e4lt Null-Bytes")
                                         : QString("keine ihrer Zeilen enth\u00e4lt ein \";\""));
}

ENoLogFile::ENoLogFile(const QString& fileName, Reason reason) : ENoLogFile(fileName, reason, EnglishLoaded()) {}

ENoLogFile::ENoLogFile(const QString& fileName, Reason reason, bool english)
    : EInOutError(Text(fileName, reason, english)), file_(fileName), reason_(reason) {}

// ---- LineReader ------------------------------------------------------------------------

TLogFile::LineReader::LineReader(const QString& fileName) : name_(fileName), file_(std::make_unique<QFile>(fileName)) {
    if (!QFileInfo(fileName).isFile() || !file_->open(QIODevice::ReadOnly))
        IoError("Log-Datei kann nicht zum Lesen ge\u00f6ffnet werden", fileName,
                QFileInfo::exists(fileName) ? file_->errorString() : QString("Datei existiert nicht"));
}

TLogFile::LineReader::~LineReader() = default;

bool TLogFile::LineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) { buf_.remove(0, pos_); pos_ = 0; }
    const qsizetype old = buf_.size();
    buf_.resize(old + kChunk);
    const qint64 got = file_->read(buf_.data() + old, kChunk);
    if (got < 0) IoError("Log-Datei kann nicht gelesen werden", name_, file_->errorString());
    buf_.resize(old + got);
    if (got == 0) eof_ = true;
    // What tells a log from other files, taken from every byte as it passes.
    const char* p = buf_.constData() + old;
    const size_t n = size_t(got);
    ScanNul(p, n);
    if (!separator_ && std::memchr(p, ';', n)) separator_ = true;
    for (size_t i = 0; !text_ && i < n; ++i) text_ = p[i] != '\r' && p[i] != '\n';
    return got > 0;
}

void TLogFile::LineReader::ScanNul(const char* p, size_t n) {
    // Only a run that starts a line after a complete one and goes on to the end of the file is
    // crash residue; any other NUL byte is one inside the text.
    size_t i = 0;
    while (!nulInText_ && i < n) {
        if (inNulRun_) {
            while (i < n && p[i] == 0) ++i;
            if (i < n) nulInText_ = true;  // text after the run
            continue;
        }
        const void* z = std::memchr(p + i, 0, n - i);
        if (!z) break;
        const size_t at = size_t(static_cast<const char*>(z) - p);
        const bool afterLine = at > 0 ? p[at - 1] == '\n' : anyByte_ && lastByte_ == '\n';
        if (!afterLine) nulInText_ = true;
        inNulRun_ = true;
        i = at;
    }
    if (n > 0) {
        lastByte_ = p[n - 1];
        anyByte_ = true;
    }
}

void TLogFile::LineReader::CheckIsLog() {
    while (!eof_) {
        pos_ = buf_.size();  // the rest is only looked at, not kept
        Fill();
    }
    if (nulInText_) throw ENoLogFile(name_, ENoLogFile::NulByte);
    if (inNulRun_ && !allowResidue_) throw ENoLogFile(name_, ENoLogFile::CrashResidue);
    if (text_ && !separator_) throw ENoLogFile(name_, ENoLogFile::NoSeparator);
}

void TLogFile::LineReader::TooManyFields() {
    const qint64 line = line_;
    CheckIsLog();
    throw ERangeError(TooManyFieldsText(name_, line));
}

void TLogFile::LineReader::TooLong() {
    const qint64 line = line_ + 1;
    CheckIsLog();
    throw ERangeError(LineTooLongText(name_, line));
}

bool TLogFile::LineReader::AtEnd() {
    while (pos_ >= buf_.size()) if (!Fill()) return true;
    return false;
}

bool TLogFile::LineReader::Next(const char*& data, qsizetype& size) {
    if (AtEnd()) return false;
    qsizetype scanFrom = pos_;
    for (;;) {
        const char* start = buf_.constData() + scanFrom;
        const void* nl = std::memchr(start, '\n', size_t(buf_.size() - scanFrom));
        if (nl) {
            const qsizetype end = static_cast<const char*>(nl) - buf_.constData();
            data = buf_.constData() + pos_;
            size = end - pos_;
            pos_ = end + 1;
            break;
        }
        const qsizetype consumed = buf_.size() - pos_;
        // The buffer holds at most one line and a CR; a crash's run of NUL bytes goes on to the end.
        const bool residue = inNulRun_ && !nulInText_ && line_ > 0 && consumed > 0 && buf_[pos_] == 0;
        if (consumed > kMaxLogLineBytes + 1 && !residue) TooLong();
        if (!Fill()) {  // last line without a line end
            data = buf_.constData() + pos_;
            size = buf_.size() - pos_;
            pos_ = buf_.size();
            // A last line of nothing but NUL bytes after a complete one is a crash's residue.
            if (inNulRun_ && !nulInText_ && size > 0 && data[0] == 0 && line_ > 0) return false;
            break;
        }
        scanFrom = pos_ + consumed;  // Fill moved the unread rest to the front
    }
    if (size > 0 && data[size - 1] == '\r') --size;
    if (size > kMaxLogLineBytes) TooLong();
    ++line_;
    return true;
}

// ---- TLogFile --------------------------------------------------------------------------

TLogFile::TLogFile(const QString& fileName) : FFileName(fileName) {}
TLogFile::~TLogFile() = default;

QString TLogFile::StripSeparator(const QString& text) {
    if (!text.contains(';')) return text;
    QString r = text;
    r.remove(';');
    return r;
}

QByteArray TLogFile::BuildLine(const TDS& ds) {
    qsizetype size = kTdsFields - 1;
    for (int i = 1; i <= kTdsFields; ++i) size += ds[i].size();
    QByteArray line(size, Qt::Uninitialized);
    char* d = line.data();
    bool breaks = false;
    for (int i = 1; i <= kTdsFields; ++i) {
        if (i > 1) *d++ = ';';
        for (QChar c : ds[i]) {
            // As StripSeparator: only a ";" of the text itself encodes to ";". A NUL byte
            // is no text a line can hold.
            const char b = AnsiChar(c.unicode());
            if (b == ';' || b == '\0') continue;
            breaks |= b == '\r' || b == '\n';
            *d++ = b;
        }
    }
    line.truncate(d - line.constData());
    // Line breaks are stored as the six characters #13#10; a lone CR or LF counts as one too,
    // so that nothing written here can split the record's line.
    if (breaks) {
        QByteArray stored;
        stored.reserve(line.size() + 32);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c != '\r' && c != '\n') { stored += c; continue; }
            stored += "#13#10";
            if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') ++i;  // CR LF is one break
        }
        line = std::move(stored);
    }
    // Nothing writes a line the reader refuses.
    if (line.size() > kMaxLogLineBytes)
        throw ERangeError(QString("Der Datensatz ist mit %1 Bytes l\u00e4nger als die %2 Bytes, die eine Zeile der "
                                  "Log-Datei h\u00f6chstens hat")
                              .arg(line.size())
                              .arg(kMaxLogLineBytes));
    return line;
}

bool TLogFile::SplitLine(const char* data, qsizetype size, TDS& ds) {
    int field = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != ';') continue;
        AssignAnsi(ds[field], std::string_view(data + start, size_t(i - start)));
        start = i + 1;
        if (field == kTdsFields) return false;  // a 17th field follows
        ++field;
    }
    AssignAnsi(ds[field], std::string_view(data + start, size_t(size - start)));
    for (int i = field + 1; i <= kTdsFields; ++i) ds[i].clear();
    static const QString kBreak = QStringLiteral("#13#10"), kCrLf = QStringLiteral("\r\n");
    if (ds[dsComments].contains(kBreak)) ds[dsComments].replace(kBreak, kCrLf);
    return true;
}

std::string_view TLogFile::FieldOfLine(std::string_view line, int field) {
    size_t pos = 0;
    for (int f = 1; f < field; ++f) {
        const size_t semi = line.find(';', pos);
        if (semi == std::string_view::npos) return {};
        pos = semi + 1;
    }
    const size_t end = line.find(';', pos);
    return line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
}

void TLogFile::SplitFields(std::string_view line, LineFields& fields) {
    size_t pos = 0;
    int f = 0;
    while (f < kTdsFields) {
        const size_t semi = line.find(';', pos);
        if (semi == std::string_view::npos) {
            fields[size_t(f++)] = line.substr(pos);
            break;
        }
        fields[size_t(f++)] = line.substr(pos, semi - pos);
        pos = semi + 1;
    }
    while (f < kTdsFields) fields[size_t(f++)] = std::string_view();
}

qsizetype TLogFile::CountSeparators(const char* data, qsizetype size) {
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kLow7 = kOnes * 0x7F;
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ (kOnes * ';');  // a zero byte where a ";" is
        // 0x80 in exactly the zero bytes: no carry crosses a byte.
        const quint64 zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += qsizetype(((zero >> 7) * kOnes) >> 56);
    }
    for (; i < size; ++i) count += data[i] == ';';
    return count;
}

QString TLogFile::ReplaceCopyName(const QString& fileName) {
    // The copy must lie beside the log, so only the file name part is searched for ".log".
    const qsizetype slash = fileName.lastIndexOf('/');
    const qsizetype pos = fileName.indexOf(".log", slash + 1);
    return pos < 0 ? fileName + ".tmp" : fileName.left(pos) + ".tmp";
}

void TLogFile::CreateNew() {
    CloseFile();
    // As every save: a complete copy, put in place only when whole and only where no file and
    // no link lies yet, so a kill or a full disk leaves no empty log behind.
    platform::CreateFileAtomic(FFileName, QByteArray(kLogHeader) + "\r\n", FFileName + ".tmp");
}

void TLogFile::OpenForRead() {
    FFile = std::make_unique<LineReader>(FFileName);
    const char* d;
    qsizetype n;
    FFile->Next(d, n);  // the header, unread
}

bool TLogFile::ReadNext(TDS& ds) {
    std::string_view line;
    return ReadNext(ds, line);
}

bool TLogFile::ReadNext(TDS& ds, std::string_view& line) {
    if (!FFile) IoError("Log-Datei ist nicht zum Lesen ge\u00f6ffnet", FFileName, "kein Lesevorgang aktiv");
    const char* d;
    qsizetype n;
    if (!FFile->Next(d, n)) return false;
    if (!SplitLine(d, n, ds))
        throw ERangeError(TooManyFieldsText(FFileName, FFile->LineNumber()));
    line = std::string_view(d, size_t(n));
    return true;
}

QString TLogFile::TooManyFieldsText(const QString& fileName, qint64 line) {
    return QString("Log-Datei \"%1\", Zeile %2: mehr als %3 Felder").arg(fileName).arg(line).arg(kTdsFields);
}

QString TLogFile::LineTooLongText(const QString& fileName, qint64 line) {
    return QString("Log-Datei \"%1\", Zeile %2: l\u00e4nger als %3 Bytes").arg(fileName).arg(line).arg(kMaxLogLineBytes);
}

void TLogFile::CloseFile() { FFile.reset(); }

void TLogFile::CheckIsLog() {
    if (!FFile) IoError("Log-Datei ist nicht zum Lesen ge\u00f6ffnet", FFileName, "kein Lesevorgang aktiv");
    FFile->CheckIsLog();
}

bool TLogFile::ReadAt(TDS& ds, int n) {
    if (n < 1) n = 1;
    OpenForRead();
    const char* d;
    qsizetype size;
    for (int i = 1; i < n; ++i) {
        if (!FFile->Next(d, size)) { CloseFile(); return false; }
    }
    struct Closer { TLogFile* f; ~Closer() { f->CloseFile(); } } closer{this};
    return ReadNext(ds);
}

bool TLogFile::ReplaceRecord(const TDS& ds, int n) {
    if (n < 1) n = 1;
    LineReader in(FFileName);
    // Any failure before the commit, and a record that is not there, leave the log untouched
    // and take the copy away with the replacement.
    TLogCopyWriter out(FFileName, ReplaceCopyName(FFileName));
    const char* d;
    qsizetype size;
    for (int i = 0; i < n; ++i) {  // the header and records 1 .. n-1
        // An empty file has not even the header: it holds no record n either.
        if (!in.Next(d, size)) return false;
        out.WriteLine(d, size);
    }
    if (!in.Next(d, size)) return false;  // the old record n; NUL bytes a crash left are none
    out.WriteLine(BuildLine(ds));
    while (in.Next(d, size)) out.WriteLine(d, size);
    out.Commit();
    return true;
}

TAppendCalls& AppendCalls() {
    static TAppendCalls calls{::write, ::fdatasync, ::ftruncate};
    return calls;
}

void TLogFile::AppendRecord(const TDS& ds) {
    const QByteArray native = QFile::encodeName(FFileName);
    if (!FileExists(FFileName)) IoError("Log-Datei nicht gefunden", FFileName, "Datei existiert nicht");
    CheckWritable(FFileName);  // as every save: a read-only log is refused, also where it could be written
    const int fd = ::open(native.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) IoError("Datei kann nicht zum Schreiben ge\u00f6ffnet werden", FFileName, LastSystemError());
    struct Closer { int fd; ~Closer() { ::close(fd); } } closer{fd};
    QByteArray bytes;
    // A last line without its line end (a log edited by hand, or cut off) is ended first, so
    // the new record never runs on in the same line. An empty file has no line to end.
    struct stat st;
    if (::fstat(fd, &st) != 0) IoError("Log-Datei kann nicht gelesen werden", FFileName, LastSystemError());
    const off_t oldSize = st.st_size;
    if (oldSize > 0) {
        char last = 0;
        if (::pread(fd, &last, 1, oldSize - 1) != 1) IoError("Log-Datei kann nicht gelesen werden", FFileName, LastSystemError());
        if (last == '\r') bytes += '\n';
        else if (last != '\n') bytes += "\r\n";
    }
    bytes += BuildLine(ds);
    bytes += "\r\n";
    const TAppendCalls& sys = AppendCalls();
    QString failed, why;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t w = sys.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failed = "Datei kann nicht geschrieben werden";
            why = w < 0 ? LastSystemError() : QString("es wurde nichts geschrieben");
            break;
        }
        done += w;
    }
    // The saved QSO is on the disk when the save returns, not only in the system's cache.
    if (failed.isEmpty() && sys.fdatasync(fd) != 0) {
        failed = "Datei kann nicht auf die Platte geschrieben werden";
        why = LastSystemError();
    }
    if (failed.isEmpty()) return;
    // Whatever part of the record reached the file goes again: a half line would turn into a
    // record of its own with the next save, and the lists would no longer match the file.
    if (sys.ftruncate(fd, oldSize) != 0) {
        why += QString("; die Datei konnte nicht auf ihre alte L\u00e4nge von %1 Bytes zur\u00fcckgesetzt werden (%2), "
                       "ihr Ende kann einen unvollst\u00e4ndigen Datensatz enthalten")
                   .arg(qint64(oldSize))
                   .arg(LastSystemError());
    } else {
        sys.fdatasync(fd);
        why += "; die Datei ist unver\u00e4ndert";
    }
    IoError(failed, FFileName, why);
}
