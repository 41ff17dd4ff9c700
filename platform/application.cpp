#include "application.h"

#include "dialogs.h"
#include "exceptions.h"

#include <QMessageBox>

namespace platform {
namespace {
QString& Title() {
    static QString title;
    return title;
}
}  // namespace

QString ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

void ShowException(const QString& message) {
    if (HasDialogHook()) {
        // Tests see the default error box as an error of the application's title.
        MessageError(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::NoButton, QApplication::activeWindow());
    box.addButton("OK", QMessageBox::AcceptRole);
    box.exec();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
