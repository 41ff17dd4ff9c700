// The entry mask's handlers: typing, Enter, the exit checks, the hidden editors, the save,
// the duplicate check and the function keys. The rules live in app/logic; these take values
// out of the controls, ask the logic and put the results back.
#include "EingabePage.h"

#include "CheckDatePicker.h"
#include "DateEdit.h"
#include "LogGrid.h"
#include "LogListModel.h"
#include "NamedWidgets.h"
#include "Logbook.h"
#include "ReferenceSeams.h"
#include "app/reference/DokAccess.h"
#include "app/reference/Maidenhead.h"
#include "app/language/UiText.h"
#include "app/logic/dokeval.h"
#include "app/logic/dupcheck.h"
#include "app/logic/editpage.h"
#include "app/logic/entrymask.h"
#include "app/logic/functionkeys.h"
#include "app/windows/Doppelt.h"
#include "app/windows/HotKey.h"
#include "logfile/vru.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimeEdit>
#include <QPointer>
#include <QTimer>
#include <vector>

using namespace kivo;

namespace {

const QColor kMarkRed(255, 0, 0);        // the colour value 255
const QColor kLabelGreen(0, 0x80, 0);    // 008000
constexpr double kMinCaptionPoints = 6;   // the function-key captions' font gets no smaller

void SetTextColor(QLabel* label, const QColor& c) {
    if (label) SetEnabledColor(label, QPalette::WindowText, c);
}

}  // namespace

// ---- building ------------------------------------------------------------------------------

namespace {
class TKeyUpFilter : public QObject {
public:
    explicit TKeyUpFilter(TEingabePage* page) : QObject(page), page_(page) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: return page_->KeyPressed(watched, event);
        case QEvent::KeyRelease: return page_->KeyReleased(watched, event);
        case QEvent::WindowDeactivate: page_->KeysLost(watched); return false;
        default: return false;
        }
    }

private:
    TEingabePage* page_;
};
// A function-key button: its caption breaks between the field names and after "Fn:", never
// inside a name ("QSL Out", "TX Pwr").
QStringList KeyCaptionPieces(const QString& caption) {
    // "F3:" and every name with its comma: what a line must hold.
    QStringList pieces = caption.split(", ");
    const int colon = int(pieces.front().indexOf(": "));
    if (colon >= 0) {
        pieces.insert(0, pieces.front().left(colon + 1));
        pieces[1] = pieces[1].mid(colon + 2);
    }
    for (int i = 1; i + 1 < pieces.size(); ++i) pieces[i] += ',';
    return pieces;
}

// "F4: Mode", or "F3: Band," before more names: the key and its first name on one line.
QString KeyWithFirstName(const QString& caption) {
    const qsizetype comma = caption.indexOf(", ");
    return comma < 0 ? caption : caption.left(comma + 1);
}

class TKeyCaption : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QString shown;
        const QStringList names = text().split(", ");
        // The key keeps its blank only where it cannot share a line with its first name.
        const bool keyApart = fontMetrics().horizontalAdvance(KeyWithFirstName(text())) > contentsRect().width();
        for (int i = 0; i < names.size(); ++i) {
            QString name = names[i];
            const int key = i == 0 && keyApart ? int(name.indexOf(": ")) + 2 : 0;
            for (int c = std::max(key, 0); c < name.size(); ++c)
                if (name[c] == u' ') name[c] = QChar(0x00A0);
            shown += (i ? ", " : "") + name;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextWordWrap, palette(), isEnabled(),
                              shown, foregroundRole());
    }
};

}  // namespace

void TEingabePage::BuildEntryMask() {
    QWidget* p = EingabePanel;
    DatePicker = new TDateEdit(p);
    DatePicker->setObjectName("DatePicker");
    DatePicker->setDisplayFormat("dddd', 'dd'. 'MMMM' 'yyyy");
    UtcPicker = new TTimeEdit(p);
    UtcPicker->setObjectName("UtcPicker");
    UtcPicker->setDisplayFormat("HH:mm:ss");
    BandListBox = new QListWidget(p);
    BandListBox->setObjectName("BandListBox");
    BandListBox->addItems(BandListItems());
    ModeListBox = new QListWidget(p);
    ModeListBox->setObjectName("ModeListBox");
    ModeListBox->addItems(ModeListItems());
    TxPwrEdit = new QLineEdit(p);
    TxPwrEdit->setObjectName("TxPwrEdit");
    for (QWidget* w : {(QWidget*)DatePicker, (QWidget*)UtcPicker, (QWidget*)BandListBox, (QWidget*)ModeListBox,
                       (QWidget*)TxPwrEdit}) {
        w->hide();
        w->installEventFilter(this);
    }
    for (QListWidget* l : {BandListBox, ModeListBox})
        connect(l, &QListWidget::itemDoubleClicked, this, [this, l] { CloseEditor(l); });
    connect(TxPwrEdit, &QLineEdit::textChanged, this, [this] { TxPwrEditChange(); });

    // The pickers' check boxes sit inside them, left of the date.
    auto check = [](QDateEdit* picker, const char* name) {
        auto* c = new QCheckBox(picker);
        c->setObjectName(name);
        c->move(3, 3);
        c->setFocusPolicy(Qt::NoFocus);
        picker->setStyleSheet("QDateEdit { padding-left: 18px; }");
        return c;
    };
    QslOutCheck = check(QslOutPicker, "QslOutPickerCheck");
    QslInCheck = check(QslInPicker, "QslInPickerCheck");
    TieCheckToPicker(QslOutPicker, QslOutCheck);
    TieCheckToPicker(QslInPicker, QslInCheck);

    // Tags: the Enter order; the call field's Tag is its skip flag.
    for (int i = 0; i < kMaskFieldCount; ++i) {
        const auto f = MaskField(i);
        QWidget* w = Control(FieldControlName(f));
        SetTag(w, f == MaskField::Call ? 0 : FieldTag(f));
        w->installEventFilter(this);
    }
    SetTag(TxPwrEdit, 0);
    // The focus look from the start: every field's caption green until its field is entered.
    for (int i = 0; i < kMaskFieldCount; ++i)
        SetTextColor(findChild<QLabel*>(QString::fromLatin1(FieldLabelName(MaskField(i)))), kLabelGreen);
    // Values that fill up take the room the window has; they never widen it.
    for (QLabel* l : {NumberLabel, DateLabel, UtcLabel, BandLabel, ModeLabel, TxPwrLabel, DxccValueLabel, OvValueLabel,
                      DistriktValueLabel, BearingValueLabel, DistanceValueLabel, CallbookLabel})
        l->setMinimumWidth(1);
    for (QLabel* l : {DateLabel, UtcLabel, BandLabel, ModeLabel, TxPwrLabel, ShortCutLabel, DxccValueLabel,
                      DistriktValueLabel, CallbookLabel})
        l->installEventFilter(this);
    for (QLabel* l : {DxccValueLabel, DistriktValueLabel, CallbookLabel}) {
        SetTextColor(l, QColor(0, 0, 255));
        l->setCursor(Qt::PointingHandCursor);
    }
    connect(CallEdit, &QLineEdit::textChanged, this, [this] { CallEditChange(); });
    connect(LocatorEdit, &QLineEdit::textChanged, this, [this] { LocatorEditChange(); });
    connect(DokEdit, &QLineEdit::textChanged, this, [this] { DokEditChange(); });

    for (int n = 1; n <= kFunctionKeys; ++n) {
        auto* b = new TKeyCaption(QString("F%1: ").arg(n), p);
        b->setObjectName(QString("B%1").arg(n));
        b->setAlignment(Qt::AlignCenter);
        b->setWordWrap(true);
        b->setContentsMargins(3, 0, 3, 0);  // neighbouring captions never run together
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoFillBackground(true);
        b->installEventFilter(this);
        SetTag(b, n);
        B[size_t(n - 1)] = b;
    }
    // The buttons lie above the fields: room for two lines of caption ("F3: Band, TX Pwr").
    const int buttonHeight = 2 * B[0]->fontMetrics().lineSpacing() + 4;
    for (QLabel* b : B) b->setGeometry(b->x(), 4, b->width(), buttonHeight);
    if (QLayout* l = p->layout()) {
        QMargins m = l->contentsMargins();
        m.setTop(buttonHeight + 8);
        l->setContentsMargins(m);
    }
    p->installEventFilter(this);

    AutoDateTimeTimer = new QTimer(this);
    AutoDateTimeTimer->setObjectName("AutoDateTimeTimer");
    AutoDateTimeTimer->setInterval(500);
    connect(AutoDateTimeTimer, &QTimer::timeout, this, [this] { AutoDateTimeTimerTimer(); });
    AutoDateTimeTimer->start();
    QTimer::singleShot(0, this, [this] { if (AutoDateTimeTimer->isActive()) AutoDateTimeTimerTimer(); });

    if (QTabWidget* pages = book_.MainPageControl)
        connect(pages, &QTabWidget::currentChanged, this, [this, pages] {
            if (pages->currentWidget() == this) PageShown();
        });

    // The main window sees every key first: released keys of its own window come here. A filter
    // of its own, because the page's filter also watches the fields and would see a key twice.
    qApp->installEventFilter(new TKeyUpFilter(this));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!bounceFrom_) return;
        QPointer<QWidget> editor = bounceFrom_;
        bounceFrom_ = nullptr;
        if (now == editor) return;
        // Taking the focus back inside Qt's own focus change corrupts the line edit that is
        // just receiving it; do it once that change is complete.
        QTimer::singleShot(0, this, [this, editor] {
            if (!editor || editor->isHidden() || !editor->isVisible()) return;
            // The widget the focus passed through is not left for good: an editor among
            // them must not bounce and beep a second time.
            returning_ = true;
            editor->setFocus(Qt::OtherFocusReason);
            returning_ = false;
        });
    });
}

QWidget* TEingabePage::Control(const char* name) const {
    return EingabePanel->findChild<QWidget*>(QString::fromLatin1(name));
}

int TEingabePage::Tag(QWidget* w) const { return w ? w->property("Tag").toInt() : 0; }
void TEingabePage::SetTag(QWidget* w, int tag) { w->setProperty("Tag", tag); }

// ---- events --------------------------------------------------------------------------------

namespace {
// The widget a key of `window` goes to first: its focused widget, or the window itself when
// nothing has the focus. A window the window system has not activated (no window manager yet,
// a message box just closed) still gets keys: they go to the widget that has its focus.
QWidget* FirstKeyReceiver(QWidget* window) {
    QWidget* target = QApplication::activeWindow() == window ? QApplication::focusWidget() : window->focusWidget();
    return target ? target : window;
}
}  // namespace

bool TEingabePage::FirstReceiver(QObject* watched) const {
    // Only the first receiver of a key of the main window. A menu bar in keyboard mode is a menu.
    auto* w = qobject_cast<QWidget*>(watched);
    return w && w->window() == window() && w == FirstKeyReceiver(window()) && !qobject_cast<QMenuBar*>(w);
}

bool TEingabePage::KeyPressed(QObject* watched, QEvent* event) {
    auto* ke = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (!FirstReceiver(watched)) {
        if (w->window() != window() && w == FirstKeyReceiver(w->window()))
            keysDown_.PressElsewhere(ke->key(), ke->timestamp(), ke->isAutoRepeat());
        return false;
    }
    if (keysDown_.Press(ke->key(), ke->modifiers() & Qt::ControlModifier, ke->timestamp(), ke->isAutoRepeat()))
        return false;
    // A held key whose press closed a message box repeats into the main window: it is the box's
    // key, and its Enter must not go through the mask.
    return keysDown_.RepeatOfElsewhere(ke->key(), ke->timestamp(), ke->isAutoRepeat());
}

bool TEingabePage::KeyReleased(QObject* watched, QEvent* event) {
    // Every release ends the key's press, wherever it comes up; the first widget it reaches
    // sees it first (the window's own delivery is no widget's).
    auto* ke = static_cast<QKeyEvent*>(event);
    if (!qobject_cast<QWidget*>(watched)) return false;
    const std::optional<bool> ctrlAtPress = keysDown_.Release(ke->key(), ke->timestamp(), ke->isAutoRepeat());
    // A key acts only when it went down here too: the release of an Esc that closed a popup
    // reaches the main window without its press. Ctrl counts when it was held at the press,
    // also when it came up a moment before the key.
    if (!ctrlAtPress || !FirstReceiver(watched)) return false;
    return FormKeyUp(ke->key(), ke->modifiers() | (*ctrlAtPress ? Qt::ControlModifier : Qt::NoModifier));
}

void TEingabePage::KeysLost(QObject* watched) {
    if (watched == window()) keysDown_.Clear();
}

bool TEingabePage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) return false;  // TKeyUpFilter's
    if (watched == EingabePanel) {
        if (type == QEvent::Resize) EingabePanelResize();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !EingabePanel->isAncestorOf(w)) return false;

    if (auto* label = qobject_cast<QLabel*>(w)) {
        const int n = w->objectName().startsWith('B') ? Tag(w) : 0;
        if (label == CallbookLabel && LinkClicked(label, event)) CallbookLabelClick();
        if (type == QEvent::MouseButtonDblClick) {
            if (label == DateLabel) DateLabelDblClick();
            else if (label == UtcLabel) UtcLabelDblClick();
            else if (label == BandLabel) BandLabelDblClick();
            else if (label == ModeLabel) ModeLabelDblClick();
            else if (label == TxPwrLabel) TxPwrLabelDblClick();
            else if (label == ShortCutLabel) astaturkrzel1Click();
            else if (n) BClick(n);  // a quick second click still counts as a click
            return n != 0 || label == DateLabel || label == UtcLabel || label == BandLabel || label == ModeLabel ||
                   label == TxPwrLabel;
        }
        if (n) {
            auto setColor = [label](const QColor& c) {
                QPalette p = label->palette();
                p.setColor(QPalette::Window, c);
                label->setPalette(p);
            };
            if (type == QEvent::MouseButtonPress) setColor(QColor(0x80, 0x80, 0x80));
            else if (type == QEvent::MouseButtonRelease) {
                if (label->palette().color(QPalette::Window) == QColor(0x80, 0x80, 0x80))
                    setColor(QColor(0xC0, 0xC0, 0xC0));
                if (label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) BClick(n);
            } else if (type == QEvent::Enter) setColor(QColor(0xC0, 0xC0, 0xC0));
            else if (type == QEvent::Leave) setColor(window()->palette().color(QPalette::Window));
            return false;
        }
        if (label == DxccValueLabel || label == DistriktValueLabel || label == CallbookLabel) {
            if (type == QEvent::Enter) LinkMouseEnter(label);
            else if (type == QEvent::Leave) LinkMouseLeave(label);
        }
        if (label == DxccValueLabel && IsClick(label, event)) DxccValueLabelClick();
        if (label == DistriktValueLabel && IsClick(label, event)) DistriktValueLabelClick();
        return false;
    }

    const bool editor = w == DatePicker || w == UtcPicker || w == BandListBox || w == ModeListBox || w == TxPwrEdit;
    if (w == TxPwrEdit && type == QEvent::MouseButtonDblClick) {
        CloseEditor(TxPwrEdit);
        return true;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Window switches, menus and popups are no entering or leaving of a field. A field that got
        // the focus while the window was inactive (behind the duplicate notice) is entered
        // when the window comes back.
        const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                                  reason == Qt::MenuBarFocusReason;
        if (editor) {
            if (type == QEvent::FocusOut && !windowSwitch && !returning_) SpecialsExit(w);
            return false;
        }
        if (bounceFrom_) return false;  // the focus passes through on its way back to an editor
        if (type == QEvent::FocusIn) {
            if (entered_ == w) return false;
            // The field's own focus-in first: a line edit entered by Tab selects all, and the
            // enter handler's caret behind the text must win.
            static_cast<QObject*>(w)->event(event);
            EnterField(w);
            return true;
        }
        if (entered_ == w && !windowSwitch) FieldLeave(w);
        return false;
    }
    if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (editor) {
            if (enter) {
                CloseEditor(w);
                return true;
            }
            if (w == TxPwrEdit) {
                if (TxPwrEditKeyDown(ke->key())) return true;
                const QString t = ke->text();
                if (t.size() == 1 && (t[0].isPrint() || t[0].unicode() == 8)) return TxPwrEditKeyPress(t[0]);
            }
            return false;
        }
        // The field the keys go to is the one entered, also where no focus event came.
        if (!bounceFrom_ && FieldByControlName(w->objectName())) EnterField(w);
        QChar key;
        if (enter && (w == QslOutPicker || w == QslInPicker)) TypedDate(static_cast<QDateEdit*>(w));
        if (enter) key = (ke->modifiers() & Qt::ControlModifier) ? QChar(10) : QChar(13);
        else if (ke->text().size() == 1 && ke->text()[0].isPrint() && !(ke->modifiers() & Qt::ControlModifier))
            key = ke->text()[0];
        else return false;
        if (w == CommentsMemo) return CommentsMemoKeyPress(key);
        const bool consumed = EditKeyPress(w, key);
        if (consumed) return true;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && key != ke->text()[0]) {
            e->insert(QString(key));  // the field's case rule changed the character
            return true;
        }
        return false;
    }
    return false;
}

// ---- typing and Enter ----------------------------------------------------------------------

bool TEingabePage::EditKeyPress(QWidget* sender, QChar& key) {
    if (key.unicode() != 13) {
        key = TypedChar(sender->objectName(), key, qobject_cast<QLineEdit*>(sender) ? static_cast<QLineEdit*>(sender)->text() : QString());
        return false;
    }
    // The call is checked again before a save: a call field that was never entered and left
    // (the focus came by a click, or to a window that heard no focus events) has no mark.
    InvalidMarks marks{IsMarked(CallEdit) || NeedsInvalidMark(TrimCall(CallEdit->text())), IsMarked(RstTxEdit),
                       IsMarked(RstRxEdit)};
    const EnterStep step = DecideEnter(Tag(sender), [this](MaskField f) {
        return Control(FieldControlName(f))->isVisibleTo(EingabePanel);
    }, marks);
    switch (step.kind) {
    case EnterStep::MoveFocus: {
        const unsigned clears = maskClears_;
        FocusField(Control(FieldControlName(step.target)));
        // Leaving the call field may have discarded the entry (the duplicate notice's answer 2):
        // the cleared mask follows the clock again, or the next QSO would take the old time.
        if (maskClears_ == clears) AutoDateTimeTimer->stop();
        break;
    }
    case EnterStep::FocusMarked:
        FocusField(Control(FieldControlName(step.target)));
        break;
    case EnterStep::Save:
        SaveQso();
        break;
    }
    return step.consume;
}

bool TEingabePage::CommentsMemoKeyPress(QChar& key) {
    if (key.unicode() == 13) return EditKeyPress(CommentsMemo, key);
    if (key.unicode() == 10) {
        CommentsMemo->insertPlainText("\n");  // Ctrl+Enter: a line break in the comments
        return true;
    }
    return false;
}

void TEingabePage::DeSelect(QWidget* sender) {
    if (auto* e = qobject_cast<QLineEdit*>(sender)) {
        e->deselect();
        e->setCursorPosition(int(e->text().size()));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(sender)) {
        m->selectAll();
        QTextCursor c = m->textCursor();
        c.movePosition(QTextCursor::End);
        m->setTextCursor(c);
    }
}

bool TEingabePage::IsMarked(QWidget* edit) const { return EnabledColor(edit, QPalette::Base) == kMarkRed; }

void TEingabePage::SetMarked(QWidget* edit, bool red) {
    SetEnabledColor(edit, QPalette::Base, red ? kMarkRed : QApplication::palette(edit).color(QPalette::Active, QPalette::Base));
}

void TEingabePage::EnterField(QWidget* w) {
    if (entered_ == w) return;
    if (entered_) FieldLeave(entered_);
    FieldEnter(w);
}

void TEingabePage::FocusField(QWidget* w, Qt::FocusReason reason) {
    w->setFocus(reason);
    // A window the window system has not activated hears no focus events: the field is left
    // and entered here all the same, before the Enter goes on.
    if (window()->focusWidget() == w && !bounceFrom_) EnterField(w);
}

void TEingabePage::PageShown() {
    // The focus need not come along: a page's control that disabled itself (the paper log's
    // range button) leaves it on the page tabs, and typed characters went there.
    if (!isEnabled() || !window()->isVisible()) return;  // the start gives the focus itself
    for (QWidget* e : {(QWidget*)DatePicker, (QWidget*)UtcPicker, (QWidget*)BandListBox, (QWidget*)ModeListBox,
                       (QWidget*)TxPwrEdit})
        if (!e->isHidden()) {
            e->setFocus(Qt::OtherFocusReason);  // an open editor keeps the focus
            return;
        }
    FocusField(CallEdit, Qt::OtherFocusReason);
}

void TEingabePage::FieldEnter(QWidget* sender) {
    entered_ = sender;
    const auto f = FieldByControlName(sender->objectName());
    if (!f) return;
    SetTextColor(findChild<QLabel*>(QString::fromLatin1(FieldLabelName(*f))), kMarkRed);
    if (sender == CallEdit || sender == RstTxEdit || sender == RstRxEdit) SetMarked(sender, false);
    DeSelect(sender);
}

void TEingabePage::FieldLeave(QWidget* w) {
    entered_ = nullptr;
    if (w == CallEdit) CallEditExit();
    else if (w == RstTxEdit) RstTxEditExit();
    else if (w == RstRxEdit) RstRxEditExit();
    else PlainFieldExit(w);
}

void TEingabePage::PlainFieldExit(QWidget* sender) {
    if (const auto f = FieldByControlName(sender->objectName()))
        SetTextColor(findChild<QLabel*>(QString::fromLatin1(FieldLabelName(*f))), kLabelGreen);
}

// ---- exit checks ---------------------------------------------------------------------------

void TEingabePage::RstTxEditExit() {
    SetTextColor(RstTxLabel, kLabelGreen);
    const ExitCheck c = RstTxExitCheck(Tag(CallEdit), Liste2StringGrid->hasFocus(), RstTxEdit->text(),
                                       ContestText(*book_.Ini));
    if (c.resetSkipFlag) SetTag(CallEdit, 0);
    if (c.textChanged) RstTxEdit->setText(c.text);
    if (c.markInvalid) SetMarked(RstTxEdit, true);
}

void TEingabePage::RstRxEditExit() {
    SetTextColor(RstRxLabel, kLabelGreen);
    const ExitCheck c = RstRxExitCheck(Tag(CallEdit), Liste2StringGrid->hasFocus(), RstRxEdit->text());
    if (c.resetSkipFlag) SetTag(CallEdit, 0);
    if (c.markInvalid) SetMarked(RstRxEdit, true);
}

void TEingabePage::CallEditExit() {
    SetTextColor(CallLabel, kLabelGreen);
    const ExitCheck c = CallExitCheck(Tag(CallEdit), Liste2StringGrid->hasFocus(), CallEdit->text());
    if (c.resetSkipFlag) SetTag(CallEdit, 0);
    if (c.textChanged) CallEdit->setText(c.text);
    if (c.markInvalid) SetMarked(CallEdit, true);
    if (!c.lookForDuplicate) return;
    const TLogDupRows rows(book_.ListeStringGrid->LogModel());
    const int row = FindDuplicate(rows, {CallEdit->text(), BandLabel->text(), ModeLabel->text(), DateLabel->text(),
                                         unsigned(book_.DupCheckMask)});
    if (row == 0) return;
    if (!DoppeltForm) DoppeltForm = new TDoppeltForm(window());
    DoppeltForm->SetValues(DuplicateNoticeValues(rows, row));
    const int result = DoppeltForm->exec();
    // The focus comes back to the mask once the main window is active again.
    window()->activateWindow();
    switch (DupAnswerFromResult(result)) {
    case DupAnswer::Discard: ClearMask(); break;
    case DupAnswer::Correct:
        backToCall_ = true;
        CallEdit->setFocus(Qt::OtherFocusReason);
        break;
    case DupAnswer::GoOn: break;
    }
}

void TEingabePage::TakeCall(const QString& call) {
    // The field the operator was in is left, as a click into the call field leaves it.
    if (entered_ && entered_ != CallEdit) FieldLeave(entered_);
    if (entered_ != CallEdit) FieldEnter(CallEdit);
    CallEdit->setText(call);
    const unsigned clears = maskClears_;
    backToCall_ = false;
    FieldLeave(CallEdit);
    QWidget* next = CallEdit;
    if (maskClears_ == clears && !backToCall_) {
        const InvalidMarks marks{IsMarked(CallEdit), IsMarked(RstTxEdit), IsMarked(RstRxEdit)};
        const EnterStep step = DecideEnter(Tag(CallEdit), [this](MaskField f) {
            return Control(FieldControlName(f))->isVisibleTo(EingabePanel);
        }, marks);
        // With the call as the only field there is nothing to move to; nothing is saved.
        if (step.kind != EnterStep::Save) next = Control(FieldControlName(step.target));
    }
    // The QSO's time is that of the call, unless the entry was discarded.
    if (maskClears_ == clears) AutoDateTimeTimer->stop();
    backToCall_ = false;
    next->setFocus(Qt::TabFocusReason);
    // Entered now, also while the main window is behind the cluster window and hears no focus.
    if (entered_ != next) FieldEnter(next);
}

void TEingabePage::CallEditChange() {
    RefListeCallChange();
    const auto& lookup = ReferenceLookups().DxccLookupName;
    DxccValueLabel->setText(DxccValueCaption(lookup ? lookup(TrimCall(CallEdit->text())) : QString()));
}

// ---- the save ------------------------------------------------------------------------------

bool TEingabePage::QslChecked(QDateEdit* picker) const {
    return (picker == QslOutPicker ? QslOutCheck : QslInCheck)->isChecked();
}

void TEingabePage::SetQslChecked(QDateEdit* picker, bool checked) {
    (picker == QslOutPicker ? QslOutCheck : QslInCheck)->setChecked(checked);
}

void TEingabePage::SaveQso() {
    // Typed QSL dates are read before anything is stored; one that does not exist stops here.
    for (QDateEdit* picker : {QslOutPicker, QslInPicker})
        if (QslChecked(picker)) TypedDate(picker);
    MaskValues v;
    v.number = book_.Session.NextNumber();
    v.date = DateLabel->text();
    v.utc = UtcLabel->text();
    v.band = BandLabel->text();
    v.mode = ModeLabel->text();
    v.call = CallEdit->text();
    v.rstTx = RstTxEdit->text();
    v.rstRx = RstRxEdit->text();
    v.dok = DokEdit->text();
    v.name = NameEdit->text();
    v.qth = QthEdit->text();
    v.locator = LocatorEdit->text();
    v.txPwr = TxPwrLabel->text();
    v.comments = CommentsMemo->toPlainText();
    if (QslChecked(QslOutPicker)) v.qslOut = QslOutPicker->date();
    if (QslChecked(QslInPicker)) v.qslIn = QslInPicker->date();
    {
        // The lower list shows the new row once the mask is cleared, not before.
        const QScopedValueRollback<bool> own(ownSave_, true);
        const SavePlan plan = PlanSave(v);
        book_.Session.Append(plan.record, plan.nextNumber);
    }
    ClearMask();
    ShowLastRow();
    if (ContestNumbering(*book_.Ini)) {
        emit ContestNumberUsed();
    }
}

void TEingabePage::FollowAppended() {
    if (!ownSave_) ShowLastRow();
}

void TEingabePage::TakeLastQsoLabels() {
    const TLogListModel& rows = *book_.LogRows;
    if (rows.RecordCount() == 0) return;
    const TDS last = rows.Record(rows.RecordCount());
    if (!last[dsBand].isEmpty()) BandLabel->setText(last[dsBand]);
    if (!last[dsMode].isEmpty()) ModeLabel->setText(last[dsMode]);
    if (!last[dsTxPwr].isEmpty()) TxPwrLabel->setText(last[dsTxPwr]);
}

void TEingabePage::ShowLastRow() {
    if (TLogListModel* lower = Liste2StringGrid->LogModel()) {
        const int last = lower->RecordCount();
        Liste2StringGrid->SetRow(last);
        Liste2StringGrid->scrollTo(lower->index(last - 1, 0), QAbstractItemView::PositionAtBottom);
    }
}

void TEingabePage::ShowFromStart(std::initializer_list<QLineEdit*> fields) {
    for (QLineEdit* e : fields)
        if (!e->hasFocus()) e->setCursorPosition(0);
}

void TEingabePage::ClearMask() {
    ++maskClears_;
    AutoDateTimeTimer->start();
    for (const auto& [field, value] : ClearMaskValues(*book_.Ini)) {
        QWidget* w = Control(FieldControlName(field));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(value);
    }
    ResetQslPickers();
    CallEdit->setFocus(Qt::OtherFocusReason);
    SetMarked(RstRxEdit, false);
    SetMarked(RstTxEdit, false);
}

void TEingabePage::ResetQslPickers() {
    const QDate today = DateFromLabel(MaskDateText(platform::Date()));
    for (QDateEdit* p : {QslOutPicker, QslInPicker}) {
        p->setDate(today);
        SetQslChecked(p, false);
    }
}

void TEingabePage::ShowStartUpFields(const StartUpFlags& flags) {
    for (int l = 0; l < kFieldLetters; ++l)
        if (!FieldLetterTable()[size_t(l)].editor) ShowField(l, flags[size_t(l)]);
}

void TEingabePage::AutoDateTimeTimerTimer() {
    const MaskClock c = AutoDateTime(platform::Now(), book_.UtcOffsetDays);
    DateLabel->setText(c.date);
    UtcLabel->setText(c.utc);
}

// ---- band and mode -------------------------------------------------------------------------

int TEingabePage::TextToBandIndex(const QString& text) { return kivo::TextToBandIndex(text); }
int TEingabePage::TextToModeIndex(const QString& text) { return kivo::TextToModeIndex(text); }

namespace {
bool AskFree(const QString& caption, int prompt, QString& value) {
    return platform::InputQuery(caption, UiText()[size_t(prompt)], value);
}
}  // namespace

void TEingabePage::BandIndexToText(int index, QString& text) {
    text = kivo::BandIndexToText(index, BandLabel->text(), AskFree);
}

void TEingabePage::ModeIndexToText(int index, QString& text) {
    text = kivo::ModeIndexToText(index, ModeLabel->text(), AskFree);
}

// ---- the hidden editors --------------------------------------------------------------------

void TEingabePage::OpenEditor(QWidget* editor) {
    QLabel* over = editor == DatePicker ? DateLabel : editor == UtcPicker ? UtcLabel
                 : editor == BandListBox ? BandLabel : editor == ModeListBox ? ModeLabel : TxPwrLabel;
    const QRect r = over->geometry();
    const bool list = editor == BandListBox || editor == ModeListBox;
    const int width = std::max(r.width(), editor == DatePicker ? 220 : 90);
    const int height = list ? std::min(EingabePanel->height() - r.top(), 16 * 14) : editor->sizeHint().height();
    editor->setGeometry(std::min(r.left(), std::max(0, EingabePanel->width() - width)), r.top(), width,
                        std::max(height, 20));
    editor->show();
    editor->raise();
    // A caption that does not read as a date or time raises here: the editor stays shown with
    // its previous value and without the focus.
    if (editor == DatePicker) {
        DatePicker->setDate(DateFromLabel(DateLabel->text()));
        editor->setFocus(Qt::OtherFocusReason);
    } else if (editor == UtcPicker) {
        UtcPicker->setTime(TimeFromLabel(UtcLabel->text()));
        editor->setFocus(Qt::OtherFocusReason);
    } else if (editor == BandListBox) {
        BandListBox->setCurrentRow(TextToBandIndex(BandLabel->text()));
        editor->setFocus(Qt::OtherFocusReason);
    } else if (editor == ModeListBox) {
        ModeListBox->setCurrentRow(TextToModeIndex(ModeLabel->text()));
        editor->setFocus(Qt::OtherFocusReason);
    } else {
        TxPwrEdit->setText(TxPwrLabel->text());
        editor->setFocus(Qt::OtherFocusReason);
        TxPwrEdit->selectAll();
    }
}

void TEingabePage::DateLabelDblClick() { OpenEditor(DatePicker); }
void TEingabePage::UtcLabelDblClick() { OpenEditor(UtcPicker); }
void TEingabePage::BandLabelDblClick() { OpenEditor(BandListBox); }
void TEingabePage::ModeLabelDblClick() { OpenEditor(ModeListBox); }
void TEingabePage::TxPwrLabelDblClick() { OpenEditor(TxPwrEdit); }

void TEingabePage::CloseEditor(QWidget* editor) {
    // A typed date or time that does not exist keeps the editor open.
    if (editor == DatePicker) TypedDate(DatePicker);
    else if (editor == UtcPicker) TypedTime(UtcPicker);
    editor->hide();
    if (editor == DatePicker) {
        AutoDateTimeTimer->stop();
        DateLabel->setText(MaskDateText(DatePicker->date()));
    } else if (editor == UtcPicker) {
        AutoDateTimeTimer->stop();
        UtcLabel->setText(MaskTimeText(UtcPicker->time()));
    } else if (editor == BandListBox) {
        QString text;
        BandIndexToText(BandListBox->currentRow(), text);
        BandLabel->setText(text);
        HrdDdeSendBand(text);
    } else if (editor == ModeListBox) {
        QString text;
        ModeIndexToText(ModeListBox->currentRow(), text);
        ModeLabel->setText(text);
        HrdDdeSendMode(text);
    } else {
        TxPwrLabel->setText(TxPwrEdit->text());
    }
    CallEdit->setFocus(Qt::OtherFocusReason);
}

void TEingabePage::HrdDdeSendBand(const QString& band) { book_.HrdDdeSendBand(band); }
void TEingabePage::HrdDdeSendMode(const QString& mode) { book_.HrdDdeSendMode(mode); }

void TEingabePage::SpecialsExit(QWidget* sender) {
    if (sender->isHidden()) return;
    bounceFrom_ = sender;
    platform::Beep();
}

bool TEingabePage::TxPwrEditKeyPress(QChar key) {
    const PowerKey k = kivo::TxPwrKeyPress(key);
    if (k.noticeUiText >= 0) platform::ShowMessage(UiText()[size_t(k.noticeUiText)]);
    return !k.accept;
}

bool TEingabePage::TxPwrEditKeyDown(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const int watts = TxPwrStep(Tag(TxPwrEdit), key == Qt::Key_Up ? PowerArrow::Up : PowerArrow::Down);
    TxPwrEdit->setText(TxPwrText(watts));
    TxPwrEdit->setCursorPosition(0);
    return true;
}

void TEingabePage::TxPwrEditChange() {
    const PowerTextFix fix = TxPwrTextChanged(TxPwrEdit->text(), TxPwrEdit->cursorPosition());
    if (fix.changed) {
        const QSignalBlocker block(TxPwrEdit);
        TxPwrEdit->setText(fix.text);
        TxPwrEdit->setCursorPosition(fix.caret);
    }
    SetTag(TxPwrEdit, fix.stepValue);
}

void TEingabePage::DxccValueLabelClick() { book_.DxccInfo(TrimCall(CallEdit->text())); }

void TEingabePage::LinkMouseEnter(QLabel* sender) {
    QFont f = sender->font();
    f.setUnderline(true);
    sender->setFont(f);
}

void TEingabePage::LinkMouseLeave(QLabel* sender) {
    QFont f = sender->font();
    f.setUnderline(false);
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    sender->setFont(f);
}

// ---- function keys -------------------------------------------------------------------------

QWidget* TEingabePage::EditorOf(int letter) const {
    return Control(FieldLetterTable()[size_t(letter)].control);
}

void TEingabePage::ShowField(int letter, bool visible) {
    const FieldLetterInfo& f = FieldLetterTable()[size_t(letter)];
    Control(f.control)->setVisible(visible);
    for (const char* name : f.followers)
        if (QWidget* w = Control(name)) w->setVisible(visible);
}

void TEingabePage::RunKey(int n, bool buttonClick) {
    const QString letters = book_.Ini->ReadString("Buttons", ButtonKeyName(n), QString());
    FieldStates states;
    for (int l = 0; l < kFieldLetters; ++l) states[size_t(l)] = !EditorOf(l)->isHidden();
    for (const LetterAction& a : PlanKeyRun(letters, states, buttonClick)) {
        QWidget* w = EditorOf(a.letter);
        switch (a.kind) {
        case LetterAction::OpenEditor: {
            QWidget* focus = QApplication::focusWidget();
            if (OpeningSetsSkipFlag(focus ? focus->objectName() : QString())) SetTag(CallEdit, 1);
            OpenEditor(w);
            break;
        }
        case LetterAction::CloseEditor: CloseEditor(w); break;
        case LetterAction::ShowField: ShowField(a.letter, true); break;
        case LetterAction::HideField: ShowField(a.letter, false); break;
        }
    }
}

bool TEingabePage::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    const bool onEntry = book_.MainPageControl->currentIndex() == 0 && book_.MainPageControl->isEnabled();
    const EntryKeyCommand c = DecideEntryKey(key, modifiers & Qt::ControlModifier, onEntry);
    switch (c.kind) {
    case EntryKeyCommand::None: break;
    case EntryKeyCommand::RunKey: RunKey(c.key, false); break;
    case EntryKeyCommand::ClearMask: {
        ClearMask();
        if (TLogListModel* lower = Liste2StringGrid->LogModel(); lower && lower->RecordCount() > 0) {
            Liste2StringGrid->SetRow(lower->RecordCount());
            Liste2StringGrid->scrollTo(lower->index(lower->RecordCount() - 1, 0), QAbstractItemView::PositionAtBottom);
        }
        break;
    }
    case EntryKeyCommand::Callbook: CallbookLabelClick(); break;
    case EntryKeyCommand::DxccInfo:
        if (!DxccValueLabel->text().isEmpty()) DxccValueLabelClick();
        break;
    case EntryKeyCommand::ToggleListFocus:
        if (Liste2StringGrid->hasFocus()) CallEdit->setFocus(Qt::OtherFocusReason);
        else Liste2StringGrid->setFocus(Qt::OtherFocusReason);
        break;
    case EntryKeyCommand::ReferenceLogs: StandartfunktionReferenzLogs(); break;
    }
    return c.consume;
}

void TEingabePage::NewButtonCaption() {
    const auto keys = ReadButtonKeys(*book_.Ini);
    const UiTextFn ui = [](int i) { return UiText()[size_t(i)]; };
    for (int n = 1; n <= kFunctionKeys; ++n) {
        B[size_t(n - 1)]->setText(ButtonCaption(n, keys[size_t(n - 1)]));
        B[size_t(n - 1)]->setToolTip(ButtonHint(n, keys[size_t(n - 1)], ui));
    }
    FitButtonCaptions();
}

void TEingabePage::EingabePanelResize() {
    const int w = EingabePanel->width();
    for (int n = 1; n <= kFunctionKeys; ++n) {
        QLabel* b = B[size_t(n - 1)];
        b->setGeometry(ButtonLeft(n, w), b->y(), ButtonWidth(w), b->height());
    }
    FitButtonCaptions();
}

void TEingabePage::FitButtonCaptions() {
    // A caption breaks only between field names ("F3: DOK," over "QTH"), never inside one.
    const QFont window = EingabePanel->font();
    if (window.pointSizeF() <= 0) return;
    const int room = B[0]->contentsRect().width();
    // A key stays on the line of its first name ("F4: Mode" is one line) wherever the smallest
    // font lets it.
    double smallest = window.pointSizeF();
    while (smallest - 0.5 > kMinCaptionPoints) smallest -= 0.5;
    QFont f = window;
    f.setPointSizeF(smallest);
    std::vector<bool> keyWithName;
    for (QLabel* b : B) keyWithName.push_back(QFontMetrics(f).horizontalAdvance(KeyWithFirstName(b->text())) <= room);
    for (double size = window.pointSizeF(); size > kMinCaptionPoints; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics fm(f);
        bool fits = true;
        for (size_t i = 0; i < B.size(); ++i) {
            for (const QString& piece : KeyCaptionPieces(B[i]->text()))
                if (fm.horizontalAdvance(piece) > room) fits = false;
            if (keyWithName[i] && fm.horizontalAdvance(KeyWithFirstName(B[i]->text())) > room) fits = false;
        }
        if (fits) break;
    }
    for (QLabel* b : B)
        if (b->font() != f) b->setFont(f);
}

void TEingabePage::astaturkrzel1Click() {
    if (!HotKeyForm) HotKeyForm = new THotKeyForm(window());
    const UiTextFn ui = [](int i) { return UiText()[size_t(i)]; };
    HotKeyForm->SetLines(ShortcutListLines(ReadButtonKeys(*book_.Ini), ui));
    HotKeyForm->exec();
}

void TEingabePage::LocatorEditChange() {
    if (!book_.Ini) return;  // the mask is filled before the settings are read
    const LocatorLabels labels = LocatorEditLabels(OwnLocator(*book_.Ini), LocatorEdit->text());
    BearingValueLabel->setText(labels.bearing);
    DistanceValueLabel->setText(labels.distance);
    if (RefListShown()) ChangeRefListe();
}

void TEingabePage::DokEditChange() {
    const QString dok = DokEdit->text();
    EditDokLabels labels;
    if (EditDokLooksUp(dok)) labels = EditDokLookup(dok, DistriktValueLabel->text(), *DokIni());
    OvValueLabel->setText(labels.ov);
    DistriktValueLabel->setText(labels.distrikt);
    if (RefListShown()) ChangeRefListe();
}

void TEingabePage::DistriktValueLabelClick() {
    if (DistriktValueLabel->text().isEmpty()) return;
    const QString address = DokWebsite(DokEdit->text(), *DokIni());
    if (!address.isEmpty()) ShellOpen(address);
}
