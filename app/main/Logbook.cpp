#include "Logbook.h"

#include "app/windows/DxccInfo.h"

#include <QTabWidget>

TLogbook::TLogbook(QObject* parent) : QObject(parent) {}

bool TLogbook::LogRowsCurrent() const {
    return LogFile && LogRowsStamp.exists && platform::StampOf(LogFile->FileName()) == LogRowsStamp;
}

void TLogbook::LogRowsFollowed(bool wasCurrent) {
    LogRowsStamp = wasCurrent && LogFile ? platform::StampOf(LogFile->FileName()) : platform::FileStamp{};
}

void TLogbook::LogRowsRead(const platform::FileStamp& before) {
    bool recent = true;
    const platform::FileStamp after = LogFile ? platform::StampOf(LogFile->FileName(), &recent) : platform::FileStamp{};
    LogRowsStamp = after == before && !recent ? after : platform::FileStamp{};
}

void TLogbook::SaveSettings() {
    if (Ini) Ini->UpdateFile();
}

void TLogbook::DxccInfo(const QString& call) {
    const platform::TMemIniFile none{QString()};
    ShowDxccInfo(call, Ini ? *Ini : none, UtcOffsetDays);
}

void TLogbook::RegisterPage(TPage page, QWidget* widget) { pages_[size_t(page)] = widget; }

bool TLogbook::IsShown(TPage page) const {
    return MainPageControl && Page(page) && MainPageControl->currentWidget() == Page(page);
}

void TLogbook::ShowPage(TPage page) {
    if (!MainPageControl || !Page(page)) return;
    MainPageControl->setCurrentWidget(Page(page));
    SetHistory();
}
