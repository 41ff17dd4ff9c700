// The duplicate check on leaving the call field and one save, on the real main window with a
// log of 100,000 QSOs open, each beside a plain baseline of the same run: a scan of the records
// in memory comparing the call exactly, and a bare append of the record's line to the file.
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/MainForm.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/timezone.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

volatile int sink = 0;

int PlainScan(const std::vector<TDS>& records, const QString& call) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i][dsCall] == call) return int(i) + 1;
    return 0;
}

struct Window {
    TMainForm form;
    TEingabePage& e = *form.EingabeTS;
    Window() {
        form.show();
        QCoreApplication::processEvents();
        e.AutoDateTimeTimer->stop();  // the labels hold still while we measure
    }
    // One exit of the call field, as a focus change from it to RST TX runs it.
    double LeaveCall(const QString& call, const QString& band, const QString& mode, const QString& date,
                     quint8 mask, int runs) {
        form.Logbook->DupCheckMask = mask;
        e.BandLabel->setText(band);
        e.ModeLabel->setText(mode);
        e.DateLabel->setText(date);
        return bench::TimeMs([&] {
            e.CallEdit->setFocus();
            e.CallEdit->setText(call);
            e.RstTxEdit->setFocus();
        }, runs);
    }
    double Save(int runs) {
        return bench::TimeMs([&] {
            e.CallEdit->setText("DL1ABC");
            e.RstTxEdit->setText("59 001");
            e.RstRxEdit->setText("59");
            e.NameEdit->setText("Hans");
            e.SaveQso();
            QCoreApplication::processEvents();  // the lists lay out and paint the new row
        }, runs);
    }
};

void WriteIni(const QString& folder, const char* last) {
    QFile f(folder + "Kivo.ini");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(QByteArray("[Allgemein]\r\nUtcDiffAuto=0\r\nUtcDiff=0\r\nLastLogFileName=") + last + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;
    const int n = 100000;
    const std::vector<TDS> records = bench::GenerateRecords(n);
    bench::GenerateLog(folder + "big.log", n);
    bench::GenerateLog(folder + "tenth.log", n / 10);
    std::printf("log of %d QSOs, on the main window\n", n);

    int most = 0;
    const QString frequent = bench::MostFrequentCall(records, &most);

    const int runs = 20;
    const double plain = bench::TimeMs([&] { sink = PlainScan(records, "ZZ9ZZZ"); }, runs);

    double tenthAll = 0;
    {
        WriteIni(folder, "tenth.log");
        Window w;
        tenthAll = w.LeaveCall("ZZ9ZZZ", "20m", "SSB", "01.01.2000", 7, runs);
    }
    WriteIni(folder, "big.log");
    Window w;
    const double tAbsent = w.LeaveCall("ZZ9ZZZ", "20m", "SSB", "01.01.2000", 0, runs);
    bench::Report("leaving the call field, call not in the log", tAbsent, "plain scan, exact call", plain);
    const double tAll = w.LeaveCall("ZZ9ZZZ", "20m", "SSB", "01.01.2000", 7, runs);
    bench::Report("  the same, band+mode+date on", tAll, "plain scan, exact call", plain);
    char what[96];
    std::snprintf(what, sizeof what, "  %d rows of the call, no match", most);
    const double tCommon = w.LeaveCall(frequent.toLower(), "20m", "SSB", "01.01.2000", 7, runs);
    bench::Report(what, tCommon, "plain scan, exact call", plain);
    const double worst = std::max({tAbsent, tAll, tCommon});
    std::printf("leaving the call field, worst case %.2f ms, target < 20 ms: %s\n", worst, worst < 20 ? "ok" : "MISSED");
    bench::Report("  10,000 QSOs (x10)", 10 * tenthAll, "100,000 QSOs", tAll, 2.0);

    const QByteArray line = "100001;15.12.2026;08:30:00;20m;SSB;DL1ABC;59 001;59;;Hans;;;100W;;;\r\n";
    const double rawAppend = bench::TimeMs([&] {
        QFile f(folder + "raw.log");
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        f.write(line);
        f.close();
    }, runs);
    const double save = w.Save(runs);
    bench::Report("one save: file, both lists, mask", save, "bare file append of the line", rawAppend, 0);
    std::printf("one save %.3f ms, target < 20 ms: %s\n", save, save < 20 ? "ok" : "MISSED");
    {
        WriteIni(folder, "tenth.log");
        Window small;
        bench::Report("  the same in 10,000 QSOs", small.Save(runs), "in 100,000 QSOs", save, 0);
    }
    return 0;
}
