#include "vru.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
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
    QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                              : QFileInfo("/proc/self/exe").symLinkTarget();
    return WithDelimiter(exe.left(exe.lastIndexOf('/') + 1));
}

void SetAppPathForTesting(const QString& folder) {
    AppPathOverride() = folder.isEmpty() ? QString() : WithDelimiter(folder);
}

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
    if (!pidl) return false;
    QString path;
    platform::SHGetPathFromIDList(pidl, path);
    folder = path;
    FreePidl(pidl);
    return true;
}
