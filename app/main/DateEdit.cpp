#include "DateEdit.h"

#include "QtDates.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// What the operator types as a date: digits and the date separator.
bool IsDateText(const QString& text) {
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.') return false;
    return true;
}

// The date the text names; a text that names none, or a date the picker cannot hold, is the
// platform's conversion error.
QDate ReadDate(const QString& text, const QDateTimeEdit* picker) {
    platform::TDateTime moment = 0;
    QDate d;
    if (platform::TryStrToDate(text, moment)) d = ToQDate(moment);
    if (!d.isValid() || d < picker->minimumDate() || d > picker->maximumDate())
        throw platform::EConvertError(RefusedDateText(text));
    return d;
}

// The focus goes to another window (a message box, a menu) and comes back: no leaving.
bool WindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

QString RefusedDateText(const QString& text) {
    return platform::Tr(u"'%1' ist kein g\u00fcltiges Datum", u"'%1' is not a valid date").arg(text);
}

template <class Base>
TTypedDateEdit<Base>::TTypedDateEdit(QWidget* parent) : Base(parent) {}

template <class Base>
bool TTypedDateEdit<Base>::HoldsTypedText() const {
    const QString text = this->text();
    return IsDateText(text) && text != this->textFromDateTime(this->dateTime());
}

template <class Base>
void TTypedDateEdit<Base>::Typing(bool on) {
    // The spin box reads its line edit's changes and cursor moves as section edits and puts
    // its own date back; typed text is the operator's until it is read.
    this->lineEdit()->blockSignals(on);
}

template <class Base>
QDate TTypedDateEdit<Base>::ReadTypedText() {
    QDate d;
    try {
        d = ReadDate(this->text(), this);
    } catch (const platform::EConvertError&) {
        refused_ = true;
        this->lineEdit()->selectAll();  // what is typed next replaces it
        throw;
    }
    Typing(false);
    this->setDate(d);
    return d;
}

template <class Base>
QValidator::State TTypedDateEdit<Base>::validate(QString& input, int& pos) const {
    // Typed digits and dots stay as they are until they are read.
    if (IsDateText(input) && input != this->textFromDateTime(this->dateTime())) return QValidator::Intermediate;
    return Base::validate(input, pos);
}

template <class Base>
void TTypedDateEdit<Base>::fixup(QString& input) const {
    if (IsDateText(input) && input != this->textFromDateTime(this->dateTime())) return;  // never corrected
    Base::fixup(input);
}

template <class Base>
void TTypedDateEdit<Base>::keyPressEvent(QKeyEvent* event) {
    const bool typed = HoldsTypedText();
    if (!typed) Typing(false);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString t = event->text();
    const int key = event->key();
    if (plain && t.size() == 1 && IsDateText(t) && !typed) {
        // The first digit or dot starts the date afresh, as text.
        Typing(true);
        this->lineEdit()->selectAll();
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (typed) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ReadTypedText();  // a date that does not exist ends the key here
            break;
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Tab: case Qt::Key_Backtab:
            break;
        default:
            QAbstractSpinBox::keyPressEvent(event);  // plain text editing, no sections
            return;
        }
    }
    Base::keyPressEvent(event);
}

template <class Base>
void TTypedDateEdit<Base>::mousePressEvent(QMouseEvent* event) {
    if (!HoldsTypedText()) Typing(false);
    Base::mousePressEvent(event);
}

template <class Base>
void TTypedDateEdit<Base>::focusInEvent(QFocusEvent* event) {
    // The toolkit shows the picker's own date on entering; a typed text waiting for its
    // correction stays, selected, so the corrected date replaces it.
    const bool typed = HoldsTypedText();
    if (!typed) Typing(false);
    const QString text = this->text();
    Base::focusInEvent(event);
    if (typed) {
        if (this->text() != text) this->lineEdit()->setText(text);
        this->lineEdit()->selectAll();
    }
}

template <class Base>
void TTypedDateEdit<Base>::focusOutEvent(QFocusEvent* event) {
    if (!HoldsTypedText()) {
        Typing(false);
        Base::focusOutEvent(event);
        return;
    }
    const QString typed = this->text();
    QString refusal;
    if (!WindowSwitch(event->reason())) {
        try {
            ReadTypedText();
            Base::focusOutEvent(event);
            return;
        } catch (const platform::EConvertError& e) {
            refusal = e.Message();
            refused_ = false;
        }
    }
    // The toolkit would put its previous date back: the typed text stays for correction.
    Base::focusOutEvent(event);
    if (this->text() != typed) this->lineEdit()->setText(typed);
    if (refusal.isEmpty()) return;
    // Refused once the focus change is complete: the field takes the focus back. A click
    // that left the field for a button whose handler refused it already said so.
    QPointer<TTypedDateEdit> self(this);
    QTimer::singleShot(0, this, [self, typed, refusal] {
        if (!self || !self->isVisible() || self->text() != typed) return;
        self->setFocus(Qt::OtherFocusReason);
        if (!self->refused_) platform::ShowException(refusal);
        self->refused_ = false;
    });
}

template <class Base>
bool TTypedDateEdit<Base>::focusNextPrevChild(bool next) {
    if (HoldsTypedText()) ReadTypedText();
    return Base::focusNextPrevChild(next);
}

template <class Base>
void TTypedDateEdit<Base>::stepBy(int steps) {
    if (HoldsTypedText()) ReadTypedText();  // the step starts from the typed date
    Base::stepBy(steps);
}

template class TTypedDateEdit<QDateEdit>;
template class TTypedDateEdit<QDateTimeEdit>;

QDate TypedDate(QDateTimeEdit* picker) {
    auto* typed = dynamic_cast<TTypedDate*>(picker);
    if (!typed || !typed->HoldsTypedText()) return picker->date();
    try {
        return typed->ReadTypedText();
    } catch (const platform::EConvertError&) {
        picker->setFocus(Qt::OtherFocusReason);
        throw;
    }
}
