// The list of cards to send: the rule "erste QSO mit dem Call" per band and mode over a
// 100,000-QSO log, and the QSO statistics, beside the log's sequential read; then the button
// "Liste erstellen" of the QSL tab on the real main window with a 1,000,000-QSO log: its time
// beside the sequential read, its peak memory beside the log's size.
#include "app/logic/qslcards.h"
#include "app/logic/statistics.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/MainForm.h"
#include "app/main/QslTab.h"
#include "app/main/QslCardList.h"
#include "logfile/LogFileAccess.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"
#include "support/childlog.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void WriteIni(const QString& folder, const QByteArray& qsl, const QByteArray& log = "big.log") {
    QFile f(folder + "Kivo.ini");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write("[Allgemein]\r\nUtcDiffAuto=0\r\nUtcDiff=0\r\nLastLogFileName=" + log + "\r\n[QSL]\r\n" + qsl);
}

// "Liste erstellen" once on a fresh main window of the log that Kivo.ini names, on its
// evaluations page, the list laid out and painted: the median time over fresh windows, and the
// peak of a forked child that does it; `rows` gets the list's rows.
std::pair<double, double> TimedCardList(int* rows = nullptr) {
    double peak = 0;
    const double ms = bench::MedianMs([&] {
        TMainForm form;
        form.show();
        QCoreApplication::processEvents();
        TQslTab& tab = *form.AuswertungenTS->QslTab;
        form.MainPageControl->setCurrentWidget(form.AuswertungenTS);
        QCoreApplication::processEvents();
        auto click = [&] {
            tab.qslCreateListBtnClick();
            QCoreApplication::processEvents();  // the list lays out and paints its rows
        };
        if (peak == 0) peak = bench::PeakMb(click);
        const double once = bench::OnceMs(click);
        if (rows) *rows = tab.qslStringGrid->RowCount() - 1;
        return once;
    });
    return {ms, peak};
}

// The rows of the table of operations: "Liste erstellen" with every QSO and with the first QSO
// of a call, on the main window, beside the plain read of the same log.
void TableRows(const QString& folder, const QString& name, const char* size) {
    const QString path = folder + name;
    const double logMb = bench::FileMb(path);
    const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 1);
    struct Case { const char* what; QByteArray qsl; };
    for (const Case& c : {Case{"QSL card list, every QSO", "FirstQso=0\r\n"}, Case{"QSL card list, first QSO of a call", "FirstQso=1\r\n"}}) {
        WriteIni(folder, c.qsl, name.toLatin1());
        const auto [ms, peak] = TimedCardList();
        bench::ReportRow((QByteArray(c.what) + ", " + size).constData(), ms, peak, read, logMb, 1000, bench::MemoryGoal(size));
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;

    {
        const int n = 100000;
        const QString path = folder + "small.log";
        bench::GenerateLog(path, n);
        size_t cards = 0;
        auto cardList = [&] {
            kivo::QslCardRule rule({true, true, true, false, false});
            TLogFile log(path);
            log.OpenForRead();
            TDS ds;
            cards = 0;
            while (log.ReadNext(ds)) cards += rule.NeedsCard(ds);
            log.CloseFile();
        };
        int bands = 0;
        auto statistics = [&] {
            TLogFile log(path);
            bands = kivo::CountQsos(log).Bands();
        };
        const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 5);
        const double list = bench::TimeMs(cardList, 5);
        const double stats = bench::TimeMs(statistics, 5);
        std::printf("log of %d QSOs: %zu cards to write (first QSO per call, band and mode), %d bands\n", n, cards, bands);
        bench::Report("card rule: first QSO per call, band, mode", list, "sequential read", read, 3.0);
        bench::Report("QSO statistics", stats, "sequential read", read, 3.0);
    }

    bench::GenerateLogsApart({{folder + "mid.log", 1}}, 100000);
    TableRows(folder, "mid.log", "100k");
    const int big = 1000000;
    const QString path = folder + "big.log";
    bench::GenerateLogsApart({{path, 1}}, big);
    TableRows(folder, "big.log", "1M");
    const double logMb = bench::FileMb(path);
    const double read = bench::TimeMs([&] { bench::ReadAllRecords(path); }, 1);
    std::printf("log of %d QSOs, %.1f MB\n", big, logMb);

    struct Case {
        const char* what;
        QByteArray qsl;
    };
    const Case cases[] = {
        {"Liste erstellen, 1M: every QSO", "FirstQso=0\r\n"},
        {"Liste erstellen, 1M: first per call+band+mode", "FirstQso=1\r\nBand=1\r\nMode=1\r\n"},
    };
    for (const Case& c : cases) {
        WriteIni(folder, c.qsl);
        int rows = 0;
        const auto [ms, peak] = TimedCardList(&rows);
        std::printf("%s: %d rows\n", c.what, rows);
        // The button also fills both log lists anew: no target for its time.
        bench::Report(c.what, ms, "sequential read", read);
        char what[96];
        std::snprintf(what, sizeof what, "%s, at its peak", c.what);
        bench::ReportMemory(what, peak, "log file size", logMb, 3.0);
    }
    return 0;
}
