#pragma once
// The status bar's text: a template whose placeholders are replaced every few seconds.
#include "platform/sysutils.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the window knows when the timer fires. The window fills it from its lists and fields.
struct StatusBarContext {
    platform::TDateTime now = 0;     // local date and time
    quint32 tickCount = 0;           // milliseconds since the system started
    bool logOpen = false;            // without a log QSO_COUNT .. LIST_STATE stay as written
    int qsoCount = 0;                // QSOs of the log list (0 for an empty log)
    QString lastCall;                // call of the last QSO of the log list
    QString logFileName;             // full path of the open log
    bool refListShown = false;       // the list under the entry mask shows the reference list
    int refCount = 0;                // QSOs in the reference list (0 when nothing matched)
    std::array<QString, 4> refLogs;  // the path fields of the four reference logs
    std::optional<int> racVersion;   // the call-book library's version; unset: left as written
};

// The placeholders in the order in which they are replaced.
const QStringList& StatusBarPlaceholders();
// The lines of the help memo that lists them.
const QStringList& StatusBarHelpLines();

// Every occurrence of every placeholder replaced, without regard to case, in their order,
// each on the result of the replacements before it.
QString BuildStatusBarText(const QString& templ, const StatusBarContext& ctx);

// The timer runs exactly while the template is not empty.
inline bool StatusBarTimerEnabled(const QString& templ) { return !templ.isEmpty(); }

// The QSO rows of a grid that keeps one empty row below its heading when it holds nothing:
// rowCount - 1, or 0 when cell 0 of row 1 is empty.
int GridQsoCount(int rowCount, const QString& row1Cell0);

// A word double-clicked in the help memo, trimmed, inserted into the template at the caret.
struct TemplateInsert {
    QString text;
    int caret = 0;  // behind the inserted word
};
TemplateInsert InsertPlaceholder(const QString& templ, int caret, const QString& word);

// The system's tick count: milliseconds since it started, wrapping at 2^32.
quint32 SystemTickCount();
