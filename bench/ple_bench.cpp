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

// The median time of the runs, and the process's peak over one more run.
template <class Fn>
Figure Measure(Fn&& fn, int runs = bench::kMinRuns) {
    Figure f;
    f.peakMb = bench::PeakMb(fn);
    f.ms = bench::TimeMs(fn, runs);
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
        const Figure first = Measure(commitOne);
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
        // Each figure is the better of two runs, taken in turns: the machine's load changes
        // between runs of seconds.
        Figure setting{1e300, 0}, repair{1e300, 0}, refill{1e300, 0}, twoPass{1e300, 0};
        auto keep = [](Figure& best, const Figure& f) {
            best.ms = std::min(best.ms, f.ms);
            best.peakMb = std::max(best.peakMb, f.peakMb);
        };
        for (int run = 0; run < 2; ++run) {
            select();
            keep(setting, Measure([&] {
                p.pleRangeSetBtnClick();
                QCoreApplication::processEvents();
            }));
            if (form.LogRows->Field(r1, dsBand) != "20m") std::abort();
            keep(repair, Measure([&] { TLogFile(path).Repair(); }));
            keep(refill, Measure([&] { form.ListeNeuFuellen(); QCoreApplication::processEvents(); }));
            keep(twoPass, Measure([&] { TwoPassSetting(path, dsBand, r1, r2, "40M"); }));
        }
        Print("range setting, 1,000 QSOs", setting, "repair of the log alone", repair);
        Print("", setting, "Listen neu laden alone", refill);
        Print("", setting, "set in memory, rewrite, repair", twoPass);
        std::printf("%-44s %10.2f   %-30s\n", "  range setting / (repair + refill)", setting.ms / (repair.ms + refill.ms),
                    "(its two steps: 1.0 at best)");
        std::printf("%-44s %10.2f   %-30s %s\n", "  peak memory / log file size", setting.peakMb / fileMb, "target <= 3.0",
                    setting.peakMb / fileMb <= 3 ? "ok" : "MISSED");
    }
    return 0;
}
