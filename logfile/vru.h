#pragma once
// Small helpers both programs share: the program folder, the shell, the folder picker.
#include "platform/shell.h"

#include <QString>

// The folder of the running program, always ending with "/".
QString GetAppPath();
// Test-only: points GetAppPath at another folder (empty: the real one again).
void SetAppPathForTesting(const QString& folder);
// How often SetAppPathForTesting was called: a cache of the folder's files tells a new folder
// without reading the path.
unsigned long long AppPathChanges();

// Asks the shell to open a file or address with its program; reports nothing.
void ShellOpen(const QString& target);
// Releases an item list of the folder picker and sets the pointer to null.
void FreePidl(platform::PItemIDList& pidl);
// The folder picker: true with the chosen folder (without trailing "/", empty for an item
// that is no file-system folder), false with folder unchanged on cancel or error.
bool BrowseForFolder(const QString& title, QString& folder);
