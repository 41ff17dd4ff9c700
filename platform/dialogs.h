#pragma once
// Message boxes of the three kinds with the platform's titles and buttons, the plain message,
// and the input box; their titles and buttons in the loaded language (German unless English is
// loaded). Tests replace the modal dialogs by a hook that answers them.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The program's name: the caption of the plain box and of the default error box.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

enum class MsgKind { Error, Question, Information, Plain, Warning };

// "Fehler" with OK; "Bestätigen" with "&Ja" and "&Nein"; "Information" with OK (in English
// "Error", "Confirm" with "&Yes" and "&No"). The input box has "OK" and "Abbrechen" ("Cancel").
void MessageError(const QString& text);
bool MessageQuestion(const QString& text);  // true for "&Ja"
void MessageInformation(const QString& text);
void MessageWarning(const QString& text);
// A plain box titled with the application's title, OK only.
void ShowMessage(const QString& text);

// The input box: false when cancelled, value unchanged then.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
QString InputBox(const QString& caption, const QString& prompt, const QString& def);

// A hook sees every box before it would show: kind, text, and for input boxes the value.
// It returns the answer: for questions true = "&Ja"; for input boxes true = OK.
struct DialogRequest {
    MsgKind kind;
    QString caption;
    QString text;
    QString* value = nullptr;  // input boxes only
};
using DialogHook = std::function<bool(const DialogRequest&)>;
void SetDialogHook(DialogHook hook);  // empty hook: real dialogs
bool HasDialogHook();

// The standard sound of a refused key, as the platform's MessageBeep.
void Beep();
void SetBeepHookForTesting(std::function<void()> hook);

}  // namespace platform
