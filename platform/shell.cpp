#include "shell.h"

#include "application.h"
#include "bilingual.h"
#include "dialogs.h"
#include "opendialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {
BrowseHook& Browse() { static BrowseHook h; return h; }
std::function<void(const QString&)>& OpenHook() { static std::function<void(const QString&)> h; return h; }
QString& Opener() { static QString program; return program; }

void ReportNotOpened(const QString& target) { MessageError(ShellOpenFailedText(target)); }

// Waits for the opener in the background: it returns once it has handed the target to a program,
// with a non-zero code when none took it. Polled, as it is no child of Qt's own process handling.
void WatchOpener(pid_t pid, const QString& target) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, target] {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0) {
            // Openers that wait for the program they start may run long: ask less often.
            if (timer->interval() < 1000) timer->setInterval(timer->interval() * 2);
            return;
        }
        timer->stop();
        timer->deleteLater();
        // Not ours to wait for (children reaped elsewhere): no news is taken as success.
        if (r < 0) return;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ReportNotOpened(target);
    });
    timer->start();
}
}  // namespace

QString ShellOpenFailedText(const QString& target) {
    return Tr(u"Kein Programm hat \"%1\" ge\u00f6ffnet.", u"No program opened \"%1\".").arg(target);
}

void ShellExecuteOpen(const QString& target) {
    if (OpenHook()) { OpenHook()(target); return; }
    QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    if (QFileInfo(target).isAbsolute()) url = QUrl::fromLocalFile(target);
    const QByteArray program = QFile::encodeName(Opener().isEmpty() ? QString("xdg-open") : Opener());
    const QByteArray arg = url.isLocalFile() ? QFile::encodeName(url.toLocalFile()) : url.toEncoded();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(arg.constData()), nullptr};

    // The opener and what it starts get a session of their own and no terminal input, so they
    // outlive the program and never read what the operator types into the terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.constData(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ReportNotOpened(target);
        return;
    }
    if (QCoreApplication::instance()) WatchOpener(pid, target);
}

PItemIDList SHBrowseForFolder(const QString& title) {
    if (Browse()) return Browse()(title);
    QFileDialog dialog(QApplication::activeWindow(), title);
    PrepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
    return new ItemIdList{dialog.selectedFiles().front()};
}

bool SHGetPathFromIDList(PItemIDList pidl, QString& path) {
    path = pidl ? pidl->path : QString();
    return !path.isEmpty();
}

void ShellFree(PItemIDList pidl) { delete pidl; }

void SetBrowseHookForTesting(BrowseHook hook) { Browse() = std::move(hook); }
void SetShellOpenHookForTesting(std::function<void(const QString&)> hook) { OpenHook() = std::move(hook); }
void SetShellOpenerForTesting(const QString& program) { Opener() = program; }

}  // namespace platform
