/*
 * Shows the platform's message boxes and input box as modal Qt dialogs, parented to whichever
 * window is active. Each box first settles its caption, then asks the installed dialog hook, if
 * there is one, which answers in place of the dialog. The program's title, the dialog hook and the
 * beep hook live in function-local statics, so a setter changes every later call.
 */
#include "dialogs.h"

#include "bilingual.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

// Made on first use, so the title stays empty until SetApplicationTitle runs, and plain boxes
// shown before that have an empty caption.
QString& Title() {
    static QString title;
    return title;
}

DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

// Null when no window of the application is active; the box then has no parent.
QWidget* Parent() { return QApplication::activeWindow(); }

bool Show(MsgKind kind, const QString& text) {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case MsgKind::Error: caption = Tr("Fehler", "Error"); icon = QMessageBox::Critical; break;
    case MsgKind::Question: caption = Tr(u"Best\u00e4tigen", u"Confirm"); icon = QMessageBox::Question; break;
    case MsgKind::Information: caption = "Information"; icon = QMessageBox::Information; break;
    case MsgKind::Warning: caption = Tr("Warnung", "Warning"); icon = QMessageBox::Warning; break;
    case MsgKind::Plain: caption = ApplicationTitle(); break;
    }
    // The hook gets no value pointer here, and its return value is passed straight back, for every
    // kind, not only questions.
    if (Hook()) return Hook()({kind, caption, text, nullptr});
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, Parent());
    box.setTextFormat(Qt::PlainText);  // a message naming a file or a field shows it as it is
    if (kind == MsgKind::Question) {
        QPushButton* yes = box.addButton(Tr("&Ja", "&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(Tr("&Nein", "&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Escape clicks the no button, so only an explicit yes returns true; the other kinds
        // always return true.
        return box.clickedButton() == yes;
    }
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return true;
}

}  // namespace

QString ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

void MessageError(const QString& text) { Show(MsgKind::Error, text); }
bool MessageQuestion(const QString& text) { return Show(MsgKind::Question, text); }
void MessageInformation(const QString& text) { Show(MsgKind::Information, text); }
void MessageWarning(const QString& text) { Show(MsgKind::Warning, text); }
void ShowMessage(const QString& text) { Show(MsgKind::Plain, text); }

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    // The hook edits a copy, so value changes only when the hook returns true; a refusing hook
    // leaves it as it was.
    if (Hook()) {
        QString v = value;
        DialogRequest req{MsgKind::Plain, caption, prompt, &v};
        if (!Hook()(req)) return false;
        value = v;
        return true;
    }
    QDialog dlg(Parent());
    dlg.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(prompt, &dlg);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* edit = new QLineEdit(value, &dlg);
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dlg);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton(Tr("Abbrechen", "Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Cancel, Escape or closing the window rejects the dialog and leaves value untouched.
    if (dlg.exec() != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& def) {
    QString v = def;
    // On cancel the default comes back, not an empty string: InputBox("T", "P", "7") cancelled
    // gives "7".
    return InputQuery(caption, prompt, v) ? v : def;
}

void SetDialogHook(DialogHook hook) { Hook() = std::move(hook); }
bool HasDialogHook() { return bool(Hook()); }

void Beep() {
    // A set hook replaces the system beep entirely.
    if (BeepHook()) { BeepHook()(); return; }
    QApplication::beep();
}

void SetBeepHookForTesting(std::function<void()> hook) { BeepHook() = std::move(hook); }

}  // namespace platform
