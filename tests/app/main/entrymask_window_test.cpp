// The entry mask on real widgets: typing, Enter, the marks, the save into the file and both
// lists, the hidden editors, the duplicate notice and the function keys.
#include "mainwin_fixture.h"

#include "app/main/AutoNrTab.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/OptionenPage.h"
#include "app/windows/Doppelt.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

namespace {

const QStringList kTwo = {
    "1;01.05.2024;10:00:00;20m;SSB;DL1AB;59;59;A01;Hans;Berlin;JO62QM;100W;;;",
    "2;01.05.2024;10:05:00;40m;CW;G4XYZ;599;599;;John;London;IO91WM;50W;;;",
};

class EntryMaskTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TEingabePage* e = nullptr;
    int beeps = 0;

    void SetUp() override {
        MainWinTest::SetUp();
        platform::SetClockForTesting(platform::EncodeDate(2024, 5, 1) + platform::EncodeTime(12, 0, 0, 0));
        platform::SetBeepHookForTesting([this] { ++beeps; });
        language::MutableUiText()[1] = "Band:";
        language::MutableUiText()[2] = "Mode:";
        language::MutableUiText()[4] = "Kilowatt?";
    }
    void TearDown() override {
        delete DoppeltForm;  // a child of the main window when the mask made it
        DoppeltForm = nullptr;
        form.reset();
        platform::SetBeepHookForTesting(nullptr);
        platform::SetClockForTesting(std::nullopt);
        MainWinTest::TearDown();
    }
    void Open(const QStringList& records, const QStringList& iniExtra = {}) {
        form = StartOnLog(records, iniExtra);
        e = form->EingabeTS;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        e->AutoDateTimeTimerTimer();
        e->CallEdit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e->CallEdit);
    }
    QWidget* Focus() { return QApplication::focusWidget(); }
    void Type(const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(Focus(), c.toLatin1());
            } else {  // beyond ASCII: a key event that carries the character
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(Focus(), &press);
            }
        }
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Focus(), k, m); }
    // The main window is active again once the notice has closed.
    void AfterNotice() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
    void Enter() { Key(Qt::Key_Return); }
    QStringList LogLines() { return platform::FromAnsi(dir.read("dl.log")).split("\r\n"); }
    static bool Red(QWidget* w) { return w->palette().color(QPalette::Base) == QColor(255, 0, 0); }
    // Answers the duplicate notice, when it shows, with a key.
    void AnswerNotice(char key) {
        QTimer::singleShot(0, [key] {
            // The notice need not be the active window yet: the key goes to its own focus.
            if (QWidget* m = QApplication::activeModalWidget())
                QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, key);
        });
    }
};

TEST_F(EntryMaskTest, TypedQsoLandsInTheFileBothListsAndTheNumber) {
    Open(kTwo);
    EXPECT_EQ(e->NumberLabel->text(), "3");
    Type("oe1zz");
    EXPECT_EQ(e->CallEdit->text(), "OE1ZZ") << "ASCII upper case";
    Enter();
    EXPECT_EQ(Focus(), e->RstTxEdit);
    EXPECT_FALSE(e->AutoDateTimeTimer->isActive()) << "the first Enter stops the clock";
    Type("59");
    Enter();
    Type("57");
    Enter();
    EXPECT_EQ(Focus(), e->DokEdit);
    Type("b01");
    Enter();
    EXPECT_EQ(Focus(), e->LocatorEdit);
    Type("jn88ee");
    Enter();
    Type("Wien");
    Enter();
    EXPECT_EQ(Focus(), e->NameEdit);
    Type("j\u00fcrgen");
    EXPECT_EQ(e->NameEdit->text(), "J\u00fcrgen") << "only the first letter of the name";
    Enter();
    Type("eins");
    Key(Qt::Key_Return, Qt::ControlModifier);
    Type("zwei");
    Enter();
    EXPECT_EQ(Focus(), e->QslOutPicker);
    e->QslOutCheck->setChecked(true);
    e->QslOutPicker->setDate(QDate(2024, 5, 2));
    Enter();
    EXPECT_EQ(Focus(), e->QslInPicker);
    Enter();  // the last field saves

    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3], "3;01.05.2024;12:00:00;40m;CW;OE1ZZ;59;57;B01;J\u00fcrgen;Wien;JN88EE;50W;eins#13#10zwei;02.05.2024;");
    for (TLogGrid* g : {form->ListeStringGrid, form->Liste2StringGrid}) {
        EXPECT_EQ(g->RowCount(), 4);
        EXPECT_EQ(g->Cells(5, 3), "OE1ZZ");
        EXPECT_EQ(g->Cells(13, 3), "eins zwei");
    }
    EXPECT_EQ(form->Liste2StringGrid->Row(), 3);
    EXPECT_EQ(e->NumberLabel->text(), "4");
    EXPECT_EQ(e->CallEdit->text(), "");
    EXPECT_EQ(e->CommentsMemo->toPlainText(), "");
    EXPECT_FALSE(e->QslOutCheck->isChecked());
    EXPECT_EQ(e->BandLabel->text(), "40m") << "band, mode and power stay";
    EXPECT_EQ(Focus(), e->CallEdit);
    EXPECT_TRUE(e->AutoDateTimeTimer->isActive());
}

TEST_F(EntryMaskTest, SaveAppendsARowWithoutReadingTheFile) {
    Open(kTwo);
    // The file changes behind the lists' back: the save must not re-read it.
    WriteLog("dl.log", {kTwo[0]});
    Type("dl2cc");
    e->DokEdit->hide();
    for (QWidget* w : {(QWidget*)e->LocatorEdit, (QWidget*)e->QthEdit, (QWidget*)e->CommentsMemo,
                       (QWidget*)e->QslOutPicker, (QWidget*)e->QslInPicker})
        w->hide();
    Enter();
    Type("59");
    Enter();
    Type("59");
    Enter();
    EXPECT_EQ(Focus(), e->NameEdit) << "hidden fields are skipped";
    Enter();
    EXPECT_EQ(LogLines()[2], "3;01.05.2024;12:00:00;40m;CW;DL2CC;59;59;;;;;50W;;;");
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 4);
    EXPECT_EQ(form->ListeStringGrid->Cells(5, 2), "G4XYZ");
}

TEST_F(EntryMaskTest, MarksBlockTheSaveUntilCorrected) {
    Open(kTwo);
    Type("k");
    Enter();
    EXPECT_TRUE(Red(e->CallEdit)) << "one character is marked";
    EXPECT_EQ(Focus(), e->RstTxEdit);
    Enter();  // RST TX left empty
    EXPECT_TRUE(Red(e->RstTxEdit));
    Type("5");
    Enter();
    EXPECT_TRUE(Red(e->RstRxEdit));
    for (int i = 0; i < 7; ++i) Enter();
    EXPECT_EQ(Focus(), e->CallEdit) << "the first marked field";
    EXPECT_FALSE(Red(e->CallEdit)) << "entering clears the mark";
    Type("2");
    Enter();
    EXPECT_EQ(Focus(), e->RstTxEdit);
    for (int i = 0; i < 9; ++i) Enter();
    EXPECT_EQ(Focus(), e->RstTxEdit) << "RST TX still empty: marked again";
    Type("59");
    for (int i = 0; i < 9; ++i) Enter();
    EXPECT_EQ(Focus(), e->RstRxEdit);
    Type("9");
    EXPECT_EQ(LogLines().size(), 4) << "nothing saved yet";
    for (int i = 0; i < 8; ++i) Enter();
    EXPECT_EQ(LogLines()[3].section(';', 5, 7), "K2;59;59");
}

TEST_F(EntryMaskTest, ContestTextOnLeavingRstTxAndTheNumberCountsUp) {
    Open(kTwo, {"[ErgRstTx]", "Text=009", "Nummer=1"});
    ASSERT_TRUE(form->OptionenTS->AutoNrTS->ErgRstTxNummerCheckBox->isChecked());
    Type("dl1xx");
    Enter();
    Enter();  // empty RST TX: a blank and the contest text, four characters, no mark
    EXPECT_EQ(e->RstTxEdit->text(), " 009");
    EXPECT_FALSE(Red(e->RstTxEdit));
    e->RstTxEdit->setFocus();
    e->RstTxEdit->setText("59 009");
    Enter();
    EXPECT_EQ(e->RstTxEdit->text(), "59 009") << "already there";
    e->RstTxEdit->setFocus();
    e->RstTxEdit->setText("59");
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Focus(), form->Liste2StringGrid);
    EXPECT_EQ(e->RstTxEdit->text(), "59") << "leaving for the list adds nothing";
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Focus(), e->CallEdit);
    e->RstTxEdit->setFocus();
    Enter();
    Type("59");
    for (int i = 0; i < 8; ++i) Enter();
    EXPECT_EQ(LogLines()[3].section(';', 6, 7), "59 009;59");
    EXPECT_EQ(form->OptionenTS->AutoNrTS->ErgRstTxTextEdit->text(), "010");
    EXPECT_TRUE(form->OptionenTS->AutoNrTS->ErgRstTxNummerCheckBox->isChecked());
    EXPECT_TRUE(form->Logbook->Ini->ReadBool("ErgRstTx", "Nummer", false));
}

TEST_F(EntryMaskTest, BandAndModeEditors) {
    Open(kTwo);
    QTest::mouseDClick(e->BandLabel, Qt::LeftButton);
    ASSERT_EQ(Focus(), e->BandListBox);
    EXPECT_EQ(e->BandListBox->currentRow(), 9);  // the last record's 40m
    e->BandListBox->setCurrentRow(12);  // "..."
    Enter();  // cancelled: no input queued
    EXPECT_EQ(e->BandLabel->text(), "40m");
    EXPECT_TRUE(e->BandListBox->isHidden());
    EXPECT_EQ(Focus(), e->CallEdit);
    QTest::mouseDClick(e->BandLabel, Qt::LeftButton);
    e->BandListBox->setCurrentRow(12);
    dialogs.inputs = {"6m"};
    Enter();
    EXPECT_EQ(e->BandLabel->text(), "6m");
    ASSERT_FALSE(dialogs.seen.empty());
    EXPECT_EQ(dialogs.seen.back().caption, "Band");
    QTest::mouseDClick(e->BandLabel, Qt::LeftButton);
    EXPECT_EQ(e->BandListBox->currentRow(), 12) << "a band outside the table selects \"...\"";
    Enter();  // asks again; cancelled keeps 6m
    EXPECT_EQ(e->BandLabel->text(), "6m");

    QTest::mouseDClick(e->ModeLabel, Qt::LeftButton);
    e->ModeListBox->setCurrentRow(9);
    EXPECT_EQ(e->ModeListBox->currentItem()->text(), "PACTOR");
    Enter();
    EXPECT_EQ(e->ModeLabel->text(), "Pactor");
    QTest::mouseDClick(e->ModeLabel, Qt::LeftButton);
    EXPECT_EQ(e->ModeListBox->currentRow(), 9);
    // A double-click is a click and a second press: the view acts on the second one.
    const QPoint ssb = e->ModeListBox->visualItemRect(e->ModeListBox->item(1)).center();
    QTest::mouseClick(e->ModeListBox->viewport(), Qt::LeftButton, {}, ssb);
    QTest::mouseDClick(e->ModeListBox->viewport(), Qt::LeftButton, {}, ssb);
    EXPECT_EQ(e->ModeLabel->text(), "SSB");
    EXPECT_TRUE(e->AutoDateTimeTimer->isActive()) << "a double-click does not stop the clock";
}

TEST_F(EntryMaskTest, PowerEditorSteps) {
    Open(kTwo);
    struct Case { QString from; Qt::Key key; QString to; } cases[] = {
        {"100W", Qt::Key_Down, "90W"}, {"25W", Qt::Key_Down, "23W"}, {"25W", Qt::Key_Up, "35W"},
        {"2W", Qt::Key_Down, "2W"},    {"18W", Qt::Key_Up, "20W"},
    };
    for (const Case& c : cases) {
        e->TxPwrLabel->setText(c.from);
        QTest::mouseDClick(e->TxPwrLabel, Qt::LeftButton);
        ASSERT_EQ(Focus(), e->TxPwrEdit);
        Key(c.key);
        EXPECT_EQ(e->TxPwrEdit->text(), c.to) << c.from.toStdString();
        Enter();
        EXPECT_EQ(e->TxPwrLabel->text(), c.to);
    }
    QTest::mouseDClick(e->TxPwrLabel, Qt::LeftButton);
    Key(Qt::Key_End);
    Type("k");
    EXPECT_EQ(e->TxPwrEdit->text(), "20W");
    EXPECT_EQ(dialogs.texts().back(), "Kilowatt?");
    e->TxPwrEdit->setCursorPosition(3);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(e->TxPwrEdit->text(), "20W") << "the W comes back at once";
    e->TxPwrEdit->selectAll();
    Key(Qt::Key_Delete);
    EXPECT_EQ(e->TxPwrEdit->text(), "W") << "emptied: the unit stays, the step value is 0";
    Type("5");
    EXPECT_EQ(e->TxPwrEdit->text(), "5W");
    Key(Qt::Key_Up);
    EXPECT_EQ(e->TxPwrEdit->text(), "7W");
    QTest::mouseDClick(e->TxPwrEdit, Qt::LeftButton);
    EXPECT_TRUE(e->TxPwrEdit->isHidden()) << "a double-click closes the editor";
    EXPECT_EQ(e->TxPwrLabel->text(), "7W");
}

TEST_F(EntryMaskTest, UnreadableDateCaptionRaisesWhenTheEditorOpens) {
    Open(kTwo);
    e->AutoDateTimeTimer->stop();
    e->DateLabel->setText("32.13.2024");
    QTest::mouseDClick(e->DateLabel, Qt::LeftButton);
    ASSERT_FALSE(dialogs.seen.empty()) << "the conversion error is shown";
    EXPECT_TRUE(dialogs.texts().back().contains("32.13.2024")) << dialogs.texts().back().toStdString();
    EXPECT_FALSE(e->DatePicker->isHidden());
    EXPECT_EQ(Focus(), e->CallEdit) << "the editor is shown without the focus";
}

TEST_F(EntryMaskTest, OpenEditorKeepsTheFocusAndEscClearsTheMask) {
    Open(kTwo);
    Type("dl9zz");
    QTest::mouseDClick(e->TxPwrLabel, Qt::LeftButton);
    ASSERT_EQ(Focus(), e->TxPwrEdit);
    beeps = 0;
    Key(Qt::Key_Escape);
    QApplication::processEvents();  // the editor takes the focus back once the focus change is done
    EXPECT_EQ(e->CallEdit->text(), "") << "Esc clears the mask";
    EXPECT_EQ(Focus(), e->TxPwrEdit) << "the open editor takes the focus back";
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(e->TxPwrEdit->isHidden());
    EXPECT_FALSE(Red(e->CallEdit));
    Enter();
    EXPECT_EQ(Focus(), e->CallEdit);
}

TEST_F(EntryMaskTest, DuplicateNotice) {
    Open(kTwo);
    // Lower-case call against DL1AB: the notice shows record 1, answer 1 goes on.
    Type("dl1ab");
    AnswerNotice('1');
    Enter();
    AfterNotice();
    ASSERT_NE(DoppeltForm, nullptr);
    EXPECT_EQ(DoppeltForm->Value("#"), "1");
    EXPECT_EQ(DoppeltForm->Value("Call"), "DL1AB");
    EXPECT_EQ(DoppeltForm->Value("QSL In"), "");
    EXPECT_EQ(DoppeltForm->ValueListEditor->rowCount(), 16);
    EXPECT_EQ(Focus(), e->RstTxEdit);
    EXPECT_EQ(e->CallEdit->text(), "DL1AB");

    // Answer 3: back to the call field.
    Type("59");  // RST TX is left valid: no mark of its own
    e->CallEdit->setFocus();
    AnswerNotice('3');
    Enter();
    AfterNotice();
    EXPECT_EQ(Focus(), e->CallEdit);
    EXPECT_EQ(e->CallEdit->text(), "DL1AB");
    EXPECT_FALSE(e->RstTxEdit->palette().color(QPalette::Base) == QColor(255, 0, 0))
        << "the RST field the answer sent the focus away from is not checked";

    // Enter presses the focused button; the notice keeps that button for the next time.
    e->CallEdit->setFocus();
    QTimer::singleShot(0, [] {
        DoppeltForm->Button3->setFocus();
        QTest::keyClick(DoppeltForm->Button3, Qt::Key_Return);
    });
    Enter();
    AfterNotice();
    EXPECT_EQ(Focus(), e->CallEdit) << "answer 3";
    AnswerNotice('\r');
    Enter();
    AfterNotice();
    EXPECT_EQ(Focus(), e->CallEdit) << "Enter again answers 3";
    DoppeltForm->Button1->setFocus();  // as the operator would, for the next case

    // Answer 2: the mask is cleared and follows the clock again; the Enter that left the call
    // field does not stop it, or the next QSO would be logged with the time of the discarded one.
    e->UtcLabel->setText("00:00:01");
    AnswerNotice('2');
    Enter();
    AfterNotice();
    EXPECT_EQ(e->CallEdit->text(), "");
    EXPECT_EQ(Focus(), e->CallEdit);
    EXPECT_TRUE(e->AutoDateTimeTimer->isActive()) << "the discarded entry leaves the clock running";
    QTest::qWait(600);
    EXPECT_NE(e->UtcLabel->text(), "00:00:01") << "the time follows the clock";
}

TEST_F(EntryMaskTest, DuplicateOptions) {
    Open({"1;01.05.2024;10:00:00;20M;ssb;G4XYZ;59;59;;;;;;;;", "2;30.04.2024;10:00:00;20m;ssb;G4XYZ;59;59;;;;;;;;",
          "3;01.05.2024;10:00:00;20m;CW;G4XYZ;59;59;;;;;;;;", "4;01.05.2024;10:00:00;40m;ssb;G4XYZ;59;59;;;;;;;;",
          "5;01.05.2024;10:00:00;40m;ssb;K;59;59;;;;;;;;"});
    // The mask shows 01.05.2024 and SSB; the band is set per case.
    e->ModeLabel->setText("SSB");
    struct Case { quint8 mask; QString band; QString call; QString expectRow; } cases[] = {
        {0, "20m", "G4XYZ", "1"},              // call only: the first of several
        {1 | 2, "20m", "G4XYZ", "2"},          // band 20M never matches 20m; mode ssb matches SSB
        {1 | 2 | 4, "20m", "G4XYZ", ""},       // and the date must be today's
        {1 | 2 | 4, "40m", "g4xyz", "4"},      // lower-case call
        {2 | 4, "20m", "G4XYZ", "1"},          // band not compared
        {0, "20m", "K", "5"},                  // one character: marked and still looked up
        {0, "20m", "G4XY", ""},
    };
    for (const Case& c : cases) {
        form->Logbook->DupCheckMask = c.mask;
        e->BandLabel->setText(c.band);
        e->CallEdit->setFocus();
        e->CallEdit->setText(c.call);
        if (DoppeltForm) DoppeltForm->SetValues({});
        AnswerNotice('1');
        Enter();
        EXPECT_EQ(DoppeltForm ? DoppeltForm->Value("#") : QString(), c.expectRow) << c.call.toStdString() << int(c.mask);
        if (c.expectRow.isEmpty()) QApplication::processEvents();  // the unused answer
        else AfterNotice();
        if (c.call == "K") {
            EXPECT_TRUE(Red(e->CallEdit));
        }
    }
}

TEST_F(EntryMaskTest, FunctionKeys) {
    Open(kTwo, {"[Buttons]", "BF2=eh", "BF3=cg"});
    EXPECT_EQ(e->B[1]->text(), "F2: DOK, QTH");
    EXPECT_EQ(e->B[0]->text(), "F1: ");
    EXPECT_EQ(e->B[2]->text(), "F3: Band, TX Pwr");
    Key(Qt::Key_F2);
    EXPECT_TRUE(e->DokEdit->isHidden());
    EXPECT_TRUE(e->OvLabel->isHidden());
    EXPECT_TRUE(e->QthEdit->isHidden());
    EXPECT_EQ(Focus(), e->CallEdit);
    Key(Qt::Key_F2);
    EXPECT_FALSE(e->DistriktValueLabel->isHidden());

    // F3 opens both editors; the band list keeps the focus with a beep.
    beeps = 0;
    Key(Qt::Key_F3);
    QApplication::processEvents();  // the editor takes the focus back once the focus change is done
    EXPECT_FALSE(e->BandListBox->isHidden());
    EXPECT_FALSE(e->TxPwrEdit->isHidden());
    EXPECT_EQ(Focus(), e->BandListBox);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(e->Tag(e->CallEdit), 0) << "the call field's exit consumed the skip flag";
    EXPECT_FALSE(Red(e->CallEdit)) << "leaving for an editor by a key checks nothing";
    Key(Qt::Key_F3);
    EXPECT_TRUE(e->BandListBox->isHidden());
    EXPECT_TRUE(e->TxPwrEdit->isHidden());

    // A click opens at most one editor, a second click closes it.
    QTest::mouseClick(e->B[2], Qt::LeftButton);
    EXPECT_FALSE(e->BandListBox->isHidden());
    EXPECT_TRUE(e->TxPwrEdit->isHidden());
    QTest::mouseClick(e->B[2], Qt::LeftButton);
    EXPECT_TRUE(e->BandListBox->isHidden());

    form->MainPageControl->setCurrentIndex(1);
    form->ListeStringGrid->setFocus();
    Key(Qt::Key_F2);
    EXPECT_FALSE(e->DokEdit->isHidden()) << "other pages take no function key";
}

}  // namespace
