#include "application.h"

#include "dialogs.h"
#include "exceptions.h"

#include <QFont>
#include <QScreen>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <algorithm>

namespace platform {

void ShowException(const QString& message) {
    if (HasDialogHook()) {
        // Tests see the default error box as an error of the application's title.
        MessageError(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // a message naming a file or a field shows it as it is
    box.addButton("OK", QMessageBox::AcceptRole);
    box.exec();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The windows are laid out for an 8-point sans-serif font; the faces they name map to
    // installed ones of the same metrics.
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont font("Liberation Sans", 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
}

int WindowPlaceFromSettings(int value) { return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
int WindowSizeFromSettings(int value) { return std::clamp(value, 0, QWIDGETSIZE_MAX); }

QSize WindowSizeOnScreen(const QSize& size, const QPoint& place) {
    QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return size;
    return size.boundedTo(screen->availableGeometry().size());
}

namespace {
// What the window manager puts round a window: nothing before it is first shown.
QMargins FrameOf(const QWidget* w) {
    if (!w || !w->isVisible()) return {};
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}
}  // namespace

void KeepInsideScreen(QWidget* window, const QWidget* near) {
    QScreen* screen = near && near->isVisible() ? near->screen() : window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QMargins frame = FrameOf(window);
    if (frame.isNull()) frame = FrameOf(near);
    // A top-level window's place is that of its frame.
    const QSize outer = window->size().grownBy(frame);
    const int x = std::max(area.left(), std::min(window->x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(window->y(), area.bottom() + 1 - outer.height()));
    if (x != window->x() || y != window->y()) window->move(x, y);
}

void PlaceBeside(QWidget* window, const QWidget* near) {
    if (!window->testAttribute(Qt::WA_Moved) && near && near->isVisible()) {
        const QSize outer = window->size().grownBy(FrameOf(near));
        const QPoint middle = near->frameGeometry().center();
        window->move(middle.x() - outer.width() / 2, middle.y() - outer.height() / 2);
    }
    KeepInsideScreen(window, near);
}

void PlaceNextTo(QWidget* window, const QWidget* near) {
    if (near && near->isVisible()) {
        QScreen* screen = near->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const QRect beside = near->frameGeometry();
        QMargins frame = FrameOf(window);
        if (frame.isNull()) frame = FrameOf(near);
        const QSize outer = window->size().grownBy(frame);
        const int top = std::max(area.top(), std::min(beside.top(), area.bottom() + 1 - outer.height()));
        // A top-level window's place is that of its frame.
        if (beside.right() + outer.width() <= area.right()) window->move(beside.right() + 1, top);
        else if (beside.left() - outer.width() >= area.left()) window->move(beside.left() - outer.width(), top);
    }
    KeepInsideScreen(window, near);
}

namespace {
QString& ToolkitCode() {
    static QString code = QStringLiteral("de");
    return code;
}
}  // namespace

QString ToolkitLanguage() { return ToolkitCode(); }

void SetToolkitLanguage(const QString& code) {
    ToolkitCode() = code;
    // What the toolkit draws itself (month and day names of date editors, dates in the file
    // dialogs) follows the program's language; the program's own conversions keep their
    // fixed regional formats and never read this locale.
    QLocale::setDefault(code == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                     : QLocale(QLocale::English, QLocale::UnitedStates));
    // Windows made before take it as after a change of the system's locale.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);

    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    auto* t = new QTranslator;
    if (t->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        translator = t;
    } else {
        delete t;
    }
}

void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const Exception& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

}  // namespace platform
