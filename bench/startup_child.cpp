// One start-up, as a process of its own that bench_mainwin spawns and times: "kivo FOLDER ROWS"
// starts Kivo as its main() does over the program folder FOLDER, "bare LOG ROWS" starts a bare
// Qt table over LOG. Each writes "drawn" to its output once its list is painted with ROWS rows
// in its view and every thread started for that list is done, and ends at once (the user's wait
// is over; the teardown is not part of it).
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "logfile/vru.h"
#include "platform/codec.h"
#include "platform/dialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The least a Qt table needs to show a log lazily: the file mapped, its line starts found, and a
// cell's text cut out and decoded only when it is drawn.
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

// Sees the list's viewport painted while the list holds all its rows in its view.
class PaintWatch : public QObject {
public:
    PaintWatch(QTableView* view, int rows) : view_(view), rows_(rows) { view->viewport()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && view_->verticalHeader()->count() == rows_) painted = true;
        return false;
    }
    // Runs the events until the paint seen has been delivered.
    void Wait() {
        while (!painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    bool painted = false;

private:
    QTableView* view_;
    int rows_;
};

[[noreturn]] void Drawn() {
    std::fputs("drawn\n", stdout);
    std::fflush(stdout);
    ::_exit(0);
}

int RunKivoUntilDrawn(int argc, char** argv, const QString& folder, int rows) {
    SetAppPathForTesting(folder);  // the prepared folder stands for the program's own
    // The program's own run, up to its message loop; the list has not been painted yet.
    return RunKivo(argc, argv, [rows](TMainForm& main) {
        PaintWatch watch(main.Liste2StringGrid, rows);
        watch.Wait();
        main.LogRows->CallIndex();  // waits for the call index's thread
        Drawn();
    });
}

int RunBareUntilDrawn(int argc, char** argv, const QString& log, int rows) {
    QApplication app(argc, argv);
    BareLogModel model(log);
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 700);
    PaintWatch watch(&view, rows);
    view.show();
    watch.Wait();
    Drawn();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s kivo FOLDER ROWS | bare LOG ROWS\n", argv[0]);
        return 2;
    }
    ::alarm(300);  // a start-up that never draws ends the run instead of hanging it
    const std::string mode = argv[1];
    const QString where = QString::fromLocal8Bit(argv[2]);
    const int rows = std::atoi(argv[3]);
    int qtArgc = 1;
    if (mode == "kivo") return RunKivoUntilDrawn(qtArgc, argv, where, rows);
    if (mode == "bare") return RunBareUntilDrawn(qtArgc, argv, where, rows);
    return 2;
}
