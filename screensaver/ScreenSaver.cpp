#include "ScreenSaver.h"

#include "QslConfig.h"
#include "app/windows/QslPresentation.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QLabel>

TSaverMode SaverModeFromArguments(const QStringList& parameters) {
    if (parameters.isEmpty()) return TSaverMode::Config;
    const QString first = parameters.front().toLower();
    if (first.startsWith("/c")) return TSaverMode::Config;
    if (first == "/s") return TSaverMode::SlideShow;
    return TSaverMode::None;
}

int RunSlideShow() {
    platform::SetApplicationTitle("QSL");
    TQslPresentationForm form;
    try {
        const TSaverSettings settings = ReadSaverSettings();
        form.FillLists(settings.EigenesCall, settings.QslPath);
        if (form.Files.isEmpty()) {
            platform::MessageError("Im angegebenen Verzeichnis (\"" + settings.QslPath +
                                   "\") befinden sich keine QSL-Karten. Bitte QSL neu konfigurieren!");
            return 0;
        }
    } catch (...) {
        platform::TApplication::HandleCurrentException();
        return 1;
    }
    form.ShowModal();
    return 0;
}

int ShowConfig() {
    // Decided here: the settings mode carries the program's name as its title too.
    platform::SetApplicationTitle("QSL");
    TConfigForm form;
    form.exec();
    return 0;
}

int RunSaverMode(const QStringList& parameters) {
    // QSL speaks German, and so do the toolkit's own texts in its windows (the folder dialog,
    // the context menus) and the dates of its file lists, as in the logbook.
    platform::SetToolkitLanguage("de");
    switch (SaverModeFromArguments(parameters)) {
    case TSaverMode::Config: return ShowConfig();
    case TSaverMode::SlideShow: return RunSlideShow();
    case TSaverMode::None: break;
    }
    return 0;
}

int RunQsl(int argc, char** argv) {
    platform::TApplication app(argc, argv);
    app.setApplicationName("QSL");
    return RunSaverMode(app.arguments().mid(1));
}
