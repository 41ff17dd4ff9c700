// LoTW and eQSL confirmations matched to a log: the real LoTW report of tests/data against a
// log written for it (within the window, just outside it, another band, another mode group,
// already confirmed, across midnight, a report QSO not in the log), a made eQSL inbox, and the
// one rewrite of the log that changes only the confirmed lines.
#include "app/logic/confirmations.h"
#include "platform/fileio.h"
#include "support/testutil.h"

#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <sys/stat.h>

using namespace confirm;

namespace {

const char* const kLog[] = {
    "1;02.06.2022;18:35:00;20m;CW;N5ILQ;599;599;;;;;100W;;;",           // report 18:20:54: 14 min
    "2;02.06.2022;18:42:00;20m;CW;K5EDM;599;599;;;;;100W;;;",           // report 18:11:43: 30 min 17 s
    "3;01.06.2022;17:12:27;40m;CW;W3IQ;599;599;;;;;100W;;;",            // report on 20M
    "4;01.06.2022;02:38:02;40m;SSB;KW2P;59;59;;;;;100W;;;",             // report in CW
    "5;31.05.2022;20:40:00;20m;CW;n6ef ;599;599;;;;;100W;;;15.06.2022", // already has its card
    "6;18.07.2021;01:44:00;20m;FT4;KC9UJP;-10;-12;;;;;50W;;;",         // report MFSK/FT4, data
    "7;17.07.2021;23:50:00;20m;FT8;KC1HXR;-03;-07;;;;;50W;Ein Kommentar#13#10zweite Zeile;;", // report 00:02:15 next day
    "8;01.01.2022;10:00:00;20m;CW;DL1ABC;599;599;;;;;100W;;;",          // not in the report
};

QByteArray LogBytes() {
    QByteArray out = QByteArray(kLogHeader) + "\r\n";
    for (const char* l : kLog) out += QByteArray(l) + "\r\n";
    return out;
}

TReport LotwReport() {
    return ReadReport(platform::ReadWholeFile(testutil::TestDataDir() + "adif/lotwreport.adi"), "01.01.2030");
}

QStringList Calls(const std::vector<TMatch>& m) {
    QStringList out;
    for (const TMatch& x : m) out << QString::number(x.record) + ":" + x.qso[dsCall].trimmed();
    return out;
}

}  // namespace

TEST(Confirmations, RealLotwReportMatchedToALogWrittenForIt) {
    const TReport report = LotwReport();
    EXPECT_EQ(report.confirmations.size(), 438u);
    EXPECT_EQ(report.unreadable, 0);
    testutil::TempAppDir dir;
    dir.write("k9cts.log", LogBytes());
    TLogFile log(dir.file("k9cts.log"));
    const TMatchResult r = MatchConfirmations(log, report);
    EXPECT_EQ(Calls(r.confirmedNow), (QStringList{"1:N5ILQ", "6:KC9UJP", "7:KC1HXR"}));
    EXPECT_EQ(Calls(r.alreadyConfirmed), QStringList{"5:n6ef"});
    EXPECT_EQ(r.notFound.size(), 438u - 4u);  // N5ILQ's second report QSO among them

    ApplyConfirmations(dir.file("k9cts.log"), report, r);
    QList<QByteArray> lines = dir.read("k9cts.log").split('\n');
    QList<QByteArray> before = LogBytes().split('\n');
    ASSERT_EQ(lines.size(), before.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 1) EXPECT_EQ(lines[i], "1;02.06.2022;18:35:00;20m;CW;N5ILQ;599;599;;;;;100W;;;02.06.2022\r");
        else if (i == 6) EXPECT_EQ(lines[i], "6;18.07.2021;01:44:00;20m;FT4;KC9UJP;-10;-12;;;;;50W;;;07.11.2021\r");
        else if (i == 7) EXPECT_EQ(lines[i], "7;17.07.2021;23:50:00;20m;FT8;KC1HXR;-03;-07;;;;;50W;Ein Kommentar#13#10zweite Zeile;;18.07.2021\r");
        else EXPECT_EQ(lines[i], before[i]) << i;
    }
    // Matched again, the three are already confirmed and nothing is written.
    const TMatchResult again = MatchConfirmations(log, report);
    EXPECT_TRUE(again.confirmedNow.empty());
    EXPECT_EQ(again.alreadyConfirmed.size(), 4u);

    const QString text = ResultText(report, r, false);
    EXPECT_TRUE(text.startsWith("Jetzt best\u00e4tigt: 3\n"));
    EXPECT_TRUE(text.contains("Schon best\u00e4tigt: 1\n"));
    EXPECT_TRUE(text.contains("Nicht im Log gefunden: 434\n"));
    EXPECT_TRUE(text.contains("20220602 181143  20m    CW      K5EDM"));
    EXPECT_TRUE(ResultText(report, r, true).contains("Not found in the log: 434\n"));
}

TEST(Confirmations, EqslInboxAndModeGroups) {
    const TReport report = ReadReport(platform::ReadWholeFile(testutil::TestDataDir() + "eqsl/inbox.adi"), "16.12.2026");
    ASSERT_EQ(report.confirmations.size(), 3u);
    EXPECT_EQ(report.confirmations[1].mode, "MFSK");
    EXPECT_EQ(report.confirmations[1].qslDate, "16.12.2026");  // the inbox gives no date: the day it is read
    testutil::TempAppDir dir;
    dir.write("a.log", QByteArray(kLogHeader) + "\r\n1;12.01.2025;09:20:00;40m;USB;DK2XY;59;59;;;;;;;;\r\n"
                                                "2;12.01.2025;10:10:00;20m;FT4;OE1XYZ;-05;-09;;;;;;;;\r\n"
                                                "3;13.01.2025;12:00:00;15m;SSB;F5ABC;59;59;;;;;;;;\r\n");
    TLogFile log(dir.file("a.log"));
    const TMatchResult r = MatchConfirmations(log, report);
    EXPECT_EQ(Calls(r.confirmedNow), (QStringList{"1:DK2XY", "2:OE1XYZ"}));
    EXPECT_EQ(r.notFound, std::vector<int>{2});  // F5ABC in CW, the log has SSB

    const std::pair<const char*, TModeGroup> groups[] = {
        {"CW", TModeGroup::Cw}, {"SSB", TModeGroup::Phone}, {"lsb", TModeGroup::Phone}, {"AM", TModeGroup::Phone},
        {"FM", TModeGroup::Phone}, {"SSTV", TModeGroup::Image}, {"RTTY", TModeGroup::Data}, {"FT8", TModeGroup::Data},
        {"MFSK", TModeGroup::Data}, {"Pactor", TModeGroup::Data}, {"PSK", TModeGroup::Data}};
    for (auto [mode, group] : groups) EXPECT_EQ(ModeGroup(mode), group) << mode;
}

TEST(Confirmations, ReportRecordsThatDoNotConfirmOrDoNotRead) {
    const QByteArray data = "<EOH><CALL:4>DL1A<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20220101<TIME_ON:4>1000<QSL_RCVD:1>N<EOR>"
                            "<CALL:4>DL1B<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20221301<TIME_ON:4>1000<QSL_RCVD:1>Y<EOR>"
                            "<CALL:4>DL1C<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20220101<TIME_ON:4>1000<QSL_RCVD:1>Y<QSLRDATE:8>2022xx01<EOR>"
                            "<CALL:4>DL1D<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20220101<TIME_ON:4>1000<QSL_RCVD:1>Y";
    const TReport r = ReadReport(data, "05.05.2025");
    ASSERT_EQ(r.confirmations.size(), 2u);  // DL1A unconfirmed, DL1B on a 13th month
    EXPECT_EQ(r.unreadable, 1);
    EXPECT_EQ(r.confirmations[0].qslDate, "05.05.2025");  // an unreadable QSLRDATE
    EXPECT_EQ(r.confirmations[1].call, "DL1D");            // the last record without <EOR>
    // Values by their length, with text after them (LoTW's comments) left out.
    const auto recs = ReadAdifRecords("<A:3>abc // note\r\n<B:2:S>xy<C>z<EOR>");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(ItemValue(recs[0], "A"), "abc");
    EXPECT_EQ(ItemValue(recs[0], "B"), "xy");
}

TEST(Confirmations, FailedRewriteLeavesTheLogAsItWas) {
    const TReport report = LotwReport();
    testutil::TempAppDir dir;
    dir.write("k9cts.log", LogBytes());
    TLogFile log(dir.file("k9cts.log"));
    const TMatchResult r = MatchConfirmations(log, report);
    ASSERT_FALSE(r.confirmedNow.empty());

    // Read-only: refused, untouched, no copy left.
    ASSERT_EQ(chmod(QFile::encodeName(dir.file("k9cts.log")).constData(), 0444), 0);
    EXPECT_THROW(ApplyConfirmations(dir.file("k9cts.log"), report, r), platform::EInOutError);
    EXPECT_EQ(dir.read("k9cts.log"), LogBytes());
    ASSERT_EQ(chmod(QFile::encodeName(dir.file("k9cts.log")).constData(), 0640), 0);

    // Changed since it was matched (a record inserted before the matched ones): refused.
    QByteArray changed = LogBytes();
    changed.insert(changed.indexOf("1;02.06"), "0;01.01.2000;00:00:00;20m;CW;X1X;5;5;;;;;;;;\r\n");
    dir.write("k9cts.log", changed);
    EXPECT_THROW(ApplyConfirmations(dir.file("k9cts.log"), report, r), platform::EInOutError);
    EXPECT_EQ(dir.read("k9cts.log"), changed);
    EXPECT_FALSE(dir.exists("k9cts.tmp"));

    // Mode kept.
    dir.write("k9cts.log", LogBytes());
    ASSERT_EQ(chmod(QFile::encodeName(dir.file("k9cts.log")).constData(), 0604), 0);
    ApplyConfirmations(dir.file("k9cts.log"), report, r);
    struct stat st{};
    ASSERT_EQ(stat(QFile::encodeName(dir.file("k9cts.log")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// KP4JRS is in the shared report twice, 45 s apart, for one QSO of the log. The nearer record
// confirms it; the other is no QSO missing from the log but one already confirmed, and the log
// gets one date, the nearer record's.
TEST(Confirmations, AQsoTheReportHoldsTwiceIsAlreadyConfirmedByItsSecondRecord) {
    const TReport report = LotwReport();
    testutil::TempAppDir dir;
    const QByteArray log = QByteArray(kLogHeader) + "\r\n"
                           "1;18.07.2021;05:57:30;40m;FT8;KP4JRS;-10;-12;;;;;50W;;;\r\n"
                           "2;18.07.2021;05:59:00;40m;FT8;KP4XYZ;-10;-12;;;;;50W;;;\r\n";
    dir.write("k9cts.log", log);
    TLogFile file(dir.file("k9cts.log"));
    const TMatchResult r = MatchConfirmations(file, report);
    EXPECT_EQ(Calls(r.confirmedNow), QStringList{"1:KP4JRS"});
    EXPECT_EQ(Calls(r.alreadyConfirmed), QStringList{"1:KP4JRS"});
    EXPECT_EQ(r.notFound.size(), 438u - 2u);
    for (int i : r.notFound) EXPECT_NE(report.confirmations[size_t(i)].call, "KP4JRS");
    ASSERT_EQ(r.confirmedNow.size(), 1u);
    ASSERT_EQ(r.alreadyConfirmed.size(), 1u);
    EXPECT_EQ(report.confirmations[size_t(r.confirmedNow[0].report)].time, "055745");
    EXPECT_EQ(report.confirmations[size_t(r.alreadyConfirmed[0].report)].time, "055700");

    const QString text = ResultText(report, r, false);
    EXPECT_TRUE(text.contains("Nicht im Log gefunden: 436\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("KP4JRS      QSLRDATE")) << "not under \"Nicht im Log gefunden\"";
    // Both lines give the date the QSO gets.
    EXPECT_EQ(text.count("KP4JRS        QSL in 01.02.2022"), 2) << text.toStdString();

    ApplyConfirmations(dir.file("k9cts.log"), report, r);
    EXPECT_TRUE(dir.read("k9cts.log").contains("KP4JRS;-10;-12;;;;;50W;;;01.02.2022\r\n"));
    EXPECT_TRUE(dir.read("k9cts.log").contains("KP4XYZ;-10;-12;;;;;50W;;;\r\n"));
}

// The matching against every pair a report and a log can make, taken nearest first (of equal
// distances the lower report index, then the lower record), each QSO once; a confirmation left
// over goes to the nearest QSO within the window as already confirmed. Random small logs and
// reports of few calls and round times, so that equal distances and equal times abound.
TEST(Confirmations, MatchingTakesTheNearestPairsFirstAsAllPairsSortedWould) {
    std::mt19937 random(4242);
    const char* const calls[] = {"DL1ABC", "ON4XY"};
    const char* const bands[] = {"20m", "40m"};
    const char* const modes[] = {"CW", "SSB", "FT8", "USB"};
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // confirmed: a QSL in in the log; in the report, half a minute past the minute.
        struct Item { int call, band, mode; qint64 minute; bool confirmed; };
        auto item = [&] { return Item{pick(2), pick(2), pick(4), qint64(pick(24)) * 5, pick(4) == 0}; };
        std::vector<Item> qsos(size_t(pick(14))), confs(size_t(pick(14)));
        for (Item& q : qsos) q = item();
        for (Item& c : confs) c = item();

        QByteArray log = QByteArray(kLogHeader) + "\r\n";
        for (size_t i = 0; i < qsos.size(); ++i) {
            const Item& q = qsos[i];
            log += QString("%1;01.03.2024;%2:%3:00;%4;%5;%6;599;599;;;;;;;;%7\r\n")
                       .arg(i + 1).arg(10 + q.minute / 60, 2, 10, QChar('0')).arg(q.minute % 60, 2, 10, QChar('0'))
                       .arg(bands[q.band], modes[q.mode], calls[q.call], q.confirmed ? "01.01.2024" : "")
                       .toLatin1();
        }
        QByteArray adif = "<EOH>";
        for (const Item& c : confs) {
            const QByteArray call = calls[c.call], band = QByteArray(bands[c.band]).toUpper(), mode = modes[c.mode];
            const QByteArray time = QString("%1%2%3").arg(10 + c.minute / 60, 2, 10, QChar('0'))
                                        .arg(c.minute % 60, 2, 10, QChar('0')).arg(c.confirmed ? "30" : "00").toLatin1();
            adif += "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<BAND:" + QByteArray::number(band.size()) + ">" +
                    band + "<MODE:" + QByteArray::number(mode.size()) + ">" + mode + "<QSO_DATE:8>20240301<TIME_ON:6>" + time +
                    "<QSL_RCVD:1>Y<QSLRDATE:8>20240310<EOR>";
        }
        const TReport report = ReadReport(adif, "01.01.2030");
        ASSERT_EQ(report.confirmations.size(), confs.size());

        // Every pair, sorted.
        const auto group = [&](const Item& x) { return ModeGroup(modes[x.mode]); };
        const auto second = [](const Item& x, bool conf) { return x.minute * 60 + (conf && x.confirmed ? 30 : 0); };
        struct Pair { qint64 distance; int report; qint64 record; };
        std::vector<Pair> pairs;
        for (int c = 0; c < int(confs.size()); ++c)
            for (int q = 0; q < int(qsos.size()); ++q) {
                const Item &a = confs[size_t(c)], &b = qsos[size_t(q)];
                const qint64 d = std::llabs(second(a, true) - second(b, false));
                if (a.call == b.call && a.band == b.band && group(a) == group(b) && d <= 30 * 60) pairs.push_back({d, c, q + 1});
            }
        std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
            return std::tie(x.distance, x.report, x.record) < std::tie(y.distance, y.report, y.record);
        });
        std::vector<qint64> matched(confs.size(), 0);
        std::set<qint64> used;
        for (const Pair& p : pairs)
            if (!matched[size_t(p.report)] && !used.count(p.record)) {
                matched[size_t(p.report)] = p.record;
                used.insert(p.record);
            }
        QStringList now, already, missing;
        for (int c = 0; c < int(confs.size()); ++c) {
            qint64 record = matched[size_t(c)];
            bool again = false;
            if (!record) {
                for (const Pair& p : pairs)  // sorted: the first of this report is the nearest
                    if (p.report == c) { record = p.record; again = true; break; }
            }
            const QString entry = QString("%1:%2").arg(record).arg(c);
            if (!record) missing << QString::number(c);
            else if (!again && !qsos[size_t(record - 1)].confirmed) now << entry;
            else already << entry;
        }

        testutil::TempAppDir dir;
        dir.write("a.log", log);
        TLogFile file(dir.file("a.log"));
        const TMatchResult r = MatchConfirmations(file, report);
        auto entries = [](const std::vector<TMatch>& m) {
            QStringList out;
            for (const TMatch& x : m) out << QString("%1:%2").arg(x.record).arg(x.report);
            return out;
        };
        QStringList notFound;
        for (int i : r.notFound) notFound << QString::number(i);
        const auto sorted = [](QStringList l) { l.sort(); return l; };
        EXPECT_EQ(sorted(entries(r.confirmedNow)), sorted(now));
        EXPECT_EQ(sorted(entries(r.alreadyConfirmed)), sorted(already));
        EXPECT_EQ(notFound, missing);
        if (HasFailure()) break;
    }
}
