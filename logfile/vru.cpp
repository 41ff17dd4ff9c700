/*
 * Gives the program folder, resolved once per run by the same rules as the seeding, with a test
 * override and a change counter, plus thin wrappers over the platform shell and folder picker.
 */
#include "vru.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace {
// Built on first use, so it exists before any static initialiser can call GetAppPath.
QString& AppPathOverride() {
    static QString path;
    return path;
}

QString WithDelimiter(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}
}  // namespace

QString GetAppPath() {
    if (!AppPathOverride().isEmpty()) return AppPathOverride();
    // The layout of a run does not change: looked at once.
    static const QString path = [] {
        // Without an application object yet, the executable's path is read from the target of
        // /proc/self/exe.
        QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                  : QFileInfo("/proc/self/exe").symLinkTarget();
        return ProgramFoldersFor(exe.left(exe.lastIndexOf('/') + 1), qEnvironmentVariable("XDG_DATA_HOME"),
                                 QDir::homePath())
            .Program;
    }();
    return path;
}

namespace {
std::atomic<unsigned long long> gAppPathChanges{0};
}

void SetAppPathForTesting(const QString& folder) {
    AppPathOverride() = folder.isEmpty() ? QString() : WithDelimiter(folder);
    // Release pairs with the acquire in AppPathChanges, so a reader that sees the new count also
    // sees the override written before it.
    gAppPathChanges.fetch_add(1, std::memory_order_release);
}

unsigned long long AppPathChanges() { return gAppPathChanges.load(std::memory_order_acquire); }

void ShellOpen(const QString& target) { platform::ShellExecuteOpen(target); }

void FreePidl(platform::PItemIDList& pidl) {
    platform::ShellFree(pidl);
    pidl = nullptr;
}

bool BrowseForFolder(const QString& title, QString& folder) {
    platform::PItemIDList pidl = nullptr;
    try {
        pidl = platform::SHBrowseForFolder(title);
    } catch (...) {
        return false;
    }
    // Null means the picker was cancelled.
    if (!pidl) return false;
    QString path;
    platform::SHGetPathFromIDList(pidl, path);
    folder = path;
    FreePidl(pidl);
    return true;
}
