// The reference logs on the entry page: Ctrl+R and the yellow list under the mask.
#include "EingabePage.h"

#include "LogGrid.h"
#include "LogListModel.h"
#include "Logbook.h"
#include "SettingsKeys.h"
#include "app/logic/editpage.h"
#include "app/logic/entrymask.h"
#include "app/logic/reflogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

using namespace kivo;

namespace {

RefLogPaths RefLogPathsOf(const platform::TMemIniFile& ini) {
    RefLogPaths paths;
    for (int i = 0; i < kRefLogCount; ++i)
        paths[size_t(i)] = settings::ReadText(ini, "Referenz-Logs", QString("Log%1").arg(i + 1));
    return paths;
}

// Enter on the lower list acts as a double-click and is swallowed.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        onEnter_();
        return true;
    }

private:
    std::function<void()> onEnter_;
};

}  // namespace

void TEingabePage::BuildRefListeActions() {
    connect(Liste2StringGrid, &QAbstractItemView::doubleClicked, this, [this] { Liste2StringGridDblClick(); });
    connect(Liste2StringGrid, &TLogGrid::MouseUp, this, &TEingabePage::Liste2StringGridMouseUp);
    Liste2StringGrid->installEventFilter(new EnterFilter(this, [this] { Liste2StringGridDblClick(); }));
    connect(&book_, &TLogbook::OpenLogChanged, this, &TEingabePage::OpenLogChanged);
}

void TEingabePage::OpenLogChanged() { ShowLogRows(); }

void TEingabePage::ShowLogRows() {
    Liste2StringGrid->SetColor(Qt::white);
    Liste2StringGrid->SetLogModel(book_.LogRows);
    book_.Session.ClearRefTable();
    refShown_.clear();
}

bool TEingabePage::RefListShown() const { return Liste2StringGrid->Color() == kRefListColor; }

void TEingabePage::StandartfunktionReferenzLogs() {
    if (!book_.Ini) return;
    const QString openLog = book_.LogFile ? book_.LogFile->FileName() : QString();
    const std::optional<TDS> match = FindFirstByBaseCall(openLog, RefLogPathsOf(*book_.Ini), kivo::TrimCall(CallEdit->text()));
    if (!match) return;
    LocatorEdit->setText((*match)[dsLocator]);
    DokEdit->setText((*match)[dsDok]);
    NameEdit->setText((*match)[dsName]);
    QthEdit->setText((*match)[dsQth]);
    ShowFromStart({LocatorEdit, DokEdit, NameEdit, QthEdit});
}

void TEingabePage::BuildRefListe() {
    book_.Session.ClearRefTable();
    refShown_.clear();
    // The open log's rows are brought up to date first: its part is then made from them while
    // the reference logs are read.
    if (book_.LogFile && !book_.Session.RowsCurrent()) book_.Liste2NeuFuellen();
    if (!book_.LogFile) return;  // its file was gone: the log was closed
    Liste2StringGrid->SetLogModel(book_.Session.RefRows());
    book_.Session.BuildRefTable(book_.RefLogs, RefLogPathsOf(*book_.Ini));
    ChangeRefListe();
}

void TEingabePage::ChangeRefListe() {
    book_.Session.FilterRefTable(kivo::TrimCall(CallEdit->text()), DokEdit->text(), LocatorEdit->text(), refShown_);
    Liste2StringGrid->SetLogModel(book_.Session.RefRows());
}

void TEingabePage::RefListeCallChange() {
    const QString call = CallEdit->text();
    if (!RefListShown()) {
        // The settings pass fills the call before a log is open: the list waits for the operator.
        if (call.isEmpty() || !book_.FormReady || !book_.LogFile || !book_.Ini) return;
        if (!settings::ReadBool(*book_.Ini, "Referenz-Logs", "Luxusfunktion")) return;
        try {
            BuildRefListe();
        } catch (...) {
            // A log that cannot be read leaves the white list of the open log, not an empty one.
            ShowOpenLogInList();
            throw;
        }
        if (!book_.LogFile) return;
        Liste2StringGrid->SetColor(kRefListColor);
    } else if (call.isEmpty()) {
        ShowOpenLogInList();
    } else {
        ChangeRefListe();
    }
}

void TEingabePage::ShowOpenLogInList() {
    Liste2StringGrid->SetColor(Qt::white);
    // Before the refill: the yellow rows hold the table's bytes until they are cleared.
    book_.Session.ClearRefTable();
    refShown_.clear();
    // The rows of the open log are read again only when its file changed behind their back.
    if (book_.Session.RowsCurrent()) {
        Liste2StringGrid->SetLogModel(book_.LogRows);
        return;
    }
    book_.Liste2NeuFuellen();
}

void TEingabePage::Liste2StringGridDblClick() {
    const int row = Liste2StringGrid->Row();
    if (!RefListShown()) {
        book_.OpenQso(row, erEntryList);
        return;
    }
    // Taken before any is set: each change filters the list again.
    const QString call = Liste2StringGrid->Cells(5, row), dok = Liste2StringGrid->Cells(8, row),
                  name = Liste2StringGrid->Cells(9, row), qth = Liste2StringGrid->Cells(10, row),
                  locator = Liste2StringGrid->Cells(11, row);
    CallEdit->setText(call);
    DokEdit->setText(dok);
    NameEdit->setText(name);
    QthEdit->setText(qth);
    LocatorEdit->setText(locator);
    ShowFromStart({DokEdit, NameEdit, QthEdit, LocatorEdit});
    CallEdit->setFocus(Qt::OtherFocusReason);
}

void TEingabePage::Liste2StringGridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, int row) {
    if (!(modifiers & Qt::ControlModifier) || row < 1 || !RefListShown()) return;
    // A QSO of the open log opens by its position there, the "#" being only its label; a row of
    // a reference log, or one without "#" (which the edit page takes for no QSO), opens nothing.
    const int selected = Liste2StringGrid->Row();
    if (selected < 1 || selected > int(refShown_.size()) || Liste2StringGrid->Cells(0, selected).isEmpty()) return;
    const int n = book_.Session.RefTable().OpenLogPosition(refShown_[size_t(selected - 1)]);
    if (n >= 1) book_.OpenQso(n, erEntryList);
}
