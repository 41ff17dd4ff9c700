#pragma once
// A date picker with a check box in front, as the QSL dates use it: unchecked means "no date",
// whatever date the picker shows.
#include "QtDates.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

// The check box in front of a date picker follows the keyboard as the platform's date picker
// with a check box does: Space in the picker toggles it, and a date typed or stepped into the
// picker ticks it, so a date the operator typed is never left out unseen.
void TieCheckToPicker(QDateEdit* picker, QCheckBox* check);

class TCheckDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit TCheckDatePicker(const QString& name, QWidget* parent = nullptr);

    bool Checked() const;
    void SetChecked(bool checked);
    platform::TDateTime Date() const;
    void SetDate(platform::TDateTime date);

    QCheckBox* CheckBox = nullptr;
    QDateEdit* DateEdit = nullptr;

signals:
    // The check box or the date changed, by the operator or by program.
    void Changed();
};
