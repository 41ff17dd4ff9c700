#include "LogGrid.h"

#include "NamedWidgets.h"

#include "platform/codec.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <array>

void SetUpGridView(QTableView& view) {
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWordWrap(false);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(18);
    view.horizontalHeader()->setDefaultSectionSize(64);
    view.horizontalHeader()->setMinimumSectionSize(1);
    view.horizontalHeader()->setHighlightSections(false);
    view.horizontalHeader()->setSectionsClickable(false);
    // Tab leaves a grid and Ctrl+Tab turns the page, as from any other control: a grid that
    // walked its cells on them wrapped round to its last column and hid "#".
    view.setTabKeyNavigation(false);
}

TLogGrid::TLogGrid(const QString& name, QWidget* parent) : QTableView(parent) {
    setObjectName(name);
    SetUpGridView(*this);
    widths_.fill(horizontalHeader()->defaultSectionSize());
    horizontalHeader()->viewport()->installEventFilter(this);
    SetEnabledColor(this, QPalette::Base, color_);
}

void TLogGrid::SetLogModel(TLogListModel* model) {
    if (model == model_) return;
    // A list not on screen takes its rows into its view when it first shows: Qt's row header
    // keeps an entry for every row, which a page never opened would pay for at start-up.
    const bool now = attached_ || isVisible();
    if (attached_) {
        // The widths stay as they are when the view changes its rows.
        for (int c = 0; c < kTdsFields; ++c) widths_[size_t(c)] = columnWidth(c);
        attached_ = false;
    }
    model_ = model;
    if (!model_) setModel(nullptr);  // an empty view, as before any rows
    else if (now) Attach();
}

void TLogGrid::Attach() {
    if (attached_ || !model_) return;
    attached_ = true;
    setModel(model_);
    for (int c = 0; c < kTdsFields; ++c) setColumnWidth(c, widths_[size_t(c)]);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) emit SelectCell(current.column() < 0 ? 0 : current.column(), current.row() + 1);
            });
    if (scroll_) {
        const PendingScroll s = *scroll_;
        scroll_.reset();
        if (s.row < model_->rowCount()) QTableView::scrollTo(model_->index(s.row, 0), s.hint);
    }
}

void TLogGrid::showEvent(QShowEvent* event) {
    Attach();
    QTableView::showEvent(event);
}

void TLogGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!attached_ && model_ && index.model() == model_) {
        scroll_ = PendingScroll{index.row(), hint};
        return;
    }
    QTableView::scrollTo(index, hint);
}

int TLogGrid::ColWidth(int col) const {
    if (col < 0 || col >= kTdsFields) return 0;
    return attached_ ? columnWidth(col) : widths_[size_t(col)];
}

void TLogGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= kTdsFields) return;
    if (attached_) {
        setColumnWidth(col, width);
        return;
    }
    // The heading's own rule: a width below 0 or beyond its largest is not taken.
    if (width >= 0 && width <= horizontalHeader()->maximumSectionSize()) widths_[size_t(col)] = width;
}

void TLogGrid::SetColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    SetEnabledColor(this, QPalette::Base, color);
}

int TLogGrid::RowCount() const { return 1 + (model_ ? model_->rowCount() : 1); }

QString TLogGrid::Cells(int col, int row) const {
    if (col < 0 || col >= kTdsFields) return QString();
    if (row == 0) return TLogListModel::Headings()[col];
    return model_ ? model_->Field(row, col + 1) : QString();
}

int TLogGrid::Row() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void TLogGrid::SetRow(int row) {
    if (!model_ || row < 1 || row > model_->rowCount()) return;
    Attach();
    const QModelIndex i = model_->index(row - 1, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

namespace {
// What QString::trimmed takes off a cell, as the bytes of the log's code page.
bool IsBlankByte(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D) || b == 0xA0; }
}  // namespace

void TLogGrid::FitColumnsToContent() {
    const QFontMetrics fm(font());
    // Summed advances of the 256 characters pick the few widest texts of each column cheaply;
    // only those are measured exactly, so fitting a long log stays quick.
    std::array<int, 256> adv{};
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString s = platform::FromAnsi(std::string_view(&c, 1));
        adv[size_t(b)] = fm.horizontalAdvance(s);
    }
    constexpr int kCandidates = 8;
    struct Candidate {
        int est;
        QString text;
        QByteArray bytes;  // the text in the log's code page
    };
    using Candidates = std::vector<Candidate>;  // widest first
    std::array<Candidates, kTdsFields> best;
    auto estimate = [&](std::string_view bytes) {
        int est = 0;
        for (char c : bytes) est += adv[size_t(uchar(c))];
        return est;
    };
    auto consider = [&](Candidates& b, const QString& text) {
        const QString t = text.trimmed();
        QByteArray bytes = platform::ToAnsi(t);
        const int est = estimate(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (int(b.size()) == kCandidates && est <= b.back().est) return;
        for (const auto& e : b) if (e.text == t) return;
        b.push_back({est, t, std::move(bytes)});
        std::sort(b.begin(), b.end(), [](const auto& x, const auto& y) { return x.est > y.est; });
        if (int(b.size()) > kCandidates) b.pop_back();
    };
    for (int col = 0; col < kTdsFields; ++col) consider(best[size_t(col)], TLogListModel::Headings()[col]);
    const int records = model_ ? model_->RecordCount() : 0;
    TLogFile::LineFields fields;
    for (int r = 1; r <= records; ++r) {
        // The line is split once; a cell whose estimate cannot enter its column's candidates
        // is never decoded. The code page maps every byte to one character and back, so the
        // estimate of the bytes is the estimate of the text the cell draws.
        TLogFile::SplitFields(model_->Line(r), fields);
        for (int col = 0; col < kTdsFields; ++col) {
            const std::string_view field = fields[size_t(col)];
            Candidates& b = best[size_t(col)];
            const bool plain = field.size() <= size_t(TLogListModel::kMaxCellChars) &&
                               (col + 1 != dsComments || field.find('#') == std::string_view::npos);
            if (plain) {
                size_t from = 0, to = field.size();
                while (from < to && IsBlankByte(uchar(field[from]))) ++from;
                while (to > from && IsBlankByte(uchar(field[to - 1]))) --to;
                const std::string_view text = field.substr(from, to - from);
                if (int(b.size()) == kCandidates && estimate(text) <= b.back().est) continue;
                if (std::any_of(b.begin(), b.end(), [&](const Candidate& e) {
                        return std::string_view(e.bytes.constData(), size_t(e.bytes.size())) == text;
                    }))
                    continue;  // a text it has already
            }
            consider(b, model_->Cell(r, col + 1));  // what the cell draws
        }
    }
    for (int col = 0; col < kTdsFields; ++col) {
        int width = 0;
        for (const auto& e : best[size_t(col)]) width = std::max(width, fm.horizontalAdvance(e.text));
        width += 10;
        if (width > 0) SetColWidth(col, width);
    }
}

bool TLogGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        emit MouseUp(me->button(), me->modifiers(), 0);
    }
    return QTableView::eventFilter(watched, event);
}

void TLogGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    emit MouseUp(event->button(), event->modifiers(), i.isValid() ? i.row() + 1 : -1);
}
