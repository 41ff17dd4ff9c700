// A file that is no log, chosen in the log menu or named as the last log: the message names
// it, nothing opens, and neither the mask nor the paper log writes a byte to it.
#include "mainwin_fixture.h"

#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/PlePage.h"
#include "platform/exceptions.h"
#include "support/testjpeg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

namespace {

QAction* Item(TMainForm& form, const QString& caption) {
    for (QAction* a : form.LogFileMenu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

}  // namespace

TEST_F(MainWinTest, APictureChosenInTheLogMenuIsNoLogAndStaysUntouched) {
    const QByteArray picture = testutil::EncodeJpeg(testutil::TestPicture(120, 90));
    dir.write("bild.log", picture);
    auto form = StartOnLog({"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;"});
    form->show();
    ASSERT_TRUE(form->MainPageControl->isEnabled());

    ASSERT_NE(Item(*form, "bild.log"), nullptr);
    Item(*form, "bild.log")->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_EQ(dialogs.seen[0].text, QString::fromUtf8("\"%1\" ist keine Log-Datei (sie enthält Null-Bytes); "
                                                      "es wird nichts in sie geschrieben.")
                                        .arg(dir.file("bild.log")));
    EXPECT_EQ(form->Logbook->LogFile, nullptr) << "no log stays open";
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 2) << "no garbage rows";
    EXPECT_EQ(form->ListeStringGrid->Cells(0, 1), "");
    EXPECT_EQ(form->LogFileMenu->title(), UiText()[9]);

    // The mask's save and the paper log's commit have no log to write to.
    TEingabePage& e = *form->EingabeTS;
    e.CallEdit->setText("DL2XYZ");
    QTest::keyClick(e.CallEdit, Qt::Key_Return);
    EXPECT_THROW(e.SaveQso(), platform::EInOutError);
    TDS& ple = form->Logbook->PleQso;
    ple[dsDate] = "01.01.2024";
    ple[dsBand] = "20m";
    ple[dsMode] = "SSB";
    ple[dsTxPwr] = "100W";
    ple[dsUtc] = "10:00:00";
    ple[dsCall] = "DL2XYZ";
    form->PleTS->pleEdit->setText("");
    EXPECT_THROW(form->PleTS->pleEditKeyPress(), platform::EInOutError);
    EXPECT_EQ(dir.read("bild.log"), picture);

    // A log turned into a picture behind the program's back is closed at the next refill.
    Item(*form, "dl.log")->trigger();
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    dir.write("dl.log", picture);
    dialogs.clear();
    EXPECT_THROW(form->ListeNeuFuellen(), ENoLogFile);
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_EQ(dir.read("dl.log"), picture);
}

// A log padded with NUL bytes by a crash is refused with a message that says so and names the
// repair, not as another kind of file; once repaired it opens with every QSO.
TEST_F(MainWinTest, ALogEndingInNulBytesFromACrashPointsToTheRepair) {
    auto form = StartOnLog({"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;"});
    WriteLog("crash.log", {"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;",
                           "2;01.01.2024;10:05:00;20m;SSB;DL2CD;59;59;;;;;100W;;;"});
    const QByteArray crashed = dir.read("crash.log") + QByteArray(4096, '\0');
    dir.write("crash.log", crashed);
    form->BuildMenu();
    ASSERT_NE(Item(*form, "crash.log"), nullptr);
    Item(*form, "crash.log")->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, ENoLogFile::Text(dir.file("crash.log"), ENoLogFile::CrashResidue, false));
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);
    EXPECT_EQ(dir.read("crash.log"), crashed);

    TLogFile(dir.file("crash.log")).Repair();
    dialogs.clear();
    Item(*form, "crash.log")->trigger();
    EXPECT_TRUE(dialogs.seen.empty());
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 3);
    EXPECT_EQ(form->ListeStringGrid->Cells(5, 2), "DL2CD");
}

TEST_F(MainWinTest, ATextNamedAsTheLastLogIsRefusedInTheProgramsLanguage) {
    dir.write("notiz.log", "Einkaufen:\r\nBrot, Milch\r\n");
    WriteIni({"[Allgemein]", "LastLogFileName=notiz.log", "UtcDiffAuto=0", "UtcDiff=0", "[Language]",
              "Language=english.lng", "[Doppel-Check]", "Options=101"});
    auto form = Start();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, QString("\"%1\" is no log file (none of its lines holds a \";\"); nothing is written to it.")
                                        .arg(dir.file("notiz.log")));
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_EQ(form->Logbook->DupCheckMask, 5) << "the settings after the log are read all the same";
    EXPECT_EQ(dir.read("notiz.log"), "Einkaufen:\r\nBrot, Milch\r\n");
}

TEST_F(MainWinTest, TheMaskThatARefusalDisablesLooksDisabled) {
    dir.write("bild.log", testutil::EncodeJpeg(testutil::TestPicture(40, 30)));
    auto form = StartOnLog({"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;"});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TEingabePage& e = *form->EingabeTS;
    form->MainPageControl->setCurrentWidget(&e);
    // A call too short is marked red; the RST fields pass through their entering and leaving.
    e.CallEdit->setFocus();
    QTest::keyClicks(e.CallEdit, "D");
    QTest::keyClick(e.CallEdit, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(e.CallEdit->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
    Item(*form, "bild.log")->trigger();
    ASSERT_FALSE(e.CallEdit->isEnabled());

    // A line edit made disabled beside them shows what disabled looks like.
    QLineEdit plain(e.CallEdit->parentWidget());
    plain.setEnabled(false);
    plain.setGeometry(0, 0, e.CallEdit->width(), e.CallEdit->height());
    const QImage want = plain.grab().toImage();
    const QPoint inside(e.CallEdit->width() - 4, e.CallEdit->height() / 2);
    for (QLineEdit* w : {e.CallEdit, e.RstTxEdit, e.RstRxEdit}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setText(QString());
        const QImage got = w->grab().toImage();
        EXPECT_EQ(got.pixelColor(inside), want.pixelColor(inside)) << "its field is painted as enabled";
    }
    for (QLabel* l : {e.CallLabel, e.RstTxLabel, e.RstRxLabel})
        EXPECT_EQ(l->palette().color(QPalette::Disabled, QPalette::WindowText),
                  QApplication::palette(l).color(QPalette::Disabled, QPalette::WindowText))
            << l->objectName().toStdString();
    // Enabled again, the mark shows.
    form->MainPageControl->setEnabled(true);
    EXPECT_EQ(e.CallEdit->grab().toImage().pixelColor(inside), QColor(255, 0, 0));
}
