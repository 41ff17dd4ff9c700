#include "LogAppend.h"

#include "LogCopy.h"

#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace {

// Puts dots into a date written without them: ddmmyy and ddmmyyyy.
QString DotDate(const QString& s) {
    if (s.contains('.')) return s;
    if (s.size() == 6 || s.size() == 8) return s.left(2) + '.' + s.mid(2, 2) + '.' + s.mid(4);
    return s;
}

bool IsWholeNumber(const QString& s) {
    int v;
    return TryStrToInt(s, v);
}

void AddToComments(TDS& ds, const QString& text) { ds[dsComments] += " / " + text; }

void RepairRecord(TDS& ds, int number) {
    ds[dsNr] = QString::number(number);
    ds[dsBand] = AnsiLower(ds[dsBand]);
    for (int f : {dsMode, dsCall, dsDok, dsLocator, dsTxPwr}) ds[f] = AnsiUpper(ds[f]);

    QString& pwr = ds[dsTxPwr];
    if (!pwr.endsWith('W')) {
        if (pwr.isEmpty()) pwr = "1W";
        else if (IsWholeNumber(pwr)) pwr += 'W';
        else { AddToComments(ds, pwr); pwr = "1W"; }
    }
    // A number that cannot be read before "MW" or "KW" is an unreadable power like any other,
    // not an error that stops the repair of the whole log.
    const qsizetype mw = pwr.indexOf(u"MW");
    const qsizetype kw = mw < 0 ? pwr.indexOf(u"KW") : -1;
    if (mw >= 0 || kw >= 0) {
        double v;
        if (TryStrToFloat(pwr.left(mw >= 0 ? mw : kw), v) && std::isfinite(v = mw >= 0 ? v / 1000 : v * 1000))
            pwr = FloatToStr(v) + 'W';
        else { AddToComments(ds, pwr); pwr = "1W"; }
    }

    TDateTime dt;
    QString date = DotDate(ds[dsDate]);
    if (TryStrToDate(date, dt)) ds[dsDate] = DateToStr(dt);
    else { AddToComments(ds, date); ds[dsDate] = DateToStr(Date()); }

    for (int f : {dsQslOut, dsQslIn}) {
        if (ds[f].isEmpty()) continue;
        const QString q = DotDate(ds[f]);
        if (TryStrToDate(q, dt)) ds[f] = DateToStr(dt);
        else { AddToComments(ds, q); ds[f].clear(); }
    }

    QString utc = ds[dsUtc];
    if (!utc.contains(':')) {
        if (utc.size() == 4) utc = utc.left(2) + ':' + utc.mid(2);
        else if (utc.size() == 6) utc = utc.left(2) + ':' + utc.mid(2, 2) + ':' + utc.mid(4);
    }
    if (TryStrToTime(utc, dt)) ds[dsUtc] = TimeToStr(dt);
    else { AddToComments(ds, utc); ds[dsUtc] = TimeToStr(Time()); }
}

// What a record's fields must be for the repair to leave them as they are.
enum FieldForm { kText, kLowerCase, kUpperCase, kPower, kDate, kDateOrEmpty, kTime };
constexpr FieldForm kFieldForm[kTdsFields] = {
    kText /* # */, kDate, kTime, kLowerCase, kUpperCase, kUpperCase, kText, kText, kUpperCase, kText, kText,
    kUpperCase, kPower, kText, kDateOrEmpty, kDateOrEmpty};

int Digit(QChar c) { return c >= '0' && c <= '9' ? c.unicode() - '0' : -1; }
int TwoDigits(const QChar* c) {
    const int a = Digit(c[0]), b = Digit(c[1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

// "dd.mm.yyyy" of a day that exists, as the log writes dates.
bool IsLogDate(const QString& s) {
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return false;
    const QChar* c = s.constData();
    const int d = TwoDigits(c), m = TwoDigits(c + 3), y1 = TwoDigits(c + 6), y2 = TwoDigits(c + 8);
    TDateTime dt;
    return d >= 0 && m >= 0 && y1 >= 0 && y2 >= 0 && TryEncodeDate(y1 * 100 + y2, m, d, dt);
}

// "hh:nn:ss" of a time that exists, as the log writes times.
bool IsLogTime(const QString& s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    const QChar* c = s.constData();
    const int h = TwoDigits(c), n = TwoDigits(c + 3), sec = TwoDigits(c + 6);
    return h >= 0 && h <= 23 && n >= 0 && n <= 59 && sec >= 0 && sec <= 59;
}

// The line of record `number` into line when the repair would change nothing else in it, as
// for nearly every imported QSO: then its line is built once, without the round trip through
// the file's form and the repair. Characters that the line stores otherwise (";", NUL, line
// breaks, code page 1252's own), a field's case to map, a power not in plain watts and a date
// or time not in the log's form leave it to the repair (false).
bool BuildRepairedLine(QByteArray& line, const TDS& ds, int number) {
    qsizetype size = kTdsFields - 1 + 11;
    for (int i = 2; i <= kTdsFields; ++i) size += ds[i].size();
    if (size > kMaxLogLineBytes || number < 0) return false;  // the repair's line gives the error
    line.resize(size);
    char* d = line.data();
    char digits[12];
    int k = 0;
    for (unsigned v = unsigned(number); k == 0 || v > 0; v /= 10) digits[k++] = char('0' + v % 10);
    while (k > 0) *d++ = digits[--k];
    for (int i = 2; i <= kTdsFields; ++i) {
        *d++ = ';';
        const QString& f = ds[i];
        const FieldForm form = kFieldForm[i - 1];
        switch (form) {
        case kDate: if (!IsLogDate(f)) return false; break;
        case kDateOrEmpty: if (!f.isEmpty() && !IsLogDate(f)) return false; break;
        case kTime: if (!IsLogTime(f)) return false; break;
        case kPower:
            if (!f.endsWith('W') || f.contains(u"MW") || f.contains(u"KW")) return false;
            break;
        default: break;
        }
        const bool ascii = form != kText;  // the case-mapped fields: ASCII only
        for (QChar qc : f) {
            const char16_t c = qc.unicode();
            if (c < 0x20) {
                if (c == 0 || c == '\r' || c == '\n') return false;
            } else if (c == ';') {
                return false;
            } else if (c >= 0x80 && (ascii || c < 0xA0 || c > 0xFF)) {
                return false;
            } else if (form == kUpperCase || form == kPower) {
                if (c >= 'a' && c <= 'z') return false;
            } else if (form == kLowerCase) {
                if (c >= 'A' && c <= 'Z') return false;
            }
            *d++ = char(c);
        }
    }
    line.truncate(d - line.constData());
    return true;
}

void CopyAndRepair(TLogFile& log, const QByteArray& lines, const std::function<bool(TDS&)>& next,
                   const std::function<void(int, TDS&)>& edit, bool dropCrashResidue);

}  // namespace

void TLogFile::Repair() {
    if (!FileExists(FFileName)) TLogFile(FFileName).OpenForRead();  // the reader's error
    // Only the repair takes the NUL bytes a crash left: its copy ends with the last complete line.
    CopyAndRepair(*this, QByteArray(), {}, {}, true);
}

void AppendAndRepair(TLogFile& log, const QByteArray& lines) { EditAndRepair(log, lines, {}); }

void AppendAndRepair(TLogFile& log, const std::function<bool(TDS&)>& next) {
    CopyAndRepair(log, QByteArray(), next, {}, false);
}

void EditAndRepair(TLogFile& log, const QByteArray& lines, const std::function<void(int, TDS&)>& edit) {
    CopyAndRepair(log, lines, {}, edit, false);
}

namespace {

void CopyAndRepair(TLogFile& log, const QByteArray& lines, const std::function<bool(TDS&)>& next,
                   const std::function<void(int, TDS&)>& edit, bool dropCrashResidue) {
    const QString& FFileName = log.FileName();
    {
        // One stream for the whole copy; on any error the log stays as it was and the copy goes.
        TLogCopyWriter out(FFileName, FFileName + ".tmp");
        out.WriteLine(kLogHeader, qsizetype(std::strlen(kLogHeader)));
        TDS ds;
        int number = 0;
        if (FileExists(FFileName)) {
            TLogFile::LineReader in(FFileName);
            if (dropCrashResidue) in.AllowCrashResidue();
            try {
                const char* d;
                qsizetype n;
                in.Next(d, n);  // the header, unread
                while (in.Next(d, n)) {
                    if (!TLogFile::SplitLine(d, n, ds)) in.TooManyFields();
                    if (edit) {
                        edit(number + 1, ds);
                        // As if the record had been written and read back before the repair.
                        const QByteArray line = TLogFile::BuildLine(ds);
                        TLogFile::SplitLine(line.constData(), line.size(), ds);
                    }
                    RepairRecord(ds, ++number);
                    out.WriteLine(TLogFile::BuildLine(ds));
                }
            } catch (const Exception&) {
                // Whatever stopped the copy, a file that is no log is refused as such.
                in.CheckIsLog();
                throw;
            }
            in.CheckIsLog();
        }
        // The new lines, each read as the log's reader would read it after an append.
        const char* p = lines.constData();
        const char* end = p + lines.size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = nl ? nl : end;
            const qsizetype size = stop - p - (stop > p && stop[-1] == '\r' ? 1 : 0);
            if (!TLogFile::SplitLine(p, size, ds))
                throw ERangeError(QString("Neuer Datensatz f\u00fcr \"%1\": mehr als %2 Felder").arg(FFileName).arg(kTdsFields));
            RepairRecord(ds, ++number);
            out.WriteLine(TLogFile::BuildLine(ds));
            p = nl ? nl + 1 : end;
        }
        if (next) {
            QByteArray line;
            while (next(ds)) {
                if (BuildRepairedLine(line, ds, ++number)) {
                    out.WriteLine(line);
                    continue;
                }
                // As the line would be appended and read back: it holds no ";" of a field.
                line = TLogFile::BuildLine(ds);
                TLogFile::SplitLine(line.constData(), line.size(), ds);
                RepairRecord(ds, number);
                out.WriteLine(TLogFile::BuildLine(ds));
            }
        }
        out.Commit();
    }
}

}  // namespace
