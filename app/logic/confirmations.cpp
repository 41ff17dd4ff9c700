#include "confirmations.h"

#include "logfile/LogCopy.h"
#include "platform/bilingual.h"
#include "platform/codec.h"
#include "platform/sysutils.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

using namespace platform;

namespace confirm {
namespace {

constexpr qint64 kWindowSeconds = 30 * 60;

QString DecodeValue(const char* d, qsizetype n) {
    const QByteArray bytes = QByteArray::fromRawData(d, n);
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = uchar(d[i]) < 0x80;
    if (ascii) return QString::fromLatin1(bytes);
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? FromAnsi(std::string_view(d, size_t(n))) : utf8;
}

// Seconds since 30.12.1899 of a date "dd.mm.yyyy" and a time "hh:nn:ss"; false when either
// does not read.
bool SecondOf(const QString& date, const QString& time, qint64& second) {
    TDateTime d, t;
    if (!TryStrToDate(date, d) || !TryStrToTime(time, t)) return false;
    second = qint64(std::llround((d + t) * 86400.0));
    return true;
}

QString AdifDateToLog(const QString& v) { return v.mid(6, 2) + '.' + v.mid(4, 2) + '.' + v.left(4); }
QString AdifTimeToLog(const QString& v) { return v.mid(0, 2) + ':' + v.mid(2, 2) + ':' + (v.size() >= 6 ? v.mid(4, 2) : "00"); }

QString Key(const QString& call, const QString& band, TModeGroup group) {
    return call.trimmed().toUpper() + '|' + band.trimmed().toLower() + '|' + QString::number(int(group));
}

}  // namespace

std::vector<TAdifItems> ReadAdifRecords(const QByteArray& data) {
    std::vector<TAdifItems> records;
    TAdifItems current;
    const char* d = data.constData();
    const qsizetype n = data.size();
    qsizetype p = 0;
    while (p < n) {
        const char* lt = static_cast<const char*>(std::memchr(d + p, '<', size_t(n - p)));
        if (!lt) break;
        qsizetype q = lt - d + 1;
        const qsizetype nameFrom = q;
        while (q < n && d[q] != ':' && d[q] != '>' && d[q] != '<') ++q;
        if (q >= n) break;
        if (d[q] == '<' || q == nameFrom) { p = q; continue; }
        const QString name = QString::fromLatin1(d + nameFrom, q - nameFrom).trimmed().toUpper();
        qint64 length = -1;
        if (d[q] == ':') {
            ++q;
            qint64 len = 0;
            bool digits = false;
            while (q < n && d[q] >= '0' && d[q] <= '9') {
                if (len < (qint64(1) << 40)) len = len * 10 + (d[q] - '0');
                digits = true;
                ++q;
            }
            while (q < n && d[q] != '>' && d[q] != '<') ++q;  // the type
            if (q >= n) break;
            if (d[q] == '<') { p = q; continue; }
            if (digits) length = len;
        }
        const qsizetype valueFrom = q + 1;  // just after '>'
        if (name == "EOH") {
            current.clear();
            p = valueFrom;
            continue;
        }
        if (name == "EOR") {
            if (!current.isEmpty()) records.push_back(std::move(current));
            current = TAdifItems();
            p = valueFrom;
            continue;
        }
        qsizetype valueTo = valueFrom;
        if (length >= 0) valueTo = qsizetype(qMin<qint64>(n, valueFrom + length));
        current.append({name, DecodeValue(d + valueFrom, valueTo - valueFrom)});
        p = valueTo;
    }
    if (!current.isEmpty()) records.push_back(std::move(current));
    return records;
}

QString ItemValue(const TAdifItems& items, const char* tag) {
    for (const auto& [name, value] : items)
        if (name == QLatin1String(tag)) return value;
    return QString();
}

TModeGroup ModeGroup(const QString& mode) {
    const QString m = mode.trimmed().toUpper();
    if (m == "CW" || m == "CW-R" || m == "PCW") return TModeGroup::Cw;
    static const QStringList phone = {"SSB", "USB", "LSB", "AM", "FM", "PHONE", "DIGITALVOICE", "DV", "C4FM", "DMR", "DSTAR", "FREEDV", "M17"};
    if (phone.contains(m)) return TModeGroup::Phone;
    static const QStringList image = {"SSTV", "ATV", "FAX", "IMAGE"};
    if (image.contains(m)) return TModeGroup::Image;
    return TModeGroup::Data;
}

TReport ReadReport(const QByteArray& data, const QString& today) {
    TReport report;
    for (const TAdifItems& r : ReadAdifRecords(data)) {
        const QString rcvd = ItemValue(r, "QSL_RCVD").trimmed().toUpper();
        const bool lotw = rcvd == "Y" || rcvd == "V";
        const bool eqsl = rcvd.isEmpty() && ItemValue(r, "QSL_SENT").trimmed().toUpper() == "Y" &&
                          ItemValue(r, "QSL_SENT_VIA").trimmed().toUpper() == "E";
        if (!lotw && !eqsl) continue;
        TConfirmation c;
        c.call = ItemValue(r, "CALL").trimmed().toUpper();
        c.band = ItemValue(r, "BAND").trimmed().toLower();
        c.mode = ItemValue(r, "MODE").trimmed().toUpper();
        c.date = ItemValue(r, "QSO_DATE").trimmed();
        c.time = ItemValue(r, "TIME_ON").trimmed();
        const QString qslr = ItemValue(r, "QSLRDATE").trimmed();
        c.qslDate = today;
        TDateTime check;
        if (qslr.size() == 8 && TryStrToDate(AdifDateToLog(qslr), check)) c.qslDate = AdifDateToLog(qslr);
        c.group = ModeGroup(c.mode);
        if (c.call.isEmpty() || c.band.isEmpty() || c.mode.isEmpty() || c.date.size() != 8 || c.time.size() < 4 ||
            !SecondOf(AdifDateToLog(c.date), AdifTimeToLog(c.time), c.second)) {
            ++report.unreadable;
            continue;
        }
        report.confirmations.push_back(std::move(c));
    }
    return report;
}

TMatchResult MatchConfirmations(TLogFile& log, const TReport& report) {
    // The report's confirmations by call, band and group; the log's QSOs are looked at only
    // where one of them may match.
    QHash<QString, std::vector<int>> byKey;
    for (int i = 0; i < int(report.confirmations.size()); ++i) {
        const TConfirmation& c = report.confirmations[size_t(i)];
        byKey[Key(c.call, c.band, c.group)].push_back(i);
    }
    struct Best {
        qint64 distance = std::numeric_limits<qint64>::max();
        qint64 record = 0;
        TDS qso;
    };
    std::vector<Best> best(report.confirmations.size());
    // Each QSO counts for the confirmation nearest to it; a confirmation takes its nearest QSO.
    // Candidates are kept per confirmation while the log is read.
    struct Candidate {
        qint64 record, distance;
    };
    std::vector<std::vector<Candidate>> candidates(report.confirmations.size());
    QHash<qint64, TDS> kept;  // the candidate QSOs, by position
    log.OpenForRead();
    TDS ds;
    qint64 record = 0;
    while (log.ReadNext(ds)) {
        ++record;
        const auto it = byKey.constFind(Key(ds[dsCall], ds[dsBand], ModeGroup(ds[dsMode])));
        if (it == byKey.constEnd()) continue;
        qint64 second;
        if (!SecondOf(ds[dsDate], ds[dsUtc], second)) continue;
        bool any = false;
        for (int i : *it) {
            const qint64 dist = std::llabs(second - report.confirmations[size_t(i)].second);
            if (dist > kWindowSeconds) continue;
            candidates[size_t(i)].push_back({record, dist});
            any = true;
        }
        if (any) kept.insert(record, ds);
    }
    log.CloseFile();

    // Nearest pairs first, so that each QSO goes to the confirmation it is nearest to.
    struct Pair {
        qint64 distance;
        int report;
        qint64 record;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < int(candidates.size()); ++i)
        for (const Candidate& c : candidates[size_t(i)]) pairs.push_back({c.distance, i, c.record});
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.report != b.report ? a.report < b.report : a.record < b.record;
    });
    std::vector<qint64> matchedRecord(report.confirmations.size(), 0);
    QSet<qint64> usedRecords;
    for (const Pair& p : pairs) {
        if (matchedRecord[size_t(p.report)] != 0 || usedRecords.contains(p.record)) continue;
        matchedRecord[size_t(p.report)] = p.record;
        usedRecords.insert(p.record);
    }
    TMatchResult result;
    for (int i = 0; i < int(report.confirmations.size()); ++i) {
        const qint64 r = matchedRecord[size_t(i)];
        if (r == 0) {
            result.notFound.push_back(i);
            continue;
        }
        TMatch m{i, r, kept.value(r)};
        (m.qso[dsQslIn].isEmpty() ? result.confirmedNow : result.alreadyConfirmed).push_back(std::move(m));
    }
    std::sort(result.confirmedNow.begin(), result.confirmedNow.end(), [](const TMatch& a, const TMatch& b) { return a.record < b.record; });
    std::sort(result.alreadyConfirmed.begin(), result.alreadyConfirmed.end(), [](const TMatch& a, const TMatch& b) { return a.record < b.record; });
    return result;
}

void ApplyConfirmations(const QString& logPath, const TReport& report, const TMatchResult& result) {
    if (result.confirmedNow.empty()) return;
    TLogFile::LineReader in(logPath);
    TLogCopyWriter out(logPath, TLogFile::ReplaceCopyName(logPath));
    const char* data;
    qsizetype size;
    qint64 line = 0;
    size_t next = 0;  // the next QSO to confirm, in the order of the log
    while (in.Next(data, size)) {
        const qint64 record = line++;  // line 0 is the header
        if (next < result.confirmedNow.size() && result.confirmedNow[next].record == record) {
            const TMatch& m = result.confirmedNow[next++];
            TDS ds;
            if (!TLogFile::SplitLine(data, size, ds)) in.TooManyFields();
            if (ds[dsCall] != m.qso[dsCall] || ds[dsDate] != m.qso[dsDate] || ds[dsUtc] != m.qso[dsUtc])
                throw EInOutError(QString("Das Log \"%1\" hat sich ge\u00e4ndert: Datensatz %2 ist nicht mehr das QSO mit %3. "
                                          "Es wurde nichts ge\u00e4ndert.")
                                      .arg(logPath).arg(record).arg(m.qso[dsCall]));
            if (ds[dsQslIn].isEmpty()) ds[dsQslIn] = report.confirmations[size_t(m.report)].qslDate;
            out.WriteLine(TLogFile::BuildLine(ds));
        } else {
            out.WriteLine(data, size);
        }
    }
    if (next != result.confirmedNow.size())
        throw EInOutError(QString("Das Log \"%1\" ist k\u00fcrzer geworden. Es wurde nichts ge\u00e4ndert.").arg(logPath));
    in.CheckIsLog();
    out.Commit();
}

QString ResultText(const TReport& report, const TMatchResult& result, bool english) {
    const auto tr = [english](const char* de, const char* en) { return platform::Tr(english, de, en); };
    QString out;
    auto qsoLine = [&](const TMatch& m) {
        const TDS& q = m.qso;
        return QString("%1  %2 %3  %4  %5  %6  %7 %8\n")
            .arg(q[dsNr], 6)
            .arg(q[dsDate], q[dsUtc], q[dsBand].leftJustified(5), q[dsMode].leftJustified(6), q[dsCall].leftJustified(12))
            .arg(tr("QSL in", "QSL in"), q[dsQslIn].isEmpty() ? report.confirmations[size_t(m.report)].qslDate : q[dsQslIn]);
    };
    out += tr("Jetzt best\u00e4tigt: %1\n", "Confirmed now: %1\n").arg(result.confirmedNow.size());
    for (const TMatch& m : result.confirmedNow) out += qsoLine(m);
    out += '\n' + tr("Schon best\u00e4tigt: %1\n", "Already confirmed: %1\n").arg(result.alreadyConfirmed.size());
    for (const TMatch& m : result.alreadyConfirmed) out += qsoLine(m);
    out += '\n' + tr("Nicht im Log gefunden: %1\n", "Not found in the log: %1\n").arg(result.notFound.size());
    for (int i : result.notFound) {
        const TConfirmation& c = report.confirmations[size_t(i)];
        out += QString("        %1 %2  %3  %4  %5  QSLRDATE %6\n")
                   .arg(c.date, c.time.leftJustified(6), c.band.leftJustified(5), c.mode.leftJustified(6), c.call.leftJustified(12), c.qslDate);
    }
    if (report.unreadable > 0)
        out += '\n' + tr("Best\u00e4tigungen ohne lesbares Rufzeichen, Band, Mode, Datum oder Uhrzeit: %1\n",
                         "Confirmations without a call, band, mode, date or time that reads: %1\n")
                          .arg(report.unreadable);
    return out;
}

}  // namespace confirm
