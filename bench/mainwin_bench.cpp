// Start-up with a long last log, switching to it from the menu, and a search on the search page,
// at 100,000 and 1,000,000 QSOs, beside the log file's own sequential read measured in the same
// run; with the memory of both lists and what start-up and the search add at their peak.
#include "app/logic/search.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "app/main/SuchePage.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/timezone.h"
#include "support/appfolder.h"
#include "support/benchutil.h"
#include "support/loggen.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The baseline of start-up: the least a Qt table needs to show a log lazily. The file is
// mapped, its line starts found, and a cell's text cut out and decoded only when it is drawn.
class BareLogModel : public QAbstractTableModel {
public:
    explicit BareLogModel(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly)) std::abort();
        size_ = file_.size();
        data_ = reinterpret_cast<const char*>(file_.map(0, size_));
        if (!data_) std::abort();
        const char* p = data_;
        const char* end = data_ + size_;
        bool header = true;  // the log's first line is no record
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!header) starts_.push_back(qint64(p - data_));
            header = false;
            p = nl ? nl + 1 : end;
        }
        starts_.push_back(size_);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(starts_.size()) - 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kTdsFields; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        const size_t row = size_t(index.row());
        std::string_view line(data_ + starts_[row], size_t(starts_[row + 1] - starts_[row]));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        return platform::FromAnsi(TLogFile::FieldOfLine(line, index.column() + 1));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        if (orientation == Qt::Horizontal) return TLogListModel::Headings().value(section);
        return section + 1;
    }

private:
    QFile file_;
    const char* data_ = nullptr;
    qint64 size_ = 0;
    std::vector<qint64> starts_;  // where each record's line starts, then the file's end
};

void WriteIni(const QString& folder, const QString& last) {
    QFile f(folder + "Kivo.ini");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[Allgemein]\r\nLastLogFileName=" + last.toLatin1() + "\r\n");
}

void Run(const QString& folder, int qsos, int runs) {
    char what[96];
    const QString name = QString("log%1.log").arg(qsos);
    bench::GenerateLog(folder + name, qsos);
    const qint64 fileSize = QFileInfo(folder + name).size();
    const double fileMb = fileSize / (1024.0 * 1024.0);
    std::printf("log of %d QSOs, %.1f MB\n", qsos, fileSize / 1e6);

    const double readMs = bench::TimeMs([&] {
        if (bench::ReadAllRecords(folder + name) != qsos) std::abort();
    }, runs);

    WriteIni(folder, name);
    const double startPeak = bench::PeakGrowthMb([&] {
        TMainForm form;
        if (form.ListeStringGrid->RowCount() != qsos + 1) std::abort();
    });
    const double startMs = bench::TimeMs([&] {
        TMainForm form;
        if (form.ListeStringGrid->RowCount() != qsos + 1) std::abort();
    }, runs);

    // Start-up to a drawn list beside the bare table over the same file, timed alike: built,
    // shown and painted once; the clock stops when the list is drawn, before either goes.
    auto untilDrawn = [&](auto build) {
        return bench::BestMs([&] {
            const auto t0 = std::chrono::steady_clock::now();
            auto shown = build();
            QCoreApplication::processEvents();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }, runs);
    };
    const double bareMs = untilDrawn([&] {
        struct Bare {
            explicit Bare(const QString& path) : model(path) {
                view.setModel(&model);
                view.resize(1000, 700);
                view.show();
            }
            BareLogModel model;
            QTableView view;
        };
        auto bare = std::make_unique<Bare>(folder + name);
        if (bare->model.rowCount() != qsos) std::abort();
        return bare;
    });
    const double drawnMs = untilDrawn([&] {
        auto form = std::make_unique<TMainForm>();
        form->show();
        // The list on screen has taken every row into its view.
        if (form->Liste2StringGrid->verticalHeader()->count() != qsos) std::abort();
        return form;
    });

    qint64 memory = 0;
    WriteIni(folder, "small.log");
    TMainForm form;
    form.show();  // the views are on screen, as in the running program
    QCoreApplication::processEvents();
    QAction big(name);
    QAction back("small.log");
    const double switchMs = bench::TimeMs([&] {
        form.LogFileMenuClick(&back);
        form.LogFileMenuClick(&big);
        QCoreApplication::processEvents();  // the views lay out and paint their rows
        if (form.Liste2StringGrid->RowCount() != qsos + 1) std::abort();
        memory = form.LogRows->MemoryBytes();
    }, runs);
    const double refillMs = bench::TimeMs([&] { form.ListeNeuFuellen(); }, runs);
    const double refillPeak = bench::PeakGrowthMb([&] { form.ListeNeuFuellen(); });
    const double fitMs = bench::TimeMs([&] { form.ListeStringGrid->FitColumnsToContent(); }, 1);
    const double fitPeak = bench::PeakGrowthMb([&] { form.ListeStringGrid->FitColumnsToContent(); });

    // A search every QSO answers: the page holds as many hits as the log has QSOs.
    form.Logbook->QueryBuilder->SetQuery(SearchQuery::Of({Cond(sfCall, soNotEquals, "")}));
    size_t hits = 0;
    const double searchPeak = bench::PeakGrowthMb([&] {
        form.Logbook->QueryBuilder->Run();
        hits = size_t(form.SucheTS->HitCount());
    });
    const double searchMs = bench::TimeMs([&] { form.Logbook->QueryBuilder->Run(); }, runs);
    std::printf("search page: %zu hits\n", hits);

    auto line = [&](const char* op, double ms, double target) {
        std::snprintf(what, sizeof what, "%s, %d QSOs", op, qsos);
        bench::Report(what, ms, "sequential read (ReadNext)", readMs, target);
    };
    line("start-up with the log, both lists filled", startMs, 2);
    std::snprintf(what, sizeof what, "start-up to a drawn list, %s", qsos == 1000000 ? "1M" : qsos == 100000 ? "100k" : "");
    bench::Report(what, drawnMs, "bare Qt table, lazy cells", bareMs, 1.2);
    line("switching to the log from the menu", switchMs, 2);
    line("Listen neu laden (both lists)", refillMs, 2);
    line("search page: Call ist nicht empty (all hit)", searchMs, 3);
    const char* size = qsos == 1000000 ? "1M" : qsos == 100000 ? "100k" : "";
    std::snprintf(what, sizeof what, "refill of both log lists, %s", size);
    bench::ReportRow(what, refillMs, refillPeak, readMs, fileMb, 1000);
    std::snprintf(what, sizeof what, "fitting the 16 columns (Ctrl+click), %s", size);
    bench::ReportRow(what, fitMs, fitPeak, readMs, fileMb, 1000);
    std::snprintf(what, sizeof what, "search that every QSO answers, %s", size);
    bench::ReportRow(what, searchMs, searchPeak, readMs, fileMb, 1000);
    std::snprintf(what, sizeof what, "memory of both lists, %d QSOs", qsos);
    bench::ReportMemory(what, memory / (1024.0 * 1024.0), "log file size", fileMb, 3.0);
    std::snprintf(what, sizeof what, "start-up at its peak, %d QSOs", qsos);
    bench::ReportMemory(what, startPeak, "log file size", fileMb, 3.0);
    std::snprintf(what, sizeof what, "search page at its peak, %d QSOs", qsos);
    bench::ReportMemory(what, searchPeak, "log file size", fileMb, 3.0);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowBenchApp bench(argc, argv);
    TLogFile small(bench.folder + "small.log");
    small.CreateNew();
    Run(bench.folder, 100000, 3);
    Run(bench.folder, 1000000, 2);
    return 0;
}
