// The entry page's keys as the window system delivers them: a key acts on its release only
// when the main window saw it go down, and with the Ctrl state of its press. A popup closed
// with Esc leaves the mask as it was; a quick Ctrl chord whose Ctrl goes up first still counts.
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/ReferenceSeams.h"
#include "app/reference/DxccAccess.h"
#include "app/windows/About.h"
#include "app/windows/DxccInfo.h"
#include "app/windows/HotKey.h"
#include "platform/codec.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include <functional>

namespace {

class EntryKeysTest : public PagesTest {
protected:
    TEingabePage* p = nullptr;

    void SetUp() override {
        PagesTest::SetUp();
        ReferenceLookups().DxccLookupName = [](const QString& call) { return DxccLookupName(call); };
        language::MutableUiText()[6] = "Ung\u00fcltiger Locator";
        language::MutableUiText()[14] = "Kein Callbook";
        dir.write("DXCC.csv", platform::ToAnsi("Kopf\r\n1;Testland;EU;42;CQ 14;10;51;Normalzeit;NZ;Sommerzeit;SZ;1;1;"
                                               "01:00;01:00;Beginn: Letzter Sonntag im Maerz;"
                                               "Ende: Letzter Sonntag im Oktober;TL;TM\r\n"));
        dir.write("DXCC.ini", "[DXCC]\r\nTL=1\r\nTM=1\r\n");
        dxcc::ResetCache();
        WriteLog({Qso(1, "TM1ABC"), Qso(2, "TL2CD")});
        if (!AboutForm) AboutForm = new TAboutForm;
        Open();
        p = form->EingabeTS;
        form->MainPageControl->setCurrentWidget(p);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        delete DxccInfoForm;
        DxccInfoForm = nullptr;
        delete AboutForm;
        AboutForm = nullptr;
        delete HotKeyForm;  // a child of the main window, made by the mask: gone before the window
        HotKeyForm = nullptr;
        PagesTest::TearDown();
        language::MutableUiText()[6].clear();
        language::MutableUiText()[14].clear();
        dxcc::ResetCache();
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // The main window active again with its keyboard focus, as after a popup closed.
    void BackInMainWindow() {
        if (QApplication::activeWindow() != form.get()) form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    }
    // A call and a name typed into the mask, the focus in the name field.
    void TypeQso() {
        p->CallEdit->setFocus();
        QTest::keyClicks(p->CallEdit, "tl7xy");
        p->NameEdit->setFocus();
        QTest::keyClicks(p->NameEdit, "hans");
        ASSERT_EQ(p->CallEdit->text(), "TL7XY");
        ASSERT_EQ(p->NameEdit->text(), "Hans");
        ASSERT_EQ(Focus(), p->NameEdit);
    }
    // While `open` runs its popup, Esc goes down in the popup (which closes on it); `seen`
    // tells which window that was. Esc then comes up where the keyboard focus is afterwards.
    QString CloseWithEsc(const std::function<void()>& open) {
        QString seen = "-";
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) popup = QApplication::activeModalWidget();
            if (!popup) return;
            seen = popup->metaObject()->className();
            QTest::keyPress(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        });
        open();
        QApplication::processEvents();
        if (seen == "-") {  // a popup that does not block: it is open now
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return "no popup";
            seen = popup->metaObject()->className();
            QTest::keyPress(popup, Qt::Key_Escape);
            if (QApplication::activePopupWidget()) return "still open";
        }
        BackInMainWindow();
        QTest::keyRelease(Focus(), Qt::Key_Escape);
        return seen;
    }
};

TEST_F(EntryKeysTest, EscThatClosedAPopupLeavesTheMask) {
    platform::SetDialogHook({});  // real message boxes: the key must reach them
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"TDxccInfoForm", [&] { QTest::keyClick(Focus(), Qt::Key_D, Qt::ControlModifier); }},
        {"TAboutForm", [&] { QTest::keyClick(Focus(), Qt::Key_I, Qt::ControlModifier); }},
        {"THotKeyForm", [&] { QTest::keyClick(Focus(), Qt::Key_T, Qt::ControlModifier); }},
        {"QMessageBox", [&] { QTest::keyClick(Focus(), Qt::Key_B, Qt::ControlModifier); }},  // no call book
        {"QMessageBox", [&] {  // "Ungültiger Locator"
             p->LocatorEdit->setFocus();
             QTest::keyClicks(p->LocatorEdit, "zz99zz");
         }},
        {"QMenu", [&] {
             QMenuBar* bar = form->menuBar();
             QAction* first = bar->actions().value(0);
             ASSERT_TRUE(first);
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(first).center());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeQso();
        EXPECT_EQ(CloseWithEsc(c.open), c.what);
        EXPECT_EQ(p->CallEdit->text(), "TL7XY") << "the Esc that closed the popup cleared the mask";
        EXPECT_EQ(p->NameEdit->text(), "Hans");
        p->CallEdit->clear();
        p->NameEdit->clear();
        p->LocatorEdit->clear();
    }
    // Esc pressed and released in the main window still clears it.
    TypeQso();
    QTest::keyClick(Focus(), Qt::Key_Escape);
    EXPECT_EQ(p->CallEdit->text(), "");
    EXPECT_EQ(p->NameEdit->text(), "");
}

// A key event as the window system hands it over: its time stamp, and the repeat flag the
// toolkit sets only when it finds the repeat's press already queued behind its release.
void Deliver(QEvent::Type type, Qt::Key key, unsigned long time, bool flagged = false, QWidget* to = nullptr) {
    QWidget* w = to ? to : QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_TRUE(w);
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Escape ? QString(QChar(27)) : QString(), flagged);
    e.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);
}

TEST_F(EntryKeysTest, AHeldEscThatClosedThePopupLeavesTheMaskWhileItRepeats) {
    // Ctrl+D, then Esc held past the repeat delay: its press closes the DXCC window, its
    // repeats (a release and a press of one time each) reach the main window.
    TypeQso();
    QString closed = "-";
    QTimer::singleShot(0, [&] {
        if (!DxccInfoForm || !DxccInfoForm->isVisible()) return;
        Deliver(QEvent::KeyPress, Qt::Key_Escape, 1000, false,
                DxccInfoForm->focusWidget() ? DxccInfoForm->focusWidget() : DxccInfoForm);
        closed = DxccInfoForm->isVisible() ? "still open" : "closed";
        DxccInfoForm->reject();
    });
    QTest::keyClick(Focus(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(closed, "closed");
    BackInMainWindow();
    for (unsigned long t = 1500; t < 1800; t += 33) {
        Deliver(QEvent::KeyRelease, Qt::Key_Escape, t, t == 1533);  // now and then the toolkit sees it
        Deliver(QEvent::KeyPress, Qt::Key_Escape, t, t == 1533);
    }
    Deliver(QEvent::KeyRelease, Qt::Key_Escape, 1900);
    EXPECT_EQ(p->CallEdit->text(), "TL7XY") << "a repeat of the Esc that closed the popup cleared the mask";
    EXPECT_EQ(p->NameEdit->text(), "Hans");
    // A new stroke still clears it.
    Deliver(QEvent::KeyPress, Qt::Key_Escape, 2500);
    Deliver(QEvent::KeyRelease, Qt::Key_Escape, 2600);
    EXPECT_EQ(p->CallEdit->text(), "");
    EXPECT_EQ(p->NameEdit->text(), "");
}

TEST_F(EntryKeysTest, EscThatClosedAMenuGivesTheKeyboardBackSoTheNextEscClearsTheMask) {
    QMenuBar* bar = form->menuBar();
    const std::pair<const char*, std::function<void()>> openings[] = {
        {"a click on the bar", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center()); }},
        {"Alt+D", [&] { QTest::keyClick(Focus(), Qt::Key_D, Qt::AltModifier); }},
    };
    for (const auto& [how, open] : openings) {
        SCOPED_TRACE(how);
        TypeQso();
        open();
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu*>(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_FALSE(QApplication::activePopupWidget());
        QTest::qWait(0);
        BackInMainWindow();
        EXPECT_EQ(Focus(), p->NameEdit) << (Focus() ? Focus()->metaObject()->className() : "no focus");
        EXPECT_EQ(p->CallEdit->text(), "TL7XY");
        QTest::keyClick(Focus(), Qt::Key_Escape);
        EXPECT_EQ(p->CallEdit->text(), "") << "the Esc after the menu's went to the menu bar";
    }
}

TEST_F(EntryKeysTest, AReleaseWithoutItsPressDoesNothing) {
    TypeQso();
    QTest::keyRelease(Focus(), Qt::Key_Escape);
    EXPECT_EQ(p->CallEdit->text(), "TL7XY");
    dialogs.clear();
    QTest::keyRelease(Focus(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.seen.empty()) << "Ctrl+B without its press ran the call-book lookup";
    // A press that went elsewhere is forgotten once it comes up there: the next release in the
    // main window alone does not count.
    QWidget other;
    QTest::keyClick(&other, Qt::Key_Escape);
    QTest::keyRelease(p->NameEdit, Qt::Key_Escape);
    EXPECT_EQ(p->CallEdit->text(), "TL7XY");
}

TEST_F(EntryKeysTest, QuickCtrlChordCountsWhenCtrlComesUpFirst) {
    // `xdotool key ctrl+d` as X delivers it: Ctrl down, D down, Ctrl up, D up; D's release
    // carries no Ctrl any more.
    auto quick = [&](Qt::Key k) {
        QWidget* w = Focus();
        QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(w, k, Qt::ControlModifier);
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        QTest::keyRelease(w, k, Qt::NoModifier);
    };
    p->CallEdit->setFocus();
    QTest::keyClicks(p->CallEdit, "TL7XY");
    QString shown = "-";
    QTimer::singleShot(0, [&] {
        if (!DxccInfoForm || !DxccInfoForm->isVisible()) return;
        shown = DxccInfoForm->windowTitle();
        DxccInfoForm->reject();
    });
    quick(Qt::Key_D);
    EXPECT_EQ(shown, "Testland") << "Ctrl+D";
    BackInMainWindow();
    p->CallEdit->setFocus();
    quick(Qt::Key_L);
    EXPECT_EQ(Focus(), p->Liste2StringGrid) << "Ctrl+L";
    quick(Qt::Key_L);
    EXPECT_EQ(Focus(), p->CallEdit) << "Ctrl+L back";
    dialogs.clear();
    quick(Qt::Key_B);
    EXPECT_EQ(dialogs.texts(), QStringList{"Kein Callbook"}) << "Ctrl+B";
    // A plain d typed into the call is no command, whenever Ctrl comes.
    p->CallEdit->clear();
    QTest::keyClick(p->CallEdit, Qt::Key_D);
    EXPECT_EQ(p->CallEdit->text(), "D");
}

}  // namespace
