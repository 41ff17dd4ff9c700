#pragma once
// The shell: open a file or address with its program, and the folder picker.
#include <QString>
#include <functional>

namespace platform {

// An item chosen in the folder picker; null when nothing was chosen.
struct ItemIdList {
    QString path;  // empty for an item that is no file-system folder
};
using PItemIDList = ItemIdList*;

// Asks the shell to open the target; nothing is reported when it cannot.
void ShellExecuteOpen(const QString& target);
// Shows the folder picker; null on cancel. Throws when the picker cannot be shown.
PItemIDList SHBrowseForFolder(const QString& title);
// The file-system path of an item; false (and empty) when it has none.
bool SHGetPathFromIDList(PItemIDList pidl, QString& path);
void ShellFree(PItemIDList pidl);

// Tests answer the picker and watch the open calls.
using BrowseHook = std::function<PItemIDList(const QString& title)>;
void SetBrowseHookForTesting(BrowseHook hook);
void SetShellOpenHookForTesting(std::function<void(const QString&)> hook);

}  // namespace platform
