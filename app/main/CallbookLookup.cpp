// The call-book lookup of the entry mask (the link label and Ctrl+B).
#include "EingabePage.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "app/language/UiText.h"
#include "app/logic/callbooklookup.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

void TEingabePage::CallbookLabelClick() {
    // Without a call-book object the lookup stops with a message and leaves the mask untouched.
    if (!book_.CallBook) {
        platform::MessageError(UiText()[14]);
        return;
    }
    TCallInfo info;
    book_.CallBook->GetCallInfo(CallEdit->text(), info);
    if (info.ErrorCode != 0) {
        // The message shows the code and its text, e.g. "3: " followed by the text
        // CallBookErrorText picks for 3.
        platform::MessageError(QString::number(info.ErrorCode) + ": " + UiText()[kivo::CallBookErrorText(info.ErrorCode)]);
        return;
    }
    const kivo::TCallBookChoice take = book_.CallBookChoice();
    if (!info.Name.isEmpty()) {
        if (take.Name)
            NameEdit->setText(info.Name);
        else if (take.Vorname)
            NameEdit->setText(info.Name.contains(' ') ? info.Name.left(info.Name.indexOf(' ')) : QString());
        ShowFromStart({NameEdit});
    }
    QString comments = CommentsMemo->toPlainText();
    const std::pair<bool, const QString&> lines[] = {{take.Adresse, info.Address},   {take.Licence, info.LicenceClass},
                                                      {take.Comment, info.Comment},   {take.FaxNr, info.FaxNumber},
                                                      {take.EMail, info.EMail}};
    bool changed = false;
    for (const auto& [ticked, value] : lines)
        if (ticked && !value.isEmpty()) {
            comments = kivo::AppendLine(comments, value);
            changed = true;
        }
    // The memo is rewritten only when at least one ticked answer was not empty.
    if (changed) CommentsMemo->setPlainText(comments);
}

bool TEingabePage::LinkClicked(QLabel* label, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) linkDoubleClick_ = true;
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const bool second = std::exchange(linkDoubleClick_, false);
    // The release that ends a double click does not count as a click, so a double click starts one
    // lookup, not two.
    return !second && IsClick(label, event);
}
