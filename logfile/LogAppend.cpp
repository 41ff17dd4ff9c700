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

void CopyAndRepair(TLogFile& log, const QByteArray& lines, const std::function<void(int, TDS&)>& edit,
                   bool dropCrashResidue);

}  // namespace

void TLogFile::Repair() {
    if (!FileExists(FFileName)) TLogFile(FFileName).OpenForRead();  // the reader's error
    // Only the repair takes the NUL bytes a crash left: its copy ends with the last complete line.
    CopyAndRepair(*this, QByteArray(), {}, true);
}

void AppendAndRepair(TLogFile& log, const QByteArray& lines) { EditAndRepair(log, lines, {}); }

void EditAndRepair(TLogFile& log, const QByteArray& lines, const std::function<void(int, TDS&)>& edit) {
    CopyAndRepair(log, lines, edit, false);
}

namespace {

void CopyAndRepair(TLogFile& log, const QByteArray& lines, const std::function<void(int, TDS&)>& edit,
                   bool dropCrashResidue) {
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
        out.Commit();
    }
}

}  // namespace
