/*
 * A dialog that shows a list of text lines, read-only, in a scrolling box with a pale yellow
 * background. SetLines replaces the whole text. The dialog filters the box's key presses so that
 * Return or Enter accepts and closes it.
 */
#include "HotKey.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

THotKeyForm* HotKeyForm = nullptr;

THotKeyForm::THotKeyForm(QWidget* parent) : QDialog(parent) {
    setObjectName("HotKeyForm");
    setWindowTitle(QString::fromUtf8("Tastenkürzel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f("Arial");
    f.setPixelSize(15);
    Memo->setFont(f);
    QPalette p = Memo->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));  // info-tip background
    Memo->setPalette(p);
    // The filter sits on the box, so Return reaches eventFilter before the box's own key handling
    // sees it.
    Memo->installEventFilter(this);
    layout->addWidget(Memo);
    resize(420, 360);
}

void THotKeyForm::SetLines(const QStringList& lines) {
    Memo->clear();
    Memo->setPlainText(lines.join('\n'));
}

bool THotKeyForm::eventFilter(QObject* watched, QEvent* event) {
    // MemoKeyPress: Enter closes the list.
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // accept() closes the dialog with the Accepted result, and the box never receives the
            // key.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
