#include "CheckDatePicker.h"

#include "DateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

using namespace platform;

TCheckDatePicker::TCheckDatePicker(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    CheckBox = new QCheckBox(this);
    DateEdit = new TDateEdit(this);
    DateEdit->setDisplayFormat("dd.MM.yyyy");
    DateEdit->setMinimumDate(QDate(100, 1, 1));
    DateEdit->setCalendarPopup(true);
    layout->addWidget(CheckBox);
    layout->addWidget(DateEdit, 1);
    setFocusProxy(DateEdit);
    connect(CheckBox, &QCheckBox::toggled, this, [this] { emit Changed(); });
    connect(DateEdit, &QDateEdit::dateChanged, this, [this] { emit Changed(); });
}

bool TCheckDatePicker::Checked() const { return CheckBox->isChecked(); }
void TCheckDatePicker::SetChecked(bool checked) { CheckBox->setChecked(checked); }
TDateTime TCheckDatePicker::Date() const { return FromQDate(DateEdit->date()); }
void TCheckDatePicker::SetDate(TDateTime date) { DateEdit->setDate(ToQDate(date)); }
