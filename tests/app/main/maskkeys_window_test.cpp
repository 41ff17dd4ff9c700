// The entry mask worked from the keyboard: its checks hold however the focus came to a field
// (a message box that closed on a held key, a window the window system did not activate, a
// click), the QSL dates and the UTC editor take what is typed, and every way back to the page
// lands in the call field.
#include "pages_fixture.h"

#include "app/main/CheckDatePicker.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/PlePage.h"
#include "app/main/SuchePage.h"
#include "app/main/ListePage.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <variant>
#include <vector>

namespace {

class MaskKeysTest : public PagesTest {
protected:
    TEingabePage* p = nullptr;

    void SetUp() override {
        PagesTest::SetUp();
        WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB")});
        Open();
        p = form->EingabeTS;
        form->MainPageControl->setCurrentWidget(p);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        p->CallEdit->setFocus();
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    std::string Log() const { return dir.read("test.log").toStdString(); }
    // The widget the window system hands the main window's keys to: its focus widget, active
    // or not.
    QWidget* KeyTarget() const { return form->focusWidget() ? form->focusWidget() : form.get(); }
    // A key event as the window system hands it over, with its time stamp and the repeat flag
    // the toolkit sets only now and then.
    static void Deliver(QWidget* to, QEvent::Type type, Qt::Key key, unsigned long time, bool flagged = false) {
        const QString text = key == Qt::Key_Return ? QString(QChar(13)) : QString();
        QKeyEvent e(type, key, Qt::NoModifier, text, flagged);
        e.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(to, &e);
    }
    void BackInMainWindow() {
        if (QApplication::activeWindow() != form.get()) form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    }
};

// ---- the mask's checks, however the focus came ------------------------------------------------

TEST_F(MaskKeysTest, AHeldEnterThatClosedAMessageBoxDoesNotGoThroughTheMask) {
    const std::string lines = Log();
    QMessageBox box(QMessageBox::Critical, "Fehler", "Der Wert \"1e308\" von UtcDiff ...", QMessageBox::Ok, form.get());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    Deliver(box.focusWidget() ? box.focusWidget() : &box, QEvent::KeyPress, Qt::Key_Return, 1000);
    ASSERT_FALSE(box.isVisible()) << "the press closes the box";
    BackInMainWindow();
    ASSERT_EQ(Focus(), p->CallEdit);
    // Held for a while: a release and a press of one time each, flagged now and then.
    for (unsigned long t = 1500; t < 3500; t += 33) {
        Deliver(KeyTarget(), QEvent::KeyRelease, Qt::Key_Return, t, t % 5 == 0);
        Deliver(KeyTarget(), QEvent::KeyPress, Qt::Key_Return, t, t % 5 == 0);
    }
    Deliver(KeyTarget(), QEvent::KeyRelease, Qt::Key_Return, 3600);
    EXPECT_EQ(Log(), lines);
    EXPECT_EQ(Focus(), p->CallEdit) << "the box's key moved through the mask";
    EXPECT_FALSE(p->IsMarked(p->RstTxEdit));
    EXPECT_FALSE(p->IsMarked(p->CallEdit));
    // The next stroke of Enter is the mask's again.
    Deliver(KeyTarget(), QEvent::KeyPress, Qt::Key_Return, 4000);
    Deliver(KeyTarget(), QEvent::KeyRelease, Qt::Key_Return, 4100);
    EXPECT_EQ(Focus(), p->RstTxEdit);
    EXPECT_TRUE(p->IsMarked(p->CallEdit)) << "an empty call is marked when left";
}

TEST_F(MaskKeysTest, KeysToAWindowTheWindowSystemDidNotActivateGoThroughTheChecks) {
    // After a message box of the start no window may be active, and the keys still come to the
    // main window's focus widget: without focus events.
    const std::string lines = Log();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(KeyTarget(), p->CallEdit);
    for (unsigned long t = 1000; t < 1000 + 25 * 100; t += 100) {
        Deliver(KeyTarget(), QEvent::KeyPress, Qt::Key_Return, t);
        Deliver(KeyTarget(), QEvent::KeyRelease, Qt::Key_Return, t + 50);
    }
    EXPECT_EQ(Log(), lines) << "a QSO without a call was saved";
    // A call typed there is checked as anywhere.
    p->CallEdit->setFocus();
    ASSERT_EQ(KeyTarget(), p->CallEdit);
    p->CallEdit->clear();
    QTest::keyClicks(KeyTarget(), "dl9zz");
    unsigned long t = 5000;
    while (KeyTarget() != p->QslInPicker && t < 6000) {
        Deliver(KeyTarget(), QEvent::KeyPress, Qt::Key_Return, t += 10);
        Deliver(KeyTarget(), QEvent::KeyRelease, Qt::Key_Return, t += 10);
    }
    EXPECT_TRUE(p->IsMarked(p->RstTxEdit)) << "RST TX left empty";
    Deliver(KeyTarget(), QEvent::KeyPress, Qt::Key_Return, t += 10);
    EXPECT_EQ(KeyTarget(), p->RstTxEdit);
    EXPECT_EQ(Log(), lines);
}

TEST_F(MaskKeysTest, EnterInTheLastFieldSavesNoQsoWithoutACallHoweverTheFocusCame) {
    const std::string lines = Log();
    // Ctrl+L leaves the call field for the list without its check; a click then goes to the
    // last field.
    QTest::keyClick(Focus(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(Focus(), p->Liste2StringGrid);
    EXPECT_FALSE(p->IsMarked(p->CallEdit));
    QTest::mouseClick(p->QslInPicker, Qt::LeftButton);
    p->QslInPicker->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(Focus(), p->QslInPicker);
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Log(), lines) << "a QSO without a call was saved";
    EXPECT_EQ(Focus(), p->CallEdit);
    // With a call it saves.
    QTest::keyClicks(p->CallEdit, "dl9zz");
    p->RstTxEdit->setText("59");
    p->RstRxEdit->setText("59");
    p->QslInPicker->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Focus(), Qt::Key_Return);
    ASSERT_EQ(LogLines().size(), 4);
    EXPECT_EQ(LogLines().back().split(';')[5], "DL9ZZ");
}

// ---- QSL dates and the UTC editor from the keyboard ---------------------------------------------

TEST_F(MaskKeysTest, QslDatesAreSetFromTheKeyboardAndGoIntoTheRecord) {
    p->CallEdit->setText("DL9ZZ");
    p->RstTxEdit->setText("59");
    p->RstRxEdit->setText("57");
    // Space toggles the check box of the picker that has the focus.
    p->QslOutPicker->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focus(), p->QslOutPicker);
    QTest::keyClick(Focus(), Qt::Key_Space);
    EXPECT_TRUE(p->QslChecked(p->QslOutPicker));
    QTest::keyClick(Focus(), Qt::Key_Space);
    EXPECT_FALSE(p->QslChecked(p->QslOutPicker));
    EXPECT_EQ(p->QslOutPicker->date(), QDate(2024, 6, 15)) << "Space changes no date";
    // A date typed into the unticked picker ticks it, with its dots, part by part or as digits.
    QTest::keyClicks(Focus(), "15.12.2026");
    EXPECT_TRUE(p->QslChecked(p->QslOutPicker));
    QTest::keyClick(Focus(), Qt::Key_Return);
    ASSERT_EQ(Focus(), p->QslInPicker);
    EXPECT_FALSE(p->QslChecked(p->QslInPicker));
    for (const char* part : {"3", "1"}) {  // 3, Right, 1, Right, 2027: the toolkit's sections
        QTest::keyClicks(Focus(), part);
        QTest::keyClick(Focus(), Qt::Key_Right);
    }
    QTest::keyClicks(Focus(), "2027");
    EXPECT_EQ(p->QslInPicker->text(), "3.1.2027");
    EXPECT_TRUE(p->QslChecked(p->QslInPicker));
    QTest::keyClick(Focus(), Qt::Key_Return);  // the last field: the save
    const QList<QByteArray> fields = LogLines().back().split(';');
    ASSERT_EQ(fields.size(), 16);
    EXPECT_EQ(fields[5], "DL9ZZ");
    EXPECT_EQ(fields[14], "15.12.2026");
    EXPECT_EQ(fields[15], "03.01.2027");
    // An arrow sets a date too.
    p->QslInPicker->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(p->QslChecked(p->QslInPicker));
    QTest::keyClick(Focus(), Qt::Key_Up);
    EXPECT_TRUE(p->QslChecked(p->QslInPicker));
}

TEST_F(MaskKeysTest, TheUtcEditorTakesATimeAsTyped) {
    struct Case {
        std::vector<std::variant<const char*, Qt::Key>> keys;
        const char* shown;
    };
    const Case cases[] = {
        {{"12:34:00"}, "12:34:00"},
        {{"12", Qt::Key_Right, "34", Qt::Key_Right, "00"}, "12:34:00"},
        {{"123400"}, "12:34:00"},
        {{"9:5"}, "09:05:00"},
        {{"7", Qt::Key_Right, "8", Qt::Key_Right, "9"}, "07:08:09"},
        {{"1745"}, "17:45:00"},
        {{"12", Qt::Key_Shift, ":", "34", Qt::Key_Shift, ":", "56"}, "12:34:56"},  // ":" typed with Shift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        p->AutoDateTimeTimer->stop();
        p->UtcLabel->setText("12:31:40");
        QTest::mouseDClick(p->UtcLabel, Qt::LeftButton);
        ASSERT_EQ(Focus(), p->UtcPicker);
        for (const auto& k : c.keys) {
            if (std::holds_alternative<Qt::Key>(k)) QTest::keyClick(Focus(), std::get<Qt::Key>(k));
            else QTest::keyClicks(Focus(), std::get<const char*>(k));
        }
        QTest::keyClick(Focus(), Qt::Key_Return);
        EXPECT_TRUE(p->UtcPicker->isHidden());
        EXPECT_EQ(p->UtcLabel->text(), c.shown);
        EXPECT_EQ(Focus(), p->CallEdit);
    }
    // A time that does not exist is refused and stays for its correction.
    dialogs.clear();
    QTest::mouseDClick(p->UtcLabel, Qt::LeftButton);
    QTest::keyClicks(Focus(), "25:61");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{"'25:61' ist keine g\u00fcltige Zeit"});
    EXPECT_FALSE(p->UtcPicker->isHidden());
    EXPECT_EQ(Focus(), p->UtcPicker);
    EXPECT_EQ(p->UtcLabel->text(), "12:34:56");
    QTest::keyClicks(Focus(), "23:59");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(p->UtcLabel->text(), "23:59:00");
    // In the program's language.
    struct Restore {
        ~Restore() { platform::SetToolkitLanguage("de"); }
    } restore;
    platform::SetToolkitLanguage("en");
    dialogs.clear();
    QTest::mouseDClick(p->UtcLabel, Qt::LeftButton);
    QTest::keyClicks(Focus(), "24");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{"'24' is not a valid time"});
}

TEST_F(MaskKeysTest, TheEditPageTakesTheTimeAndTheQslDatesAsTheMaskDoes) {
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->ListeStringGrid->SetRow(2);
    form->ListeTS->ListeStringGridDblClick();
    TEditierenPage* e = form->EditierenTS;
    ASSERT_EQ(CurrentPage(), e);
    ASSERT_FALSE(e->eQslOutPicker->Checked());
    e->eUtcPicker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Focus(), "12");
    QTest::keyClick(Focus(), Qt::Key_Right);
    QTest::keyClicks(Focus(), "34");
    QTest::keyClick(Focus(), Qt::Key_Right);
    QTest::keyClicks(Focus(), "56");
    e->eQslOutPicker->DateEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Focus(), "15.12.2026");
    EXPECT_TRUE(e->eQslOutPicker->Checked());
    e->eQslInPicker->DateEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focus(), Qt::Key_Space);
    EXPECT_TRUE(e->eQslInPicker->Checked());
    QTest::keyClick(Focus(), Qt::Key_Space);
    EXPECT_FALSE(e->eQslInPicker->Checked());
    QTest::mouseClick(e->eOkBtn, Qt::LeftButton);
    const QList<QByteArray> fields = LogLines()[2].split(';');
    ASSERT_EQ(fields.size(), 16);
    EXPECT_EQ(fields[2], "12:34:56");
    EXPECT_EQ(fields[14], "15.12.2026");
    EXPECT_EQ(fields[15], "");
}

// ---- back to the entry page ---------------------------------------------------------------------

TEST_F(MaskKeysTest, EveryWayBackToTheEntryPageGivesTheCallFieldTheFocus) {
    QTabBar* tabs = form->MainPageControl->tabBar();
    auto clickTab = [&](QWidget* page) {
        const int i = form->MainPageControl->indexOf(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
    };
    TPlePage* ple = form->PleTS;
    struct Work {
        QWidget* page;
        const char* what;
        std::function<void()> work;
    };
    const Work works[] = {
        {ple, "a token typed", [&] {
             ple->pleEdit->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(ple->pleEdit, "20m");
             QTest::keyClick(ple->pleEdit, Qt::Key_Return);
         }},
        {ple, "a column set at once", [&] {
             // The range button disables itself and leaves the focus on the page tabs.
             auto* grid = ple->pleStringGrid;
             grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 3), grid->model()->index(1, 3)),
                                            QItemSelectionModel::ClearAndSelect);
             QTest::keyRelease(grid, Qt::Key_Shift);
             ASSERT_TRUE(ple->pleRangeSetBtn->isEnabled());
             ple->pleRangeSetEdit->setText("20M");
             QTest::mouseClick(ple->pleRangeSetBtn, Qt::LeftButton);
         }},
        {form->ListeTS, "a row chosen", [&] { form->ListeStringGrid->setFocus(Qt::MouseFocusReason); }},
        {form->SucheTS, "nothing", [] {}},
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"its tab", [&] { clickTab(p); }},
        {"the page history", [&] { QTest::mouseClick(form->BackSpeedButton, Qt::LeftButton); }},
    };
    for (const Work& w : works) {
        for (const auto& [how, back] : ways) {
            SCOPED_TRACE(w.page->objectName().toStdString() + ", " + w.what + ", back by " + how);
            p->CallEdit->setFocus();
            clickTab(w.page);
            ASSERT_EQ(form->MainPageControl->currentWidget(), w.page);
            w.work();
            back();
            ASSERT_EQ(form->MainPageControl->currentWidget(), p);
            EXPECT_EQ(Focus(), p->CallEdit) << (Focus() ? Focus()->metaObject()->className() : "no focus");
            EXPECT_FALSE(p->IsMarked(p->CallEdit));
            QTest::keyClicks(Focus(), "dl1x");
            EXPECT_EQ(p->CallEdit->text(), "DL1X");
            p->CallEdit->clear();
        }
    }
    // An editor open over the mask keeps the focus.
    QTest::mouseDClick(p->UtcLabel, Qt::LeftButton);
    ASSERT_EQ(Focus(), p->UtcPicker);
    clickTab(form->ListeTS);
    clickTab(p);
    EXPECT_EQ(Focus(), p->UtcPicker);
}

}  // namespace
