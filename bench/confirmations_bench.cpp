// Matching a LoTW report to a log whose QSOs are all of one call, two minutes apart, so that
// each confirmation has some thirty QSOs within its half hour; the report confirms every QSO
// (half a minute off) and a tenth of them a second time. At 10,000 and 40,000 QSOs: the
// matching beside the plain read of the same log, whose ratio stays when the log grows.
#include "app/logic/confirmations.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>

namespace {

volatile size_t sink = 0;

void MatchOneCall(const QString& folder, int count) {
    const QString path = folder + QString("one-call-%1.log").arg(count);
    QByteArray log = QByteArray(kLogHeader) + "\r\n";
    QByteArray adif = "<EOH>\r\n";
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    auto field = [](const char* name, const QByteArray& v) {
        return '<' + QByteArray(name) + ':' + QByteArray::number(v.size()) + '>' + v;
    };
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 120);
        log += QByteArray::number(i + 1) + ';' + at.toString("dd.MM.yyyy;HH:mm:ss").toLatin1() +
               ";20m;FT8;KP4JRS;-10;-12;;;;;50W;;;\r\n";
        const QDateTime confirmed = at.addSecs(30);
        const QByteArray record = field("CALL", "KP4JRS") + field("BAND", "20M") + field("MODE", "FT8") +
                                  field("QSO_DATE", confirmed.toString("yyyyMMdd").toLatin1()) +
                                  field("TIME_ON", confirmed.toString("HHmmss").toLatin1()) + field("QSL_RCVD", "Y") +
                                  field("QSLRDATE", "20220201") + "<EOR>\r\n";
        adif += record;
        if (i % 10 == 0) adif += record;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(log) != log.size()) {
        std::printf("cannot write %s\n", qPrintable(path));
        return;
    }
    f.close();
    const confirm::TReport report = confirm::ReadReport(adif, "01.01.2030");

    const double read = bench::TimeMs([&] { sink = size_t(bench::ReadAllRecords(path)); }, 5);
    confirm::TMatchResult result;
    const double match = bench::TimeMs([&] {
        TLogFile file(path);
        result = confirm::MatchConfirmations(file, report);
    }, 5);
    if (result.confirmedNow.size() != size_t(count) || !result.notFound.empty())
        std::printf("unexpected result: %zu confirmed now, %zu already, %zu not found\n", result.confirmedNow.size(),
                    result.alreadyConfirmed.size(), result.notFound.size());
    const QByteArray what = "LoTW report, " + QByteArray::number(count) + " QSOs of one call";
    bench::Report(what.constData(), match, "plain read of the log", read);
}

}  // namespace

int main() {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    for (int count : {10000, 40000}) MatchOneCall(folder, count);
    return 0;
}
