/*
 * Reads confirmations from ADIF data and writes them into a log's QSL in field. ReadReport turns
 * records into confirmations placed on one time line in seconds. MatchConfirmations reads the log
 * once, groups QSOs and confirmations by call, band and mode group, and pairs them nearest first.
 * Its matches come sorted by record in log order, which ApplyConfirmations needs, as it walks the
 * log's lines once and throws on a record that no longer holds the matched QSO. ResultText only
 * formats.
 */
#include "confirmations.h"

#include "formats/AdifTokens.h"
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
#include <queue>

using namespace platform;

namespace confirm {
namespace {

// The window in seconds on either side; a distance of exactly 1800 still counts, as the checks
// reject only what exceeds it.
constexpr qint64 kWindowSeconds = 30 * 60;

// Seconds since 30.12.1899 of a date "dd.mm.yyyy" and a time "hh:nn:ss"; false when either
// does not read.
bool SecondOf(const QString& date, const QString& time, qint64& second) {
    // TDateTime counts days, so date and time add as days; times 86400, rounded, gives seconds:
    // 12:00 one day after the start is 1.5 days, 129600 seconds.
    TDateTime d, t;
    if (!TryStrToDate(date, d) || !TryStrToTime(time, t)) return false;
    second = qint64(std::llround((d + t) * 86400.0));
    return true;
}

// Digits are moved by position only, yyyymmdd to dd.mm.yyyy; whether the result reads as a date is
// left to TryStrToDate in the callers.
QString AdifDateToLog(const QString& v) { return v.mid(6, 2) + '.' + v.mid(4, 2) + '.' + v.left(4); }
// A time of four digits gets seconds "00": "1234" becomes "12:34:00", "123456" becomes "12:34:56".
QString AdifTimeToLog(const QString& v) { return v.mid(0, 2) + ':' + v.mid(2, 2) + ':' + (v.size() >= 6 ? v.mid(4, 2) : "00"); }

// Both the report and the log go through this, so case and blanks at the ends of call and band
// never keep them apart.
QString Key(const QString& call, const QString& band, TModeGroup group) {
    return call.trimmed().toUpper() + '|' + band.trimmed().toLower() + '|' + QString::number(int(group));
}

}  // namespace

// Items gather in current until <EOR>; reading starts past any byte order mark and ends at the
// first step that is not an item.
std::vector<TAdifItems> ReadAdifRecords(const QByteArray& data) {
    std::vector<TAdifItems> records;
    TAdifItems current;
    const char* d = data.constData();
    const qsizetype n = data.size();
    qsizetype pos = adif::ByteOrderMark(d, n);
    const bool utf8 = adif::DataIsUtf8(d + pos, n - pos);
    adif::TTokenizer tokens;
    for (adif::TItem item; tokens.Next(d, n, pos, true, utf8, item) == adif::TStep::Item;) {
        // Whatever was gathered before <EOH> belongs to the header and is thrown away.
        if (item.marker == adif::TMarker::Eoh) {
            current.clear();
            continue;
        }
        if (item.marker == adif::TMarker::Eor) {
            if (!current.isEmpty()) records.push_back(std::move(current));
            current = TAdifItems();
            continue;
        }
        // Tag names are taken as Latin-1 bytes, trimmed and upper-cased, which is what ItemValue's
        // upper-case tags are compared with.
        const QString name = QString::fromLatin1(d + item.nameFrom, item.nameTo - item.nameFrom).trimmed().toUpper();
        current.append({name, adif::Decode(d + item.valueFrom, item.valueTo - item.valueFrom, utf8)});
    }
    if (!current.isEmpty()) records.push_back(std::move(current));
    return records;
}

QString ItemValue(const TAdifItems& items, const char* tag) {
    for (const auto& [name, value] : items)
        if (name == QLatin1String(tag)) return value;
    return QString();
}

// Compared after trimming and upper-casing; any mode not listed, such as FT8 or an empty text,
// falls to Data.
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
        // An eQSL record only when QSL_RCVD is empty, so a record with QSL_RCVD "N" is skipped
        // even if sent via E.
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
        // Today is the fallback; QSLRDATE replaces it only when it has eight characters that read
        // as a date after reordering.
        c.qslDate = today;
        TDateTime check;
        if (qslr.size() == 8 && TryStrToDate(AdifDateToLog(qslr), check)) c.qslDate = AdifDateToLog(qslr);
        c.group = ModeGroup(c.mode);
        // Only records that confirm reach this check; a time needs four characters or more, a date
        // exactly eight, and SecondOf must read both.
        if (c.call.isEmpty() || c.band.isEmpty() || c.mode.isEmpty() || c.date.size() != 8 || c.time.size() < 4 ||
            !SecondOf(AdifDateToLog(c.date), AdifTimeToLog(c.time), c.second)) {
            ++report.unreadable;
            continue;
        }
        report.confirmations.push_back(std::move(c));
    }
    return report;
}

namespace {

// The confirmations and candidate QSOs of one call, band and mode group, each by its second.
struct TGroup {
    std::vector<std::pair<qint64, int>> confirmations;  // (second, report index), sorted
    std::vector<std::pair<qint64, qint64>> qsos;        // (second, record), sorted once read
};

// Finds the first confirmation at or after second minus the window: with a confirmation at 1000, a
// QSO at 2800 is kept, one at 2801 is not.
bool AnyWithinWindow(const TGroup& g, qint64 second) {
    const auto it = std::lower_bound(g.confirmations.begin(), g.confirmations.end(),
                                     std::make_pair(second - kWindowSeconds, std::numeric_limits<int>::min()));
    return it != g.confirmations.end() && it->first <= second + kWindowSeconds;
}

// Takes the nearest pair of a confirmation and a QSO first (of equal distances the lower
// report index, then the lower record), until no pair within the window is left: the same
// result as sorting every pair, without making them. On the time line the nearest pair lies
// within one second or between neighbouring seconds that still hold something, so only those
// pairs are kept in a queue, and only the lowest confirmation and record of a second can win.
void MatchGroup(const TGroup& g, std::vector<qint64>& matchedRecord) {
    // One distinct second of the group with its confirmations and QSOs; taking a pair moves a From
    // forward, so each front is the lowest index not yet taken.
    struct Point {
        qint64 second;
        size_t confFrom, confTo, qsoFrom, qsoTo;  // what is left of the second
        int prev, next;
        bool empty() const { return confFrom == confTo && qsoFrom == qsoTo; }
    };
    std::vector<Point> points;
    size_t c = 0, q = 0;
    // Merges the two sorted lists into points in time order, each second once; prev and next start
    // as the neighbouring indices, the first's prev already -1.
    while (c < g.confirmations.size() || q < g.qsos.size()) {
        const qint64 at = q == g.qsos.size() || (c < g.confirmations.size() && g.confirmations[c].first <= g.qsos[q].first)
                              ? g.confirmations[c].first
                              : g.qsos[q].first;
        Point p{at, c, c, q, q, int(points.size()) - 1, int(points.size()) + 1};
        while (p.confTo < g.confirmations.size() && g.confirmations[p.confTo].first == at) ++p.confTo;
        while (p.qsoTo < g.qsos.size() && g.qsos[p.qsoTo].first == at) ++p.qsoTo;
        c = p.confTo;
        q = p.qsoTo;
        points.push_back(p);
    }
    if (!points.empty()) points.back().next = -1;

    struct Pair {
        qint64 distance;
        int report;
        qint64 record;
        int confPoint, qsoPoint;
        // Distance, then report index, then record; with std::greater the queue is a min-heap that
        // pops the pair ranked first.
        bool operator>(const Pair& o) const {
            return distance != o.distance ? distance > o.distance : report != o.report ? report > o.report : record > o.record;
        }
    };
    std::priority_queue<Pair, std::vector<Pair>, std::greater<Pair>> queue;
    // Proposes the front confirmation of cp with the front QSO of qp, if both exist and lie within
    // the window; a missing neighbour (-1) is ignored.
    auto offer = [&](int cp, int qp) {
        if (cp < 0 || qp < 0) return;
        const Point &a = points[size_t(cp)], &b = points[size_t(qp)];
        if (a.confFrom == a.confTo || b.qsoFrom == b.qsoTo) return;
        const qint64 distance = std::llabs(a.second - b.second);
        if (distance > kWindowSeconds) return;
        queue.push({distance, g.confirmations[a.confFrom].second, g.qsos[b.qsoFrom].second, cp, qp});
    };
    auto offerAround = [&](int p) {
        if (p < 0) return;
        offer(p, p);
        offer(p, points[size_t(p)].next);
        offer(points[size_t(p)].next, p);
        offer(p, points[size_t(p)].prev);
        offer(points[size_t(p)].prev, p);
    };
    for (int p = 0; p < int(points.size()); ++p) {
        offer(p, p);
        offer(p, points[size_t(p)].next);
        offer(points[size_t(p)].next, p);
    }
    // Takes an emptied point out of the list so that its neighbours become adjacent; its own prev
    // and next stay as they were.
    auto unlinkIfEmpty = [&](int p) {
        Point& x = points[size_t(p)];
        if (!x.empty()) return;
        if (x.prev >= 0) points[size_t(x.prev)].next = x.next;
        if (x.next >= 0) points[size_t(x.next)].prev = x.prev;
    };
    while (!queue.empty()) {
        const Pair top = queue.top();
        queue.pop();
        Point &a = points[size_t(top.confPoint)], &b = points[size_t(top.qsoPoint)];
        // Stale when either side was taken since: what is left of a second is its front.
        if (a.confFrom == a.confTo || g.confirmations[a.confFrom].second != top.report) continue;
        if (b.qsoFrom == b.qsoTo || g.qsos[b.qsoFrom].second != top.record) continue;
        // Example: confirmations at 0 and 100, QSOs at 50 and 60; the pair 100 and 60 (distance
        // 40) is taken first, then 0 and 50 (50).
        matchedRecord[size_t(top.report)] = top.record;
        ++a.confFrom;
        ++b.qsoFrom;
        // The neighbours are gathered before unlinking, so afterwards the points on either side of
        // an emptied one are offered to each other through their updated links.
        const int around[] = {top.confPoint, top.qsoPoint, a.prev, a.next, b.prev, b.next};
        unlinkIfEmpty(top.confPoint);
        if (top.qsoPoint != top.confPoint) unlinkIfEmpty(top.qsoPoint);
        for (int p : around)
            if (p >= 0 && !points[size_t(p)].empty()) offerAround(p);
    }
}

// The record nearest to a second within the window (of two as near, the lower); 0 when none.
qint64 NearestRecord(const TGroup& g, qint64 second) {
    const auto& v = g.qsos;
    const auto firstAt = [&](qint64 s) {
        return std::lower_bound(v.begin(), v.end(), std::make_pair(s, std::numeric_limits<qint64>::min()));
    };
    const auto right = firstAt(second);
    std::pair<qint64, qint64> best{std::numeric_limits<qint64>::max(), 0};  // (distance, record)
    if (right != v.end()) best = {right->first - second, right->second};
    if (right != v.begin()) {
        const auto left = firstAt(std::prev(right)->first);
        best = std::min(best, std::make_pair(second - left->first, left->second));
    }
    return best.first <= kWindowSeconds ? best.second : 0;
}

}  // namespace

TMatchResult MatchConfirmations(TLogFile& log, const TReport& report) {
    // The report's confirmations by call, band and group, in time order; the log's QSOs are
    // kept only where one of them lies within the window.
    QHash<QString, TGroup> groups;
    for (int i = 0; i < int(report.confirmations.size()); ++i) {
        const TConfirmation& c = report.confirmations[size_t(i)];
        groups[Key(c.call, c.band, c.group)].confirmations.push_back({c.second, i});
    }
    for (TGroup& g : groups) std::sort(g.confirmations.begin(), g.confirmations.end());
    QHash<qint64, TDS> kept;  // the candidate QSOs, by position
    log.OpenForRead();
    TDS ds;
    // Records count from 1 in read order, the same numbering ApplyConfirmations uses for the lines
    // after the header.
    qint64 record = 0;
    while (log.ReadNext(ds)) {
        ++record;
        const auto it = groups.find(Key(ds[dsCall], ds[dsBand], ModeGroup(ds[dsMode])));
        if (it == groups.end()) continue;
        qint64 second;
        if (!SecondOf(ds[dsDate], ds[dsUtc], second) || !AnyWithinWindow(*it, second)) continue;
        it->qsos.push_back({second, record});
        kept.insert(record, ds);
    }
    log.CloseFile();

    std::vector<qint64> matchedRecord(report.confirmations.size(), 0);
    for (TGroup& g : groups) {
        std::sort(g.qsos.begin(), g.qsos.end());
        MatchGroup(g, matchedRecord);
    }
    TMatchResult result;
    std::vector<char> found(report.confirmations.size(), 0);
    for (const TGroup& g : groups) {
        for (const auto& [second, i] : g.confirmations) {
            qint64 r = matchedRecord[size_t(i)];
            // A second confirmation of a QSO another one took (a report holding the QSO twice)
            // confirms it as well: the QSO is in the log, already confirmed.
            const bool again = r == 0 && (r = NearestRecord(g, second)) != 0;
            if (r == 0) continue;
            found[size_t(i)] = 1;
            TMatch m{i, r, kept.value(r)};
            (m.qso[dsQslIn].isEmpty() && !again ? result.confirmedNow : result.alreadyConfirmed).push_back(std::move(m));
        }
    }
    for (int i = 0; i < int(report.confirmations.size()); ++i)
        if (!found[size_t(i)]) result.notFound.push_back(i);
    const auto byRecord = [](const TMatch& a, const TMatch& b) {
        return a.record != b.record ? a.record < b.record : a.report < b.report;
    };
    // Sorted by record, then report index: ApplyConfirmations walks this list alongside the log's
    // lines and expects log order.
    std::sort(result.confirmedNow.begin(), result.confirmedNow.end(), byRecord);
    std::sort(result.alreadyConfirmed.begin(), result.alreadyConfirmed.end(), byRecord);
    return result;
}

void ApplyConfirmations(const QString& logPath, const TReport& report, const TMatchResult& result) {
    // Nothing to confirm: the log is not opened for writing at all.
    if (result.confirmedNow.empty()) return;
    TLogFile::LineReader in(logPath);
    // Every line goes to the copy; only Commit at the end replaces the log, so an exception before
    // it leaves the log as it was.
    TLogCopyWriter out(logPath, TLogFile::ReplaceCopyName(logPath));
    const char* data;
    qsizetype size;
    qint64 line = 0;
    size_t next = 0;  // the next QSO to confirm, in the order of the log
    while (in.Next(data, size)) {
        // The counter starts at 0 for the header line, so the first QSO line is record 1, as in
        // MatchConfirmations.
        const qint64 record = line++;  // line 0 is the header
        if (next < result.confirmedNow.size() && result.confirmedNow[next].record == record) {
            const TMatch& m = result.confirmedNow[next++];
            TDS ds;
            if (!TLogFile::SplitLine(data, size, ds)) in.TooManyFields();
            // Call, date and UTC are compared with the QSO as matched; a log edited since matching
            // throws here, before anything is committed.
            if (ds[dsCall] != m.qso[dsCall] || ds[dsDate] != m.qso[dsDate] || ds[dsUtc] != m.qso[dsUtc])
                throw EInOutError(QString("Das Log \"%1\" hat sich ge\u00e4ndert: Datensatz %2 ist nicht mehr das QSO mit %3. "
                                          "Es wurde nichts ge\u00e4ndert.")
                                      .arg(logPath).arg(record).arg(m.qso[dsCall]));
            // A QSL in set since matching is kept; only an empty one gets the confirmation's date.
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
    // The date a QSO confirmed now gets, also on the line of a second record of it.
    QHash<qint64, QString> gets;
    // A record confirmed now maps to the date it gets, for every line that shows that record.
    for (const TMatch& m : result.confirmedNow) gets.insert(m.record, report.confirmations[size_t(m.report)].qslDate);
    // Shows the log's QSL in as it stood; where empty, the date the record gets now, else the
    // match's own confirmation date.
    auto qsoLine = [&](const TMatch& m) {
        const TDS& q = m.qso;
        return QString("%1  %2 %3  %4  %5  %6  %7 %8\n")
            .arg(q[dsNr], 6)
            .arg(q[dsDate], q[dsUtc], q[dsBand].leftJustified(5), q[dsMode].leftJustified(6), q[dsCall].leftJustified(12))
            .arg(tr("QSL in", "QSL in"),
                 q[dsQslIn].isEmpty() ? gets.value(m.record, report.confirmations[size_t(m.report)].qslDate) : q[dsQslIn]);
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
