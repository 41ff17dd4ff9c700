// The paper-log page on the real main window with a log of 100,000 and 1,000,000 QSOs: the
// commit of one QSO and the range setting (one column of 1,000 selected QSOs set to one value),
// each with its time and peak memory beside baselines of the same run. A commit appends one
// record and waits until it is on the disk, so its baseline is an append that waits too. The
// range setting is one pass that sets the values and repairs the log, then a refill of the
// lists: its baselines are those two steps on their own, and the setting as two passes that
// hold the whole log in memory (set and rewrite it, then repair it).
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "app/main/PlePage.h"
#include "logfile/LogFileAccess.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void WriteIni(const QString& folder, const QString& last) {
    QFile f(folder + "Kivo.ini");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(QByteArray("[Allgemein]\r\nUtcDiffAuto=0\r\nUtcDiff=0\r\nLastLogFileName=") + last.toLatin1() + "\r\n");
}

void Token(TPlePage& p, const QString& text) {
    p.pleEdit->setText(text);
    p.pleEditKeyPress();
}

// The range setting as two passes: the log read into memory, the values set, the whole log
// written through a copy; then the repair.
void TwoPassSetting(const QString& path, int field, int first, int last, const QString& text) {
    QByteArray out;
    TLogFile::LineReader in(path);
    const char* d;
    qsizetype n;
    in.Next(d, n);
    out.append(d, n).append("\r\n");
    for (int record = 1; in.Next(d, n); ++record) {
        if (record < first || record > last) {
            out.append(d, n).append("\r\n");
            continue;
        }
        TDS ds;
        TLogFile::SplitLine(d, n, ds);
        ds[field] = text;
        out.append(TLogFile::BuildLine(ds)).append("\r\n");
    }
    platform::WriteFileAtomic(path, out, TLogFile::ReplaceCopyName(path));
    TLogFile(path).Repair();
}

using bench::Figure;

// The median time of the runs (one: a step timed once) and the process's peak over them (each
// writes the log: in this process, not in a forked child).
template <class Fn>
Figure Measure(Fn&& fn, int runs) {
    Figure f;
    f.peakMb = bench::PeakHereMb([&] { f.ms = runs == 1 ? bench::OnceMs(fn) : bench::TimeMs(fn, runs); });
    return f;
}

void Print(const char* what, const Figure& f, const char* baseline, const Figure& b) {
    bench::Report(what, f.ms, baseline, b.ms);
    std::printf("%-44s %10.1f MB   %-30s %10.1f MB\n", "  peak memory of the process", f.peakMb, baseline, b.peakMb);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    const QString& folder = bench.folder;
    platform::SetDialogHook([](const platform::DialogRequest&) { return true; });  // "overwrite?": yes
    for (int n : {100000, 1000000}) {
        const QString name = QString("ple%1.log").arg(n);
        const QString path = folder + name;
        bench::GenerateLog(path, n);
        WriteIni(folder, name);
        TMainForm form;
        form.show();
        form.Logbook->ShowPage(TLogbook::pgPle);
        QCoreApplication::processEvents();
        TPlePage& p = *form.PleTS;
        const double fileMb = QFileInfo(path).size() / 1e6;
        std::printf("\nlog of %d QSOs (%.1f MB), on the paper-log page; main window resident %.1f MB\n", n, fileMb,
                    bench::RssMb());

        // The commit: a call typed, then Enter on the empty field.
        for (const char* t : {"1.2.05", "20m", "cw", "100W", "12:30"}) Token(p, t);
        const int runs = 20;
        auto commitOne = [&] {
            Token(p, "DL1ABC");
            Token(p, "");
            QCoreApplication::processEvents();  // the grid shows the new row
        };
        // The first commit after the lists were filled grows their pool, which the refill left
        // without spare room; the later ones find room.
        const Figure first = Measure(commitOne, 1);
        const Figure commit = Measure(commitOne, runs);
        const QByteArray line = TLogFile::BuildLine(form.LogRows->Record(form.LogRows->RecordCount())) + "\r\n";
        QFile::copy(path, folder + "raw.log");
        const Figure flushed = Measure([&] {
            const int fd = ::open(QFile::encodeName(folder + "raw.log").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(fd) != 0)
                std::abort();
            ::close(fd);
        }, runs);
        QFile::remove(folder + "raw.log");
        Print("first commit after the lists were filled", first, "flushed append of the line", flushed);
        Print("each further commit of one QSO", commit, "flushed append of the line", flushed);

        // The range setting: the band of 1,000 QSOs in the middle.
        const int r1 = n / 2, r2 = n / 2 + 999;
        auto select = [&] {
            const QModelIndex a = form.LogRows->index(r1 - 1, dsBand - 1), b = form.LogRows->index(r2 - 1, dsBand - 1);
            p.pleStringGrid->selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
            p.pleCheckRangeSet();
            if (!p.pleRangeSetBtn->isEnabled()) std::abort();
        };
        p.pleRangeSetEdit->setText("20M");
        // Each figure is the median of the runs, taken in turns: the machine's load changes
        // between runs of seconds; the peak is the highest.
        std::vector<Figure> runsOf[4];
        auto keep = [&](int i, const Figure& f) { runsOf[i].push_back(f); };
        for (int run = 0; run < bench::kMinRuns; ++run) {
            select();
            keep(0, Measure([&] {
                p.pleRangeSetBtnClick();
                QCoreApplication::processEvents();
            }, 1));
            if (form.LogRows->Field(r1, dsBand) != "20m") std::abort();
            keep(1, Measure([&] { TLogFile(path).Repair(); }, 1));
            keep(2, Measure([&] { form.ListeNeuFuellen(); QCoreApplication::processEvents(); }, 1));
            keep(3, Measure([&] { TwoPassSetting(path, dsBand, r1, r2, "40M"); }, 1));
        }
        auto median = [](const std::vector<Figure>& v) {
            std::vector<double> ms;
            Figure f;
            for (const Figure& r : v) {
                ms.push_back(r.ms);
                f.peakMb = std::max(f.peakMb, r.peakMb);
            }
            f.ms = bench::Median(ms);
            return f;
        };
        const Figure setting = median(runsOf[0]), repair = median(runsOf[1]), refill = median(runsOf[2]),
                     twoPass = median(runsOf[3]);
        Print("range setting, 1,000 QSOs", setting, "repair of the log alone", repair);
        Print("", setting, "Listen neu laden alone", refill);
        Print("", setting, "set in memory, rewrite, repair", twoPass);
        std::printf("%-44s %10.2f   %-30s\n", "  range setting / (repair + refill)", setting.ms / (repair.ms + refill.ms),
                    "(its two steps: 1.0 at best)");
        // The memory goal holds at a million QSOs: below, the program's own memory outweighs the log.
        std::printf("%-44s %10.2f   %-30s %s\n", "  peak memory / log file size", setting.peakMb / fileMb,
                    n == 1000000 ? "target <= 3.0" : "", n != 1000000 ? "" : setting.peakMb / fileMb <= 3 ? "ok" : "MISSED");
    }
    return 0;
}
