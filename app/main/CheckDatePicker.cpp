/*
 * Ties a check box to a date picker so that the keyboard and the operator's date changes tick it,
 * and builds the combined widget from the two. An event filter on the picker handles Space and
 * typed digits. A dateChanged connection covers the arrows, the wheel and the calendar, but only
 * while the picker has focus. The widget forwards its focus to the picker and emits Changed when
 * either part changes.
 */
#include "CheckDatePicker.h"

#include "DateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>

using namespace platform;

namespace {
class TCheckFollowsKeys : public QObject {
public:
    // The filter is a child of the picker, so it is deleted together with it.
    TCheckFollowsKeys(QDateEdit* picker, QCheckBox* check) : QObject(picker), check_(check) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Key presses with Ctrl, Alt or Meta pass through untouched.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (ke->key() == Qt::Key_Space) {
            check_->toggle();
            return true;
        }
        const QString t = ke->text();
        // Digits and the dot tick the box but are not consumed, so the picker still receives them.
        if (t.size() == 1 && (t[0].isDigit() || t[0] == u'.')) check_->setChecked(true);
        return false;
    }

private:
    QCheckBox* check_;
};
}  // namespace

void TieCheckToPicker(QDateEdit* picker, QCheckBox* check) {
    picker->installEventFilter(new TCheckFollowsKeys(picker, check));
    // The arrows, the wheel and the calendar set a date too; the program's own dates do not.
    QObject::connect(picker, &QDateEdit::dateChanged, check, [picker, check] {
        if (picker->hasFocus()) check->setChecked(true);
    });
}

TCheckDatePicker::TCheckDatePicker(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    CheckBox = new QCheckBox(this);
    DateEdit = new TDateEdit(this);
    DateEdit->setDisplayFormat("dd.MM.yyyy");
    // QDate(100, 1, 1) is the earliest date the picker accepts.
    DateEdit->setMinimumDate(QDate(100, 1, 1));
    DateEdit->setCalendarPopup(true);
    layout->addWidget(CheckBox);
    layout->addWidget(DateEdit, 1);
    setFocusProxy(DateEdit);
    TieCheckToPicker(DateEdit, CheckBox);
    connect(CheckBox, &QCheckBox::toggled, this, [this] { emit Changed(); });
    connect(DateEdit, &QDateEdit::dateChanged, this, [this] { emit Changed(); });
}

bool TCheckDatePicker::Checked() const { return CheckBox->isChecked(); }
void TCheckDatePicker::SetChecked(bool checked) { CheckBox->setChecked(checked); }
TDateTime TCheckDatePicker::Date() const { return FromQDate(DateEdit->date()); }
void TCheckDatePicker::SetDate(TDateTime date) { DateEdit->setDate(ToQDate(date)); }
