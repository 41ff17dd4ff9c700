// The duplicate check on leaving the call field and one save, on the real main window with a
// log of 10,000, 100,000 and 1,000,000 QSOs open, each beside a baseline of the same run: the
// check as a scan of every row of the log list (what it was before the call index), and an
// append of the record's line that waits until it is on the disk, as a save must.
#include "app/logic/dupcheck.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/timezone.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile int sink = 0;

struct Window {
    TMainForm form;
    TEingabePage& e = *form.EingabeTS;
    Window() {
        form.show();
        QCoreApplication::processEvents();
        e.AutoDateTimeTimer->stop();  // the labels hold still while we measure
    }
    void Query(const QString& band, const QString& mode, const QString& date, quint8 mask) {
        form.Logbook->DupCheckMask = mask;
        e.BandLabel->setText(band);
        e.ModeLabel->setText(mode);
        e.DateLabel->setText(date);
    }
    // One exit of the call field, as a focus change from it to RST TX runs it.
    double LeaveCall(const QString& call, int runs) {
        return bench::TimeMs([&] {
            e.CallEdit->setFocus();
            e.CallEdit->setText(call);
            e.RstTxEdit->setFocus();
        }, runs);
    }
    // The check of that exit as a scan of every row.
    double Scan(const QString& call, int runs) {
        const TLogDupRows rows(form.LogRows, false);
        const kivo::DupQuery q{call, e.BandLabel->text(), e.ModeLabel->text(), e.DateLabel->text(),
                               unsigned(form.Logbook->DupCheckMask)};
        return bench::TimeMs([&] { sink = kivo::FindDuplicate(rows, q); }, runs);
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
    QString MostFrequentCall(int* count) const {
        QHash<QString, int> counts;
        for (int n = 1; n <= form.LogRows->RecordCount(); ++n) ++counts[form.LogRows->Field(n, dsCall).toUpper()];
        QString best;
        *count = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > *count) *count = it.value(), best = it.key();
        return best;
    }
};

void WriteIni(const QString& folder, const QString& last) {
    QFile f(folder + "Kivo.ini");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(QByteArray("[Allgemein]\r\nUtcDiffAuto=0\r\nUtcDiff=0\r\nLastLogFileName=") + last.toLatin1() + "\r\n");
}

double FlushedAppend(const QString& path, const QByteArray& line, int runs) {
    return bench::TimeMs([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(fd) != 0) std::abort();
        ::close(fd);
    }, runs);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;
    const int runs = 20;
    const QByteArray line = "100001;15.12.2026;08:30:00;20m;SSB;DL1ABC;59 001;59;;Hans;;;100W;;;\r\n";
    double worst1M = 0, all10k = 0, all1M = 0;
    double save10k = 0;
    for (int n : {10000, 100000, 1000000}) {
        const QString name = QString("log%1.log").arg(n);
        bench::GenerateLog(folder + name, n);
        WriteIni(folder, name);
        Window w;
        int most = 0;
        const QString frequent = w.MostFrequentCall(&most);
        std::printf("\nlog of %d QSOs, on the main window\n", n);
        struct Q { const char* what; QString call; quint8 mask; } queries[] = {
            {"leaving the call field, call not in the log", "ZZ9ZZZ", 0},
            {"  the same, band+mode+date on", "ZZ9ZZZ", 7},
            {"  rows of the call, no match", frequent.toLower(), 7},
        };
        for (const Q& q : queries) {
            w.Query("20m", "SSB", "01.01.2000", q.mask);
            const double t = w.LeaveCall(q.call, runs);
            const double scan = w.Scan(q.call, n >= 1000000 ? 3 : runs);
            char what[96];
            if (q.call == frequent.toLower()) std::snprintf(what, sizeof what, "  %d rows of the call, no match", most);
            else std::snprintf(what, sizeof what, "%s", q.what);
            bench::Report(what, t, "scan of every row", scan);
            if (n == 1000000) worst1M = std::max(worst1M, t);
            if (q.mask == 7 && q.call == "ZZ9ZZZ") (n == 10000 ? all10k : all1M) = t;
        }
        // The save itself (record, append until on the disk, the rows) is within its goal of 5
        // flushed appends (bench_entry). On the window it also clears the mask, whose change
        // handlers look the empty call up, and lays out and paints the mask and both lists: a
        // few milliseconds whatever the log's size (the views' row positions, recomputed after
        // an inserted row, add about one at 1,000,000 rows).
        QFile::copy(folder + name, folder + "raw.log");
        const double flushed = FlushedAppend(folder + "raw.log", line, runs);
        QFile::remove(folder + "raw.log");
        const double save = w.Save(runs);
        if (n == 10000) save10k = save;
        bench::Report("one save: file, both lists, mask, painted", save, "flushed append of the line", flushed);
        if (n > 10000) bench::Report("  the same", save, "in 10,000 QSOs", save10k);
    }
    std::printf("\nleaving the call field at 1,000,000 QSOs, worst case %.2f ms, target < 5 ms: %s\n", worst1M,
                worst1M < 5 ? "ok" : "MISSED");
    bench::Report("leaving the call field, 1,000,000 QSOs", all1M, "10,000 QSOs", all10k, 3.0);
    return 0;
}
