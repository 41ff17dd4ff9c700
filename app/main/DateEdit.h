#pragma once
// Date and time pickers that take a date or a time as the operator types it. Digits and the
// separator ("." for a date, ":" for a time) go into the field as text (the first one starts it
// afresh), without the toolkit's jumping from section to section and without its quiet
// corrections: "31.02.2026" stays "31.02.2026" until it is read. Two digits of a day, a month,
// an hour or a minute move on to the next part, as Right does at the end of a part, so a value
// typed with its separators, part by part or as bare digits ("123400") reads the same. It is
// read as every typed date (d.m.yyyy, d.m.yy, d.m for this year) or time (h:m:s, h:m, h) is read
// when Enter is pressed, the field is left, a step is taken or a handler needs the value; one
// that does not exist raises the platform's conversion error and stays in the field for
// correction. The arrows, the mouse wheel and the calendar work on the picker's value as before.
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QValidator>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// What a typed-value picker tells about itself.
class TTypedDate {
public:
    // Digits and separators typed and not yet read: the field shows something other than its value.
    virtual bool HoldsTypedText() const = 0;
    // Reads the typed text into the picker's value, or raises the conversion error.
    virtual QDateTime ReadTypedText() = 0;

protected:
    ~TTypedDate() = default;
};

template <class Base>
class TTypedDateEdit : public Base, public TTypedDate {
public:
    explicit TTypedDateEdit(QWidget* parent = nullptr);
    bool HoldsTypedText() const override;
    QDateTime ReadTypedText() override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;

private:
    // While text is typed the toolkit's section logic does not follow the field's edits.
    void Typing(bool on);
    // Digits and this picker's separator.
    bool IsTypedText(const QString& text) const;
    // The typed text goes on to its next part when the part it ends in is complete (or, for
    // `always`, when it holds a digit): true when the separator was added.
    bool NextPart(bool always);
    bool refused_ = false;    // a handler refused the typed text (and said so)
    bool autoNext_ = false;   // the last key's digit completed a part and added its separator
};

using TDateEdit = TTypedDateEdit<QDateEdit>;          // date only
using TDateTimeEdit = TTypedDateEdit<QDateTimeEdit>;  // keeps a time of day beside the date
using TTimeEdit = TTypedDateEdit<QTimeEdit>;          // a time of day

// The refusal of a typed date or time that does not exist, in the program's language.
QString RefusedDateText(const QString& text);
QString RefusedTimeText(const QString& text);

// The date of `picker`, after reading what was typed into it (the picker then holds that
// date). A typed date that does not exist raises EConvertError (RefusedDateText); the text stays,
// selected, and the picker takes the focus. Any other picker: its date.
QDate TypedDate(QDateTimeEdit* picker);
// The same for a time picker: the time it holds after reading what was typed.
QTime TypedTime(QDateTimeEdit* picker);
