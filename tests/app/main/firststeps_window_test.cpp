// What a new operator runs into first: the focus after opening a log, menus around a field,
// labels that fill up, logs made by other tools, shared Alt keys and the toolkit's language.
#include "mainwin_fixture.h"

#include "support/eventually.h"

#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "platform/application.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
const QStringList kOne = {"1;01.05.2024;10:00:00;20m;SSB;DL1AB;59;59;A01;Hans;Berlin;JO62QM;100W;;;"};

QColor TextColor(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
}  // namespace

TEST_F(MainWinTest, TheCallFieldHasTheFocusWheneverALogOpensOnTheEntryPage) {
    // At start-up with a log.
    auto form = StartOnLog(kOne);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->EingabeTS->CallEdit);
    form.reset();

    // A first start without a log, then "Neues Log": typed letters land in the call field, not
    // in the menu bar.
    QFile::remove(dir.file("dl.log"));
    WriteIni({"[Allgemein]", "UtcDiffAuto=0"});
    form = Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    dialogs.inputs = {"first"};
    form->NewLogFileMenuClick();
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form->EingabeTS->CallEdit);
    QTest::keyClicks(QApplication::focusWidget(), "dl1abc");
    EXPECT_EQ(form->EingabeTS->CallEdit->text(), "DL1ABC");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWinTest, FieldLabelsAreGreenFromTheStartAndAMenuIsNoExit) {
    auto form = StartOnLog(kOne);
    TEingabePage& e = *form->EingabeTS;
    for (QLabel* l : {e.CallLabel, e.RstTxLabel, e.NameLabel, e.QslInLabel})
        EXPECT_EQ(TextColor(l), QColor(0, 0x80, 0)) << l->objectName().toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), e.CallEdit);
    EXPECT_EQ(TextColor(e.CallLabel), QColor(255, 0, 0));

    // The menu bar taking the keyboard (Alt) and a menu popping up leave the empty call field
    // unmarked and entered.
    QFocusEvent menuBar(QEvent::FocusOut, Qt::MenuBarFocusReason);
    QApplication::sendEvent(e.CallEdit, &menuBar);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(e.CallEdit, &popup);
    EXPECT_EQ(TextColor(e.CallLabel), QColor(255, 0, 0));
    EXPECT_NE(e.CallEdit->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(MainWinTest, LabelsThatFillUpDoNotWidenTheWindow) {
    auto form = StartOnLog(kOne, {"EigenerLocator=JO62QM"});
    form->resize(600, 452);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const int width = form->width();
    TEingabePage& e = *form->EingabeTS;
    e.DxccValueLabel->setText("Federal Republic of Germany, a very long entity name indeed");
    e.LocatorEdit->setText("PF95AA");
    e.CallbookLabel->setText(QString(200, 'x'));
    QTest::qWait(50);
    EXPECT_FALSE(e.BearingValueLabel->text().isEmpty());
    EXPECT_EQ(form->width(), width);
}

TEST_F(MainWinTest, ALogWrittenIntoTheFolderIsListedAtOnce) {
    auto form = StartOnLog(kOne);
    WriteLog("converted.log", kOne);
    const auto listed = [&] {
        for (QAction* a : form->LogFileMenu->actions())
            if (a->text() == "converted.log") return true;
        return false;
    };
    ASSERT_EVENTUALLY(listed(), 5000);
}

TEST_F(MainWinTest, AnAltKeyOfTheMenuAndOfTheShownPageIsThePages) {
    auto form = StartOnLog(kOne);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TEditierenPage& p = *form->EditierenTS;
    form->ListeStringGrid->SetRow(1);
    form->MainPageControl->setCurrentWidget(&p);
    p.eNameEdit->setFocus();
    p.eNameEdit->setText("Hans-Peter");
    QTest::keyClick(p.eNameEdit, Qt::Key_D, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_FALSE(form->Datei1->isVisible());
    EXPECT_TRUE(dir.read("dl.log").contains(";Hans-Peter;")) << "\"&Daten Speichern\" saved the record";
    // On a page without such a button the menu keeps its key.
    form->MainPageControl->setCurrentWidget(form->EingabeTS);
    QTest::qWait(20);
    QTest::keyClick(form->EingabeTS->CallEdit, Qt::Key_D, Qt::AltModifier);
    ASSERT_EVENTUALLY(form->Datei1->isVisible(), 2000);
    form->Datei1->hide();
}

TEST_F(MainWinTest, TheToolkitSpeaksTheProgramsLanguage) {
    platform::SetToolkitLanguage("de");
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_T).toString(QKeySequence::NativeText), "Strg+T");
    platform::SetToolkitLanguage("en");
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_T).toString(QKeySequence::NativeText), "Ctrl+T");
}
