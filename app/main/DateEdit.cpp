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

#include <type_traits>
#include <utility>

namespace {

// The separator of the values a picker of this kind shows: a time's, or a date's.
template <class Base>
constexpr QChar kSeparator = std::is_same_v<Base, QTimeEdit> ? QChar(u':') : QChar(u'.');

// The parts of a typed value: day, month, year or hour, minute, second.
constexpr int kParts = 3;

// The value the text names; a text that names none, or a value the picker cannot hold, is the
// platform's conversion error.
QDate ReadDate(const QString& text, const QDateTimeEdit* picker) {
    platform::TDateTime moment = 0;
    QDate d;
    if (platform::TryStrToDate(text, moment)) d = ToQDate(moment);
    if (!d.isValid() || d < picker->minimumDate() || d > picker->maximumDate())
        throw platform::EConvertError(RefusedDateText(text));
    return d;
}

QTime ReadTime(const QString& text) {
    platform::TDateTime moment = 0;
    if (!platform::TryStrToTime(text, moment)) throw platform::EConvertError(RefusedTimeText(text));
    return ToQTime(moment);
}

// The focus goes to another window (a message box, a menu) and comes back: no leaving.
bool WindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

QString RefusedDateText(const QString& text) {
    return platform::Tr(u"'%1' ist kein g\u00fcltiges Datum", u"'%1' is not a valid date").arg(text);
}

QString RefusedTimeText(const QString& text) {
    return platform::Tr(u"'%1' ist keine g\u00fcltige Zeit", u"'%1' is not a valid time").arg(text);
}

template <class Base>
TTypedDateEdit<Base>::TTypedDateEdit(QWidget* parent) : Base(parent) {}

template <class Base>
bool TTypedDateEdit<Base>::IsTypedText(const QString& text) const {
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != kSeparator<Base>) return false;
    return true;
}

template <class Base>
bool TTypedDateEdit<Base>::HoldsTypedText() const {
    const QString text = this->text();
    return IsTypedText(text) && text != this->textFromDateTime(this->dateTime());
}

template <class Base>
bool TTypedDateEdit<Base>::NextPart(bool always) {
    QLineEdit* line = this->lineEdit();
    const QString text = line->text();
    const QChar sep = kSeparator<Base>;
    if (line->cursorPosition() != text.size() || line->hasSelectedText() || text.count(sep) >= kParts - 1) return false;
    const QString part = text.mid(text.lastIndexOf(sep) + 1);
    if (part.isEmpty() || (!always && part.size() < 2)) return false;
    line->insert(QString(sep));
    return true;
}

template <class Base>
void TTypedDateEdit<Base>::Typing(bool on) {
    // The spin box reads its line edit's changes and cursor moves as section edits and puts
    // its own date back; typed text is the operator's until it is read.
    this->lineEdit()->blockSignals(on);
}

template <class Base>
QDateTime TTypedDateEdit<Base>::ReadTypedText() {
    try {
        if constexpr (std::is_same_v<Base, QTimeEdit>) {
            QString text = this->text();
            if (text.endsWith(kSeparator<Base>)) text.chop(1);  // the next part, begun and left empty
            const QTime t = ReadTime(text);
            Typing(false);
            this->setTime(t);
        } else {
            const QDate d = ReadDate(this->text(), this);
            Typing(false);
            this->setDate(d);
        }
    } catch (const platform::EConvertError&) {
        refused_ = true;
        this->lineEdit()->selectAll();  // what is typed next replaces it
        throw;
    }
    autoNext_ = false;
    return this->dateTime();
}

template <class Base>
QValidator::State TTypedDateEdit<Base>::validate(QString& input, int& pos) const {
    // Typed digits and separators stay as they are until they are read.
    if (IsTypedText(input) && input != this->textFromDateTime(this->dateTime())) return QValidator::Intermediate;
    return Base::validate(input, pos);
}

template <class Base>
void TTypedDateEdit<Base>::fixup(QString& input) const {
    if (IsTypedText(input) && input != this->textFromDateTime(this->dateTime())) return;  // never corrected
    Base::fixup(input);
}

template <class Base>
void TTypedDateEdit<Base>::keyPressEvent(QKeyEvent* event) {
    const bool typed = HoldsTypedText();
    if (!typed) Typing(false);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString t = event->text();
    const int key = event->key();
    // Shift on its own (a ":" typed as Shift+.) goes between a digit and the separator after it.
    const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                              key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_CapsLock;
    const bool afterNext = modifierOnly ? autoNext_ : std::exchange(autoNext_, false);
    const bool typedChar = plain && t.size() == 1 && IsTypedText(t);
    if (typedChar && !typed) {
        // The first digit or separator starts the value afresh, as text.
        Typing(true);
        this->lineEdit()->selectAll();
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (typed) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ReadTypedText();  // a value that does not exist ends the key here
            break;
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Tab: case Qt::Key_Backtab:
            break;
        case Qt::Key_Right:
            // At the end of a part: on to the next, as the toolkit's sections go.
            if (plain && !(event->modifiers() & Qt::ShiftModifier) && NextPart(true)) return;
            QAbstractSpinBox::keyPressEvent(event);
            return;
        default:
            // The separator the last digit added already is not typed twice.
            if (typedChar && t[0] == kSeparator<Base> && afterNext) return;
            QAbstractSpinBox::keyPressEvent(event);  // plain text editing, no sections
            if (typedChar && t[0] != kSeparator<Base>) autoNext_ = NextPart(false);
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
template class TTypedDateEdit<QTimeEdit>;

namespace {
QDateTime TypedValue(QDateTimeEdit* picker) {
    auto* typed = dynamic_cast<TTypedDate*>(picker);
    if (!typed || !typed->HoldsTypedText()) return picker->dateTime();
    try {
        return typed->ReadTypedText();
    } catch (const platform::EConvertError&) {
        picker->setFocus(Qt::OtherFocusReason);
        throw;
    }
}
}  // namespace

QDate TypedDate(QDateTimeEdit* picker) { return TypedValue(picker).date(); }
QTime TypedTime(QDateTimeEdit* picker) { return TypedValue(picker).time(); }
