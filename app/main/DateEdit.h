#pragma once
// Date pickers that take a date as the operator types it. Digits and dots go into the field as
// text (the first one starts the date afresh), without the toolkit's jumping from section to
// section and without its quiet corrections: "31.02.2026" stays "31.02.2026" until it is read.
// It is read as every typed date is (d.m.yyyy, d.m.yy, d.m for this year) when Enter is pressed,
// the field is left, a step is taken or a handler needs the date; a date that does not exist
// raises the platform's conversion error and stays in the field for correction. The arrows, the
// mouse wheel and the calendar work on the picker's date as before.
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QValidator>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// What a typed-date picker tells about itself.
class TTypedDate {
public:
    // Digits and dots typed and not yet read: the field shows something other than its date.
    virtual bool HoldsTypedText() const = 0;
    // Reads the typed text into the picker's date, or raises the conversion error.
    virtual QDate ReadTypedText() = 0;

protected:
    ~TTypedDate() = default;
};

template <class Base>
class TTypedDateEdit : public Base, public TTypedDate {
public:
    explicit TTypedDateEdit(QWidget* parent = nullptr);
    bool HoldsTypedText() const override;
    QDate ReadTypedText() override;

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
    bool refused_ = false;  // a handler refused the typed text (and said so)
};

using TDateEdit = TTypedDateEdit<QDateEdit>;          // date only
using TDateTimeEdit = TTypedDateEdit<QDateTimeEdit>;  // keeps a time of day beside the date

// The refusal of a typed date that does not exist, in the program's language.
QString RefusedDateText(const QString& text);

// The date of `picker`, after reading what was typed into it (the picker then holds that
// date). A typed date that does not exist raises EConvertError (RefusedDateText); the text stays,
// selected, and the picker takes the focus. Any other picker: its date.
QDate TypedDate(QDateTimeEdit* picker);
