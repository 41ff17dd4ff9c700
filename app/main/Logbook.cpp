#include "Logbook.h"

#include "app/windows/DxccInfo.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

#include <QTabWidget>

TLogbook::TLogbook(QObject* parent) : QObject(parent) {
    LogRows = Session.Rows();
    connect(&Session, &TLogSession::Closed, this, &TLogbook::OpenLogChanged);
}

void TLogbook::SaveSettings() {
    // The settings pass applies what the file holds and writes nothing; a file that could not be
    // read at start has no name and is never written over.
    if (!FormReady || !Ini || Ini->FileName().isEmpty()) return;
    try {
        Ini->UpdateFile();
        saveFailed_ = false;
    } catch (const platform::EInOutError& e) {
        // A read-only file or a full disk: said once, and the run goes on with what is in memory.
        if (saveFailed_) return;
        saveFailed_ = true;
        platform::MessageError(e.Message() + "\n\n" + SaveFailedText(platform::EnglishLoaded()));
    }
}

QString TLogbook::SaveFailedText(bool english) {
    return english ? QString("Kivo goes on with the settings in memory; no further failure to save them is reported "
                             "until a save succeeds again.")
                   : QString("Kivo arbeitet mit den Einstellungen im Speicher weiter; bis zum n\u00e4chsten gelungenen "
                             "Speichern wird kein weiterer Fehler gemeldet.");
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
