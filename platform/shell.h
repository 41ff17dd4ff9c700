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

// Asks the desktop to open the target (a file or an address) with its program and returns at
// once. When no program opens it (the opener is missing or ends with an error), an error box
// says so, naming the target, in the program's language; the opener's end is waited for in the
// background, so the window never waits for it.
void ShellExecuteOpen(const QString& target);
// The text of that error box.
QString ShellOpenFailedText(const QString& target);
// Shows the folder picker; null on cancel. Throws when the picker cannot be shown.
PItemIDList SHBrowseForFolder(const QString& title);
// The file-system path of an item; false (and empty) when it has none.
bool SHGetPathFromIDList(PItemIDList pidl, QString& path);
void ShellFree(PItemIDList pidl);

// Tests answer the picker and watch the open calls.
using BrowseHook = std::function<PItemIDList(const QString& title)>;
void SetBrowseHookForTesting(BrowseHook hook);
void SetShellOpenHookForTesting(std::function<void(const QString&)> hook);
// Tests run another program in place of the desktop's opener ("xdg-open"; empty: that again).
void SetShellOpenerForTesting(const QString& program);

}  // namespace platform
