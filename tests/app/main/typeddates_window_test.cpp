// Dates typed on the pages: a date that does not exist is refused with the platform's message
// and stays in its field for correction, wherever it is typed; a date that exists is taken as
// typed, dots and all.
#include "pages_fixture.h"

#include "app/main/AuswertungenPage.h"
#include "app/main/CheckDatePicker.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/EvalTab.h"
#include "app/main/ListePage.h"
#include "app/main/LocatorTab.h"
#include "app/main/LogGrid.h"
#include "app/main/QslTab.h"
#include "app/main/SuchePage.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The platform's refusal for 31.02.2026 under the German toolkit language; the language test
// further down builds the English one for comparison.
const QString kNoDate = "'31.02.2026' ist kein g\u00fcltiges Datum";

class TypedDatesTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Record 2 carries 02.05.2024, which the search test expects as its only hit for "greater
        // than 01.05.2024".
        WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB", "02.05.2024")});
        Open();
        // Key clicks and the focus checks go through the application's focus widget, so the window
        // must be active before anything is typed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // Types into the picker as the keyboard does, the focus in it.
    void Type(QDateTimeEdit* picker, const QString& text) {
        // selectAll makes the typed characters replace the whole shown date instead of going into
        // one section of it, as a user who selected the field would do.
        picker->setFocus(Qt::TabFocusReason);
        picker->selectAll();
        QTest::keyClicks(picker, text);
    }
    void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Only Error-kind dialogs count, so information messages never disturb the comparisons; tests
    // clear the recorded dialogs before the step whose refusal they check.
    QStringList Errors() const {
        QStringList out;
        for (const auto& s : dialogs.seen)
            if (s.kind == platform::MsgKind::Error) out << s.text;
        return out;
    }
};

TEST_F(TypedDatesTest, EntryMaskDateEditorRefusesAndKeepsTheTypedDate) {
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->CallEdit->setFocus();
    // Stopped before the label is set, so the later check that it still reads 15.06.2024 depends
    // only on what the picker did.
    p->AutoDateTimeTimer->stop();
    p->DateLabel->setText("15.06.2024");
    // A double click on the label opens the picker as an editor over it; the assertion stops the
    // test if it did not open.
    QTest::mouseDClick(p->DateLabel, Qt::LeftButton);
    ASSERT_FALSE(p->DatePicker->isHidden());
    Type(p->DatePicker, "31.02.2026");
    EXPECT_EQ(p->DatePicker->text(), "31.02.2026") << "typed as text, not turned into another date";
    Enter(p->DatePicker);
    // Exactly one refusal: Enter reports the date once and does not also close or apply it.
    EXPECT_EQ(Errors(), QStringList{kNoDate});
    EXPECT_FALSE(p->DatePicker->isHidden()) << "the editor stays open for the correction";
    EXPECT_EQ(p->DatePicker->text(), "31.02.2026");
    EXPECT_EQ(Focus(), p->DatePicker);
    EXPECT_EQ(p->DateLabel->text(), "15.06.2024");
    // Corrected in place: the day goes, the right one comes.
    QTest::keyClick(p->DatePicker, Qt::Key_Home);
    QTest::keyClick(p->DatePicker, Qt::Key_Delete);
    QTest::keyClick(p->DatePicker, Qt::Key_Delete);
    QTest::keyClicks(p->DatePicker, "28");
    EXPECT_EQ(p->DatePicker->text(), "28.02.2026");
    Enter(p->DatePicker);
    EXPECT_TRUE(p->DatePicker->isHidden());
    EXPECT_EQ(p->DateLabel->text(), "28.02.2026");
    // A whole date typed over the shown one, with its dots; a short year and no year as elsewhere.
    for (auto [typed, shown] : {std::pair{"5.3.2026", "05.03.2026"}, {"7.8.25", "07.08.2025"}, {"1.2", "01.02.2024"}}) {
        QTest::mouseDClick(p->DateLabel, Qt::LeftButton);
        Type(p->DatePicker, typed);
        Enter(p->DatePicker);
        EXPECT_EQ(p->DateLabel->text(), shown) << typed;
    }
    // The recorded dialogs are never cleared in this test, so this proves the correction and the
    // three valid dates added no error to the first refusal.
    EXPECT_EQ(Errors(), QStringList{kNoDate});
}

TEST_F(TypedDatesTest, EntryMaskQslDateRefusedOnEnterOnLeavingAndAtTheSave) {
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->SetQslChecked(p->QslOutPicker, true);
    const QDate before = p->QslOutPicker->date();
    Type(p->QslOutPicker, "31.02.2026");
    Enter(p->QslOutPicker);
    EXPECT_EQ(Errors(), QStringList{kNoDate});
    EXPECT_EQ(Focus(), p->QslOutPicker) << "Enter does not go on to the next field";
    EXPECT_EQ(p->QslOutPicker->text(), "31.02.2026");
    EXPECT_EQ(p->QslOutPicker->date(), before);

    // Left by a click elsewhere: refused once the focus has moved, and the focus comes back.
    dialogs.clear();
    p->CallEdit->setFocus(Qt::MouseFocusReason);
    // The wait lets the event loop run, because the refusal only comes once the focus change has
    // been handled.
    QTest::qWait(1);
    EXPECT_EQ(Errors(), QStringList{kNoDate});
    EXPECT_EQ(Focus(), p->QslOutPicker);
    EXPECT_EQ(p->QslOutPicker->text(), "31.02.2026");

    // The save reads it too: nothing is stored.
    dialogs.clear();
    // Snapshot of the log file, compared after the failed save to prove nothing was appended.
    const auto lines = LogLines();
    p->CallEdit->setText("DL9ZZ");
    // The save reads the picker itself and throws rather than storing a record with some other
    // date; the typed call stays in its field.
    EXPECT_THROW(p->SaveQso(), platform::EConvertError);
    EXPECT_EQ(LogLines(), lines);
    EXPECT_EQ(p->CallEdit->text(), "DL9ZZ");
}

TEST_F(TypedDatesTest, EditPageRefusesTheSaveAndKeepsTheTypedDates) {
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    // Row 2 is F5BBB; the double click opens it on the edit page.
    form->ListeStringGrid->SetRow(2);
    form->ListeTS->ListeStringGridDblClick();
    TEditierenPage* e = form->EditierenTS;
    ASSERT_EQ(CurrentPage(), e);
    const auto lines = LogLines();
    // Both pickers go into one list as QDateTimeEdit*: the QSO date picker and the date editor
    // inside the QSL-out control.
    for (QDateTimeEdit* picker : {(QDateTimeEdit*)e->eDatePicker, (QDateTimeEdit*)e->eQslOutPicker->DateEdit}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        e->eQslOutPicker->SetChecked(true);
        Type(picker, "31.02.2026");
        dialogs.clear();
        QTest::mouseClick(e->eOkBtn, Qt::LeftButton);
        QTest::qWait(1);
        // Cleared just before the click, so one entry means the save alone reported it.
        EXPECT_EQ(Errors(), QStringList{kNoDate}) << "said once, by the save";
        EXPECT_EQ(LogLines(), lines) << "nothing is written";
        EXPECT_EQ(CurrentPage(), e);
        EXPECT_EQ(picker->text(), "31.02.2026");
        EXPECT_EQ(Focus(), picker);
        // Corrected at the end of each pass, so the next pass's refusal comes only from the next
        // picker.
        Type(picker, "3.5.2024");  // the correction
    }
    dialogs.clear();
    QTest::mouseClick(e->eOkBtn, Qt::LeftButton);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("|").toStdString();
    // Both corrected dates reach record 2's line, at the second and fifteenth semicolon-separated
    // fields.
    EXPECT_EQ(LogLines()[2].split(';')[1], "03.05.2024");
    EXPECT_EQ(LogLines()[2].split(';')[14], "03.05.2024");
}

TEST_F(TypedDatesTest, QslArrivalEvaluationFilterAndSearchRefuseTheTypedDate) {
    auto* ausw = form->AuswertungenTS;
    // The day a card arrived.
    TQslTab* q = ausw->QslTab;
    q->qslCallEdit->setText("F5BBB");
    Type(q->qslInDatePicker, "31.02.2026");
    dialogs.clear();
    // The arrival button throws; the hidden search panel shows no lookup was made with the bad
    // date.
    EXPECT_THROW(q->qslInBtnClick(), platform::EConvertError);
    EXPECT_EQ(Focus(), q->qslInDatePicker);
    EXPECT_EQ(q->qslInDatePicker->text(), "31.02.2026");
    EXPECT_TRUE(q->qslSearchPanel->isHidden());

    // The evaluation filter's dates.
    TEvalFilterStrip& f = ausw->LocatorTab->Filter;
    Type(f.StopDatePicker, "31.02.2026");
    // Value() reads the typed text and throws, so a filter is never built from a date that does
    // not exist.
    EXPECT_THROW(f.Value(), platform::EConvertError);
    EXPECT_EQ(f.StopDatePicker->text(), "31.02.2026");
    Type(f.StopDatePicker, "1.3.2026");
    // The date part becomes 1 March 2026 while the time of day already held by the picker is added
    // unchanged.
    EXPECT_EQ(f.Value().stop, platform::EncodeDate(2026, 3, 1) + platform::EncodeTime(18, 18, 46, 0))
        << "the picker keeps its time of day";

    // A date the search reads as one.
    TSuchePage* s = form->SucheTS;
    // Row 0 of the search is switched on and set to compare the date field with "greater than".
    s->sCheckBox[0]->setChecked(true);
    s->sFeldComboBox[0]->setCurrentIndex(1);      // "Date"
    s->sOperatorComboBox[0]->setCurrentIndex(4);  // "ist größer als"
    s->sEdit[0]->setText("31.02.2026");
    dialogs.clear();
    QTest::mouseClick(s->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(Errors(), QStringList{kNoDate});
    EXPECT_EQ(s->sEdit[0]->text(), "31.02.2026");
    s->sEdit[0]->setText("01.05.2024");
    dialogs.clear();
    QTest::mouseClick(s->SearchBtn, Qt::LeftButton);
    EXPECT_TRUE(Errors().isEmpty());
    // Only record 2 (02.05.2024) lies after 01.05.2024, so exactly one hit is expected.
    ASSERT_EQ(s->Hits().size(), 1u);
    EXPECT_EQ(s->Hits()[0].recordNo, 2) << "F5BBB of 02.05.2024";
}


TEST_F(TypedDatesTest, ARefusedDateIsSelectedSoTheNextDateReplacesItInTheProgramsLanguage) {
    // Resets the toolkit language to German when the test leaves, even when an ASSERT returns
    // early, so later tests see the German messages.
    struct Restore {
        ~Restore() { platform::SetToolkitLanguage("de"); }
    } restore;
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->SetQslChecked(p->QslOutPicker, true);
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        platform::SetToolkitLanguage(language);
        const QString refusal = QString(language) == "en" ? "'31.02.2026' is not a valid date" : kNoDate;
        // Refused by Enter, and by leaving the field (the focus comes back).
        for (bool leave : {false, true}) {
            SCOPED_TRACE(leave ? "left" : "Enter");
            dialogs.clear();
            Type(p->QslOutPicker, "31.02.2026");
            if (leave) {
                p->CallEdit->setFocus(Qt::MouseFocusReason);
                QTest::qWait(1);
            } else {
                Enter(p->QslOutPicker);
            }
            EXPECT_EQ(Errors(), QStringList{refusal});
            ASSERT_EQ(Focus(), p->QslOutPicker);
            // No selectAll here: the typed text replaces the refused one only because the refusal
            // left it selected, otherwise the characters would be added to it.
            QTest::keyClicks(p->QslOutPicker, "28.02.2026");
            EXPECT_EQ(p->QslOutPicker->text(), "28.02.2026") << "typed after the refused text";
            Enter(p->QslOutPicker);
            // The corrected date is taken on Enter, which also readies the picker for the next
            // round.
            EXPECT_EQ(p->QslOutPicker->date(), QDate(2026, 2, 28));
        }
        // The search's value field.
        TSuchePage* s = form->SucheTS;
        form->MainPageControl->setCurrentWidget(s);
        s->sCheckBox[0]->setChecked(true);
        s->sFeldComboBox[0]->setCurrentIndex(1);      // "Date"
        s->sOperatorComboBox[0]->setCurrentIndex(4);  // "ist größer als"
        s->sEdit[0]->setText("31.02.2026");
        dialogs.clear();
        QTest::mouseClick(s->SearchBtn, Qt::LeftButton);
        EXPECT_EQ(Errors(), QStringList{refusal});
        // The search's field must also have its refused text selected, or the result would not be
        // exactly "01.05.2024".
        QTest::keyClicks(s->sEdit[0], "01.05.2024");
        EXPECT_EQ(s->sEdit[0]->text(), "01.05.2024");
        // Back to the entry page, so the next language starts where the first one did.
        form->MainPageControl->setCurrentWidget(p);
    }
}

}  // namespace
