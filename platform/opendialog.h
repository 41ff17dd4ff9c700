#pragma once
// The open-file dialog with the platform's notation: a filter "Text|*.txt|All|*.*", a default
// extension without its dot, a start folder. Tests answer it through a hook.
#include <QString>
#include <functional>

class QFileDialog;

namespace platform {

struct TOpenDialog {
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    bool FileMustExist = false;
    bool HideReadOnly = false;
    bool Preview = false;  // the open-picture dialog: a JPEG preview beside the list
    QString FileName;  // the chosen full path after Execute

    // Shows the dialog; true with FileName set on OK, false on cancel.
    bool Execute();
};

// The save-file dialog: it asks before it overwrites an existing file and can be resized. A name
// typed without extension gets DefaultExt.
struct TSaveDialog {
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;  // proposed before Execute, the chosen full path after it
    // Shows the dialog; true with FileName set on OK, false on cancel.
    bool Execute();
};

// Every file dialog of the programs is the toolkit's own, so its texts and the dates of its file
// list follow the program's language (platform::SetToolkitLanguage), not the system's.
void PrepareFileDialog(QFileDialog& dialog);

// Converts "Desc (*.a)|*.a|Desc2|*.b;*.c" into Qt's "Desc (*.a);;Desc2 (*.b *.c)".
QString QtFilter(const QString& filter);

// The hook sees the dialog as it would show and answers: true with d.FileName set = OK.
using OpenDialogHook = std::function<bool(TOpenDialog& d)>;
void SetOpenDialogHookForTesting(OpenDialogHook hook);
using SaveDialogHook = std::function<bool(TSaveDialog& d)>;
void SetSaveDialogHookForTesting(SaveDialogHook hook);

}  // namespace platform
