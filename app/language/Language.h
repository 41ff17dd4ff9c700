#pragma once
// Applying a language file to the live windows, the language menu and the first load at start.
#include "LanguageTable.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace platform { class TMemIniFile; }

// Reads the language file named by the settings (section Language, key Language, default
// "deutsch.lng", relative to the program folder) and applies all of its lines. A file that
// cannot be opened or read is an EInOutError and changes no text.
void ApplyLanguage(const platform::TMemIniFile& ini);

namespace language {

// The log converter keeps its own text table; the loader writes into it through this sink
// (empty sink: those lines are skipped). Index 26 of that table has no line in the file.
using ConverterTextSink = std::function<void(int index, const QString& text)>;
void SetConverterTextSink(ConverterTextSink sink);

// The file name the settings choose, and its full path in the program folder.
QString LanguageFileName(const platform::TMemIniFile& ini);
QString LanguageFilePath(const platform::TMemIniFile& ini);

// Applies kLineCount lines, in order, to the windows that exist now (top-level widgets found
// by objectName) and to the text tables. Lines whose window or control does not exist, or
// whose control cannot take that kind of text, are skipped.
void ApplyLanguageLines(const QStringList& lines);

// The window of that objectName among the top-level widgets, or null.
QWidget* FindWindow(const char* name);
// The object a window line writes into: the window itself for a window caption, else the
// child of that name when it is of a kind that can take the line's text; null otherwise.
QObject* ResolveLine(QWidget* window, const LanguageLine& line);
// Sets the text of one window line; false when it does not resolve.
bool ApplyLine(QWidget* window, const LanguageLine& line, const QString& text);

// The language menu of the main window: a top-level menu whose caption names the language
// in use, with two radio items. Its captions are fixed and take no line of the file.
struct LanguageMenuItems {
    QMenu* LanguageMenu = nullptr;
    QAction* EnglishMenu = nullptr;
    QAction* DeutschMenu = nullptr;
};
// Builds the menu as the main window carries it before the settings are read: caption
// "Deutsch", DeutschMenu checked. The menu is owned by parent; no click is connected.
LanguageMenuItems CreateLanguageMenu(QWidget* parent);
// While the settings are read at start: "deutsch.lng" and "english.lng" check their item and
// set the caption; any other file leaves the menu as it is.
void ShowLanguageInMenu(const platform::TMemIniFile& ini, const LanguageMenuItems& menu);
// The first steps of a click on either item (the check mark has already moved): caption and
// setting follow the checked item. The caller then reloads the language.
void TakeLanguageFromMenu(const LanguageMenuItems& menu, platform::TMemIniFile& ini);

// The first load at start, outside any handler: runs load; when it fails, shows the
// platform's error and returns the exit code the program ends with (0: it succeeded).
int RunFirstLanguageLoad(const std::function<void()>& load);

}  // namespace language
