#include "LogSession.h"

#include "LogListModel.h"
#include "app/language/UiText.h"
#include "app/logic/dupcheck.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/memory.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <limits>

using namespace kivo;

TLogSession::TLogSession(TLogFile*& view, QObject* parent)
    : QObject(parent), view_(view), rows_(new TLogListModel(this)), refRows_(new TLogListModel(this)) {
    view_ = nullptr;
}

TLogSession::~TLogSession() = default;

// ---- opening and closing ------------------------------------------------------------------

void TLogSession::Open(std::unique_ptr<TLogFile> log) {
    file_ = std::move(log);
    view_ = file_.get();
    ClearRefTable();
    emit Closed();
}

void TLogSession::Keep(std::unique_ptr<TLogFile> log) {
    file_ = std::move(log);
    view_ = file_.get();
}

void TLogSession::OpenNew(std::unique_ptr<TLogFile> log) {
    Open(std::move(log));
    rows_->Clear();
    rowsStamp_ = {};
    SetNextNumber("1");
}

// ---- the rows and the file ----------------------------------------------------------------

bool TLogSession::RowsCurrent() const {
    return file_ && rowsStamp_.exists && platform::StampOf(file_->FileName()) == rowsStamp_;
}

void TLogSession::Followed(bool wasCurrent) {
    rowsStamp_ = wasCurrent && file_ ? platform::StampOf(file_->FileName()) : platform::FileStamp{};
}

void TLogSession::RowsRead(const platform::FileStamp& before) {
    // A file changed within the time tick before the read may change again keeping its stamp:
    // it does not count as matched.
    bool recent = true;
    const platform::FileStamp after = file_ ? platform::StampOf(file_->FileName(), &recent) : platform::FileStamp{};
    rowsStamp_ = after == before && !recent ? after : platform::FileStamp{};
}

void TLogSession::SetNextNumber(const QString& number) {
    next_ = number;
    emit NextNumberChanged(next_);
}

void TLogSession::Read() {
    if (!file_) {
        rows_->Clear();
        return;
    }
    const QString name = file_->FileName();
    // The stamp before the read: a file written while it is read does not count as matched.
    const platform::FileStamp before = platform::StampOf(name);
    rowsStamp_ = {};
    try {
        rows_->Refill(QFileInfo(name).size(), [&] {
            // Opened inside the refill: a log that cannot be read leaves empty lists, not stale rows.
            rows_->AddLogFile(name);
        });
    } catch (const ENoLogFile& e) {
        // Nothing may write to it: it is shown nowhere and no log stays open.
        rows_->Clear();
        Open(nullptr);
        throw ENoLogFile(e.FileName(), e.Why(), EnglishInUse());
    }
    RowsRead(before);
    // The number never lags the rows: whatever was appended behind them counts.
    SetNextNumber(QString::number(rows_->RecordCount() + 1));
}

void TLogSession::Reload() {
    ClearRefTable();
    emit Reloading();
    Read();
    if (file_) emit Reloaded();
}

void TLogSession::Follow() {
    if (file_ && !QFileInfo::exists(file_->FileName())) {
        // Renamed or deleted behind the program's back while the operator types: said once,
        // and closed as a chosen log that is missing; the mask keeps what was typed.
        const QString name = QFileInfo(file_->FileName()).fileName();
        rows_->Clear();
        Open(nullptr);
        platform::MessageError("\"" + name + UiText()[10]);
        return;
    }
    if (!RowsCurrent()) Read();
}

// ---- writes -------------------------------------------------------------------------------

void TLogSession::Append(const TDS& record, const QString& next) {
    if (!file_) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    const bool wasCurrent = RowsCurrent();
    file_->AppendRecord(record);
    // The yellow list first: it then holds its lines on its own, and the rows' bytes it shared
    // are not copied for the append below.
    if (refShown_) refRows_->AppendRecord(record);
    // The rows mirror the file: the record lands after the last one they hold. The reference
    // table lets go of the rows' bytes meanwhile and takes them back after: they are not copied
    // for the append, and the lines it names in them do not change.
    refTable_.SetOpenLogLines(QByteArray());
    try {
        rows_->AppendRecord(record);
    } catch (...) {
        refTable_.SetOpenLogLines(rows_->Pool());
        throw;
    }
    refTable_.SetOpenLogLines(rows_->Pool());
    Followed(wasCurrent);
    SetNextNumber(next);
    emit Appended(rows_->RecordCount());
}

bool TLogSession::AppendLogged(MaskValues values, unsigned dupMask) {
    if (!file_) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    const TLogDupRows rows(rows_);
    const bool duplicate = FindDuplicate(rows, {values.call, values.band, values.mode, values.date, dupMask}) != 0;
    values.number = next_;
    const SavePlan plan = PlanSave(values);
    Append(plan.record, plan.nextNumber);
    return duplicate;
}

int TLogSession::AppendAfterLast(TDS record) {
    if (!file_) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    // The number follows what the file holds now; a file that cannot be read writes nothing.
    if (!RowsCurrent()) Read();
    const int count = rows_->RecordCount();
    const int last = count > 0 ? platform::StrToIntDef(rows_->Record(count)[dsNr], count) : 0;
    // The next number past the range of a number is no number: nothing is written.
    const qint64 next = qint64(last) + 1;
    if (next > std::numeric_limits<int>::max())
        throw platform::EConvertError(QString("'%1' ist kein g\u00fcltiger Integerwert").arg(next));
    record[dsNr] = QString::number(next);
    file_->AppendRecord(record);
    Reload();
    return count + 1;
}

void TLogSession::Replace(int n, const TDS& record) {
    if (!file_) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    if (!file_->ReplaceRecord(record, n))
        throw platform::EInOutError(QString("Log-Datei \"%1\": QSO Nummer %2 nicht geschrieben").arg(file_->FileName()).arg(n));
    emit Replaced(n);
}

bool TLogSession::Rewrite(const std::function<bool(TLogFile&)>& step) {
    if (!file_) throw platform::EInOutError("Keine Log-Datei ge\u00f6ffnet");
    if (!step(*file_)) return false;
    Reload();
    return true;
}

// ---- the reference table ------------------------------------------------------------------

void TLogSession::ClearRefTable() {
    refTable_.Clear();
    refRows_->Clear();  // its rows share the table's bytes
    refLines_.clear();
    refShown_ = false;
}

std::shared_ptr<const TRefLogPart> TLogSession::OpenLogPart() {
    // The open log's entries are the rows, kept in step with the file. What was read of them
    // stays while only records were appended.
    const TLogListModel& rows = *rows_;
    auto& part = openPart_;
    if (!part || openPartGeneration_ != rows.Generation() || int(part->items.size()) > rows.RecordCount() ||
        part.use_count() > 1) {
        auto fresh = std::make_shared<TRefLogPart>();
        if (part && openPartGeneration_ == rows.Generation() && int(part->items.size()) <= rows.RecordCount())
            *fresh = *part;
        part = fresh;
        openPartGeneration_ = rows.Generation();
    }
    // Once for the whole log with room for the QSOs saved next; later ones grow it as a vector
    // grows, not one by one.
    if (part->items.empty()) {
        const size_t room = size_t(rows.RecordCount()) + size_t(rows.RecordCount()) / 16 + 256;
        part->items.reserve(room);
        part->bases.reserve(qsizetype(room * 8));
        part->heads.reserve(room);
        platform::AdviseLargePages(part->items.data(), part->items.capacity() * sizeof(TRefLogPart::Item));
        platform::AdviseLargePages(part->bases.data(), size_t(part->bases.capacity()));
        platform::AdviseLargePages(part->heads.data(), part->heads.capacity() * sizeof(quint32));
    }
    for (int n = int(part->items.size()) + 1; n <= rows.RecordCount(); ++n) part->AddOuterLine(rows.LineStart(n), rows.Line(n));
    return part;
}

void TLogSession::BuildRefTable(TRefLogCache& cache, const RefLogPaths& paths) {
    ClearRefTable();
    // The open log's part is made from the rows while the reference logs are read.
    const QString openLog = file_ ? file_->FileName() : QString();
    BuildRefTableWith(refTable_, cache, openLog, [this]() -> std::shared_ptr<const TRefLogPart> {
        return file_ ? OpenLogPart() : nullptr;
    }, rows_->Pool(), paths);
}

void TLogSession::FilterRefTable(const QString& call, const QString& dok, const QString& locator, std::vector<int>& shown) {
    refTable_.Filter(call, dok, locator, shown, &refLines_);
    // The rows share the table's bytes: a list of every entry costs no second copy of them.
    std::vector<QByteArray> blocks;
    for (int k = 0; k < refTable_.BlockCount(); ++k) blocks.push_back(refTable_.Block(k));
    refRows_->RefillShared(blocks, [&] {
        for (const TRefTable::ShownLine& l : refLines_) refRows_->AddSharedLine(l.block, l.start, l.size);
    }, refLines_.size());
    refShown_ = true;
}
