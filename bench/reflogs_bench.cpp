// The reference list on the real main window: an open log and four reference logs of 100,000
// QSOs each. The first character of a call reads all five into the table and shows the yellow
// list; a further character only filters it. Baseline: reading the five logs record by record.
// Then the same with five logs of 1,000,000 QSOs: the peak memory of the first character (the
// table built, the list shown) and what the yellow list keeps, beside the five logs' size.
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/MainForm.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"
#include "support/childlog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

volatile int sink = 0;

double Ms(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The operator's cycle between two QSOs with the yellow list on: the first key reads the five
// logs, the call field emptied, a QSO saved, the next first key and the field emptied again.
// Beside the plain read of the open log in the same run.
void OperatorCycle(const QStringList& logs, const char* size) {
    double logsMb = 0;
    for (const QString& p : logs) logsMb += bench::FileMb(p);
    const double read = bench::TimeMs([&] { sink = bench::ReadAllRecords(logs[0]); });
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    TEingabePage& e = *form.EingabeTS;
    e.AutoDateTimeTimer->stop();
    auto type = [&](const QString& text) {
        e.CallEdit->setText(text);
        QCoreApplication::processEvents();
    };
    // The first key reads the five logs once: timed in children that each start from the window
    // before it. Then the cycle in place, again and again: the field cleared, a QSO saved, the
    // next first key; the peaks of the first cycle's steps in forked children.
    const bench::Figure first = bench::ChildRuns([&] { type("D"); });
    type("D");
    if (form.Liste2StringGrid->Color() != kRefListColor) std::printf("the list did not turn yellow\n");
    std::vector<double> clears, nexts;
    double clearPeak = 0, nextPeak = 0;
    for (int i = 0; i < bench::kMinRuns; ++i) {
        if (i == 0) clearPeak = bench::PeakMb([&] { type(""); });
        clears.push_back(Ms([&] { type(""); }));
        type("DL1ZZZ");
        e.SaveQso();
        QCoreApplication::processEvents();
        if (i == 0) nextPeak = bench::PeakMb([&] { type("D"); });
        nexts.push_back(Ms([&] { type("D"); }));
    }
    type("");
    const QByteArray at = QByteArray(", ") + size;
    bench::ReportRow(("reference logs, first key over five logs" + at).constData(), first.ms, first.peakMb, read, logsMb, 1000, bench::MemoryGoal(size));
    bench::ReportRow(("reference logs, clearing the field" + at).constData(), bench::Median(clears), clearPeak, read, logsMb, 50, bench::MemoryGoal(size));
    bench::ReportRow(("reference logs, after a QSO the next first key" + at).constData(), bench::Median(nexts), nextPeak, read, logsMb, 50, bench::MemoryGoal(size));
    form.close();
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;
    const int n = 100000;
    auto writeIni = [&](const QStringList& paths) {
        QByteArray text = "[Allgemein]\r\nUtcDiffAuto=0\r\nUtcDiff=0\r\nLastLogFileName=" +
                          QFileInfo(paths[0]).fileName().toUtf8() + "\r\n[Referenz-Logs]\r\nLuxusfunktion=1\r\n";
        for (int i = 1; i < paths.size(); ++i) text += QString("Log%1=%2\r\n").arg(i).arg(paths[i]).toUtf8();
        QFile out(folder + "Kivo.ini");
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        out.write(text);
    };
    QStringList logs{folder + "open.log"};
    bench::GenerateLog(logs[0], n, 1);
    for (int i = 1; i <= 4; ++i) {
        logs << folder + QString("ref%1.log").arg(i);
        bench::GenerateLog(logs.back(), n, unsigned(i + 1));
    }
    writeIni(logs);
    int most = 0;
    const QString frequent = bench::MostFrequentCall(bench::GenerateRecords(n, 1), &most);
    std::printf("open log and four reference logs of %d QSOs each\n", n);

    const int runs = 3;
    const double read = bench::TimeMs([&] {
        int total = 0;
        for (const QString& p : logs) total += bench::ReadAllRecords(p);
        sink = total;
    }, runs);

    {
        TMainForm form;
        form.show();
        QCoreApplication::processEvents();
        TEingabePage& e = *form.EingabeTS;
        e.AutoDateTimeTimer->stop();
        const QString first = frequent.left(1), two = frequent.left(2), longer = frequent.left(3);

        std::vector<double> builds, narrows, longers;
        int shownFirst = 0, shownTwo = 0;
        for (int r = 0; r < std::max(runs, bench::kMinRuns); ++r) {
            e.CallEdit->clear();
            QCoreApplication::processEvents();
            builds.push_back(Ms([&] {
                e.CallEdit->setText(first);
                QCoreApplication::processEvents();
            }));
            shownFirst = form.Liste2StringGrid->RowCount() - 1;
            narrows.push_back(Ms([&] {
                e.CallEdit->setText(two);
                QCoreApplication::processEvents();
            }));
            shownTwo = form.Liste2StringGrid->RowCount() - 1;
            longers.push_back(Ms([&] {
                e.CallEdit->setText(longer);
                QCoreApplication::processEvents();
            }));
        }
        const double build = bench::Median(builds), narrow = bench::Median(narrows), narrowLonger = bench::Median(longers);
        if (form.Liste2StringGrid->Color() != kRefListColor) {
            std::printf("the list did not turn yellow\n");
            return 1;
        }
        std::printf("first character \"%s\": %d rows; then \"%s\": %d rows\n", qPrintable(first), shownFirst,
                    qPrintable(two), shownTwo);
        bench::Report("first character: five logs read, list shown", build, "reading the five logs", read, 2.0);
        bench::Report("one narrowing key", narrow, "reading the five logs", read);
        bench::Report("  one more key", narrowLonger, "reading the five logs", read);
        const double worst = std::max(narrow, narrowLonger);
        std::printf("narrowing key, worst %.2f ms, target < 50 ms: %s\n", worst, worst < 50 ? "ok" : "MISSED");
        e.CallEdit->clear();
        QCoreApplication::processEvents();
        form.close();
    }
    OperatorCycle(logs, "100k");
    const int big = 1000000;
    QStringList bigLogs;
    std::vector<std::pair<QString, unsigned>> made;
    for (int i = 0; i <= 4; ++i) {
        bigLogs << folder + QString("big%1.log").arg(i);
        made.emplace_back(bigLogs.back(), unsigned(i + 1));
    }
    bench::GenerateLogsApart(made, big);
    double logsMb = 0;
    for (const QString& p : bigLogs) logsMb += bench::FileMb(p);
    writeIni(bigLogs);
    std::printf("open log and four reference logs of %d QSOs each, %.1f MB in all\n", big, logsMb);
    OperatorCycle(bigLogs, "1M");
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    TEingabePage& e = *form.EingabeTS;
    e.AutoDateTimeTimer->stop();
    double ms = 0;
    const double first = bench::PeakMb<double>([&] {
        return Ms([&] {
            e.CallEdit->setText("D");
            QCoreApplication::processEvents();
        });
    }, &ms);
    e.CallEdit->setText("D");
    QCoreApplication::processEvents();
    if (form.Liste2StringGrid->Color() != kRefListColor) {
        std::printf("the list did not turn yellow\n");
        return 1;
    }
    std::printf("first character \"D\", 1M: %d rows in %.0f ms\n", form.Liste2StringGrid->RowCount() - 1, ms);
    bench::ReportMemory("first character, five 1M logs, at its peak", first, "the five logs", logsMb, 3.0);
    const double narrow = bench::PeakMb([&] {
        for (const char* call : {"DL", "DL1", "D", "DL"}) {
            e.CallEdit->setText(call);
            QCoreApplication::processEvents();
        }
    });
    bench::ReportMemory("four narrowing keys, 1M, at their peak", narrow, "the five logs", logsMb, 3.0);
    return 0;
}
