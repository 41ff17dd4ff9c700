#include "shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {
BrowseHook& Browse() { static BrowseHook h; return h; }
std::function<void(const QString&)>& OpenHook() { static std::function<void(const QString&)> h; return h; }
}  // namespace

void ShellExecuteOpen(const QString& target) {
    if (OpenHook()) { OpenHook()(target); return; }
    QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    if (QFileInfo(target).isAbsolute()) url = QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

PItemIDList SHBrowseForFolder(const QString& title) {
    if (Browse()) return Browse()(title);
    const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
    if (dir.isEmpty()) return nullptr;
    return new ItemIdList{dir};
}

bool SHGetPathFromIDList(PItemIDList pidl, QString& path) {
    path = pidl ? pidl->path : QString();
    return !path.isEmpty();
}

void ShellFree(PItemIDList pidl) { delete pidl; }

void SetBrowseHookForTesting(BrowseHook hook) { Browse() = std::move(hook); }
void SetShellOpenHookForTesting(std::function<void(const QString&)> hook) { OpenHook() = std::move(hook); }

}  // namespace platform
