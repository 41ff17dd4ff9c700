/*
 * Shows a record that is already logged as name and value rows, with three buttons that end the
 * dialog with result 1, 2 or 3. SetValues fills the table, and Value reads a row back by its name.
 * A typed character that kivo::DupNoticeKeyResult maps to a result ends the dialog just as a
 * button does. Escape and reject do nothing, so only an answer closes it. done records the focused
 * button, and showEvent focuses it again the next time the dialog is shown.
 */
#include "Doppelt.h"

#include "app/logic/dupcheck.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TDoppeltForm* DoppeltForm = nullptr;

TDoppeltForm::TDoppeltForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DoppeltForm");
    setWindowTitle(QString::fromUtf8("Kivo"));
    // No close box is asked for: the title bar shows only the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel("Dieses Call wurde bereits geloggt!", this);
    Label1->setObjectName("Label1");
    QFont f("Arial");
    f.setBold(true);
    Label1->setFont(f);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(p);
    layout->addWidget(Label1);
    ValueListEditor = new QTableWidget(0, 2, this);
    ValueListEditor->setObjectName("ValueListEditor");
    ValueListEditor->setHorizontalHeaderLabels({"Feld", "Wert"});
    ValueListEditor->setColumnWidth(0, 150);
    ValueListEditor->setColumnWidth(1, 154);
    ValueListEditor->verticalHeader()->hide();
    // The values take the room beside the names, less the scroll bar: nothing cut off at the
    // right; rows of the log lists' height show the whole record.
    ValueListEditor->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor->verticalHeader()->setDefaultSectionSize(18);
    // The table is read-only and never takes focus, so keys go to the buttons and keyPressEvent.
    ValueListEditor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor->setFocusPolicy(Qt::NoFocus);
    ValueListEditor->setFrameShape(QFrame::NoFrame);
    ValueListEditor->setBackgroundRole(QPalette::Button);
    layout->addWidget(ValueListEditor);
    // autoDefault lets Enter press whichever answer has the focus.
    auto button = [&](const char* name, const QString& caption, int result) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        layout->addWidget(b);
        return b;
    };
    Button1 = button("Button1", "1 = egal, mach weiter", 1);
    Button2 = button("Button2", "2 = Eingabe verwerfen", 2);
    Button3 = button("Button3", "3 = Eingabe korriegieren", 3);
    resize(330, 460);
}

void TDoppeltForm::SetValues(const std::vector<std::pair<QString, QString>>& lines) {
    // Setting the count to zero first drops every old row before the new count is set.
    ValueListEditor->setRowCount(0);
    ValueListEditor->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        ValueListEditor->setItem(r, 0, new QTableWidgetItem(lines[size_t(r)].first));
        ValueListEditor->setItem(r, 1, new QTableWidgetItem(lines[size_t(r)].second));
    }
}

QString TDoppeltForm::Value(const QString& name) const {
    // The first row whose name matches exactly and case-sensitively wins.
    for (int r = 0; r < ValueListEditor->rowCount(); ++r)
        if (ValueListEditor->item(r, 0)->text() == name) return ValueListEditor->item(r, 1)->text();
    return QString();
}

void TDoppeltForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first showing starts on the first answer; later ones keep the last focused button.
    (lastFocus_ ? lastFocus_ : Button1)->setFocus();
}

void TDoppeltForm::done(int result) {
    // Taken before hiding: hiding the window may move its focus on to the next button.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) lastFocus_ = b;
    QDialog::done(result);
}

void TDoppeltForm::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Only one typed character is mapped; a result of 0 means the key is no answer, and it goes
    // on.
    const int result = t.size() == 1 ? kivo::DupNoticeKeyResult(t[0]) : 0;
    if (result) {
        done(result);
        return;
    }
    // Escape stops here, before the base handler sees it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}
