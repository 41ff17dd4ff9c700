#include "ScreenSaver.h"

#include "QslConfig.h"
#include "app/windows/QslPresentation.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "logfile/ProgramFolder.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <memory>
#include <optional>

TSaverMode SaverModeFromArguments(const QStringList& parameters) {
    if (parameters.isEmpty()) return TSaverMode::Config;
    const QString first = parameters.front().toLower();
    if (first.startsWith("/c")) return TSaverMode::Config;
    if (first == "/s") return TSaverMode::SlideShow;
    return TSaverMode::None;
}

TSaverWindow SaverWindowFromArguments(const QStringList& parameters, const QString& xscreensaverWindow) {
    TSaverWindow target;
    const auto parse = [&target](const QString& text) {
        bool ok = false;
        const unsigned long id = text.trimmed().toULong(&ok, 0);  // 0x... as hex, as XScreenSaver writes it
        target.Embedded = true;
        target.Valid = ok && id != 0;
        target.Window = target.Valid ? id : 0;
        if (!target.Valid) target.Error = QString("\"%1\" ist keine Fenster-ID").arg(text);
    };
    const QString first = parameters.isEmpty() ? QString() : parameters.front().toLower();
    if (first == "-window-id") {
        parse(parameters.size() > 1 ? parameters[1] : QString());
    } else if (first == "-root") {
        if (!xscreensaverWindow.isEmpty()) parse(xscreensaverWindow);
        else target.Embedded = true;
    } else if (parameters.isEmpty() && !xscreensaverWindow.isEmpty()) {
        parse(xscreensaverWindow);
    }
    return target;
}

namespace {

// The size of an X window, or nothing when it is gone.
std::optional<QSize> XWindowSize(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!reply) return std::nullopt;
    return QSize(reply->width, reply->height);
}

}  // namespace

int RunEmbeddedSlideShow(unsigned long window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        std::fprintf(stderr, "QSL: a window of the screen saver needs an X display\n");
        return 1;
    }
    xcb_connection_t* connection = x11->connection();
    if (window == 0) window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::optional<QSize> size = XWindowSize(connection, window);
    if (!size) {
        std::fprintf(stderr, "QSL: there is no window 0x%lx\n", window);
        return 1;
    }
    platform::SetApplicationTitle("QSL");
    TQslPresentationForm form;
    try {
        const TSaverSettings settings = ReadSaverSettings();
        form.FillLists(settings.EigenesCall, settings.QslPath);
    } catch (...) {
        platform::TApplication::HandleCurrentException();
        return 1;
    }
    // A child of the given window, filling it; the show is laid out for the window, not the screen.
    form.Embedded = true;
    form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form.winId();
    form.windowHandle()->setParent(QWindow::fromWinId(window));
    form.setGeometry(QRect(QPoint(0, 0), *size));
    form.show();
    QObject::connect(&form, &QDialog::finished, qApp, &QCoreApplication::quit);
    // XScreenSaver takes its window away when the saver ends: the show goes with it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        const std::optional<QSize> now = XWindowSize(connection, window);
        if (!now) QCoreApplication::exit(0);  // not quit(): that would first close windows that are gone
        else if (*now != form.size()) form.setGeometry(QRect(QPoint(0, 0), *now));
    });
    watch.start(250);
    return qApp->exec();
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
    if (!PrepareProgramFolderAtStart()) return 1;
    const QStringList parameters = app.arguments().mid(1);
    const TSaverWindow target = SaverWindowFromArguments(parameters, qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (target.Embedded) {
        if (!target.Valid) {
            std::fprintf(stderr, "QSL: %s\n", qPrintable(target.Error));
            return 1;
        }
        return RunEmbeddedSlideShow(target.Window);
    }
    return RunSaverMode(parameters);
}
