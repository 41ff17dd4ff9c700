// Start-up and exit of the main window, and the program's twelve windows.
#include "mainwin_fixture.h"
#include "platform/exceptions.h"

#include "app/main/AllgemeinTab.h"
#include "app/main/DoppelCheckTab.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/OptionenPage.h"
#include "app/main/Program.h"
#include "app/windows/Clock.h"
#include "converter/LogConverterForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <sys/stat.h>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {
QStringList MenuCaptions(QMenu* menu) {
    // Returns the action texts in menu order, including the closing new-log entry.
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
}
}  // namespace

TEST_F(MainWinTest, FirstStartWithoutSettingsFile) {
    // Only .log entries belong in the menu. A directory named folder.log is listed, notes.txt is
    // not, and the names come sorted with the UiText()[8] item last.
    WriteLog("b.log", {});
    WriteLog("a.log", {});
    dir.write("notes.txt", "x");
    QDir(dir.path()).mkdir("folder.log");
    auto form = Start();
    TAllgemeinTab& t = *form->OptionenTS->AllgemeinTS;
    // Without a settings file every field shows its table default. The offset is taken
    // automatically, here -1 hours.
    EXPECT_EQ(t.EigCallEdit->text(), "QQ0QQ");
    EXPECT_EQ(t.EigLocatorEdit->text(), "II00AA");
    EXPECT_TRUE(t.UtcDiffAutoCheckBox->isChecked());
    EXPECT_EQ(t.UtcDiffEdit->text(), "-1");
    EXPECT_FALSE(t.UtcDiffEdit->isEnabledTo(&t));
    EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, -1.0 / 24);
    EXPECT_EQ(t.QslPathEdit->text(), dir.path());
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_TRUE(form->ButtonPanel->isEnabled()) << "the panel beside the tabs works without a log";
    EXPECT_EQ(MenuCaptions(form->LogFileMenu), (QStringList{"a.log", "b.log", "folder.log", UiText()[8]}));
    for (QAction* a : form->LogFileMenu->actions()) {
        EXPECT_FALSE(a->isChecked());
        // The UiText()[8] item carries image index 2 and every log entry carries 28. None of them
        // is checked, since no log is open.
        EXPECT_EQ(a->property("ImageIndex").toInt(), a->text() == UiText()[8] ? 2 : 28);
    }
    EXPECT_EQ(form->LogFileMenu->title(), UiText()[9]);
    EXPECT_EQ(form->windowTitle(), "Kivo 0.8d");
    EXPECT_EQ(form->EingabeTS->UserMemoLineCount(), 4);
    EXPECT_EQ(form->OptionenTS->DoppelCheckTS->dcCallCheckBox->isChecked(), true);
    EXPECT_TRUE(form->Logbook->FormReady);
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    // Nothing is written at start-up, so the file that was absent stays absent.
    EXPECT_FALSE(dir.exists("Kivo.ini")) << "start-up writes nothing";
}

// Every setting that a check box, a radio button or a field fires a storing handler for.
const QStringList kEverySetting = {
    "[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=1", "EigenesCall=DL1ABC", "QslPath=/tmp/qsl/",
    "[Doppel-Check]", "Options=101", "[ErgRstTx]", "Text=007", "Nummer=1", "[StatusBar]", "Text=%c",
    "[Clock]", "UTC=0", "Format=hh:nn", "[Referenz-Logs]", "Luxusfunktion=1", "Log1=/tmp/ref.log",
    "[RAC]", "FileName=/tmp/Callbook.exe", "[CW]", "Frq=650", "[Positionen]", "MainForm.Width=700"};

TEST_F(MainWinTest, AReadOnlySettingsFileStartsWithEverySetting) {
    WriteLog("dl.log", {"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;"});
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        dialogs.clear();
        WriteIni(kEverySetting);
        // The same settings are started once writable and once read-only. A start-up that tried to
        // write would fail visibly in the read-only run.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.file("Kivo.ini")).constData(), readOnly ? 0444 : 0644), 0);
        const QByteArray before = dir.read("Kivo.ini");
        const QDateTime written = QFileInfo(dir.file("Kivo.ini")).lastModified();
        // The short wait lets any write at start-up show up as a later modification time.
        QTest::qWait(20);
        auto form = Start();
        EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(dir.read("Kivo.ini"), before);
        EXPECT_EQ(QFileInfo(dir.file("Kivo.ini")).lastModified(), written) << "start-up writes nothing";
        ASSERT_NE(form->Logbook->LogFile, nullptr);
        EXPECT_TRUE(form->MainPageControl->isEnabled());
        EXPECT_EQ(form->ListeStringGrid->RowCount(), 2);  // the title row and the QSO
        // "Options=101" sets band 1 and date 4, giving 5.
        EXPECT_EQ(form->Logbook->DupCheckMask, 5);
        EXPECT_EQ(form->OptionenTS->AllgemeinTS->QslPathEdit->text(), "/tmp/qsl/");
        EXPECT_EQ(form->width(), 700);
        EXPECT_TRUE(form->Logbook->FormReady);
        ::chmod(QFile::encodeName(dir.file("Kivo.ini")).constData(), 0644);
    }
}

TEST_F(MainWinTest, AFailedSettingsSaveIsSaidOnceAndTheRunGoesOn) {
    WriteLog("dl.log", {});
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0", "UtcDiff=0"});
    const QString ini = dir.file("Kivo.ini");
    // Read-only, so every save in this test fails until the mode is changed back.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0444), 0);
    auto form = Start();
    TAllgemeinTab& t = *form->OptionenTS->AllgemeinTS;
    t.EigCallEdit->setText("DL2XYZ");
    ASSERT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains(ini)) << dialogs.seen[0].text.toStdString();
    // The one error names the file and ends with the save-failed text for this case.
    EXPECT_TRUE(dialogs.seen[0].text.endsWith(TLogbook::SaveFailedText(false)));
    // The handler went on past the save, and further failures are not said again.
    t.UtcDiffEdit->setText("2");
    // The handlers after a failed save still apply their values, and no further message is added.
    EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, 2.0 / 24);
    form->OptionenTS->DoppelCheckTS->dcBandCheckBox->setChecked(true);
    EXPECT_EQ(form->Logbook->DupCheckMask, 1);
    EXPECT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(form->Logbook->Ini->ReadString("Allgemein", "EigenesCall", ""), "DL2XYZ");
    EXPECT_FALSE(IniText().contains("DL2XYZ"));
    // Once a save succeeds, the next failure is said again.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
    t.EigCallEdit->setText("DL3XYZ");
    // After a successful save, both the call and the band option that was set while the file was
    // read-only reach the file.
    EXPECT_TRUE(IniHas("EigenesCall=DL3XYZ"));
    EXPECT_TRUE(IniHas("Options=100"));
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0444), 0);
    t.EigCallEdit->setText("DL4XYZ");
    // A new failure after a success is reported again, so there are now two messages.
    EXPECT_EQ(dialogs.seen.size(), 2u);
    // The save at exit fails too, but silently, so the file still holds DL3XYZ.
    form.reset();  // the exit's save fails quietly: it was said
    EXPECT_EQ(dialogs.seen.size(), 2u);
    EXPECT_TRUE(IniHas("EigenesCall=DL3XYZ"));
}

TEST_F(MainWinTest, AUtcOffsetBeyondADayIsSaidOnceAndTheDefaultTaken) {
    // Each value lies beyond ±24 hours: a huge exponent, 25, and -24,5 with a decimal comma.
    for (const char* value : {"1e308", "25", "-24,5"}) {
        SCOPED_TRACE(value);
        dialogs.clear();
        WriteIni({"[Allgemein]", "UtcDiffAuto=0", QString("UtcDiff=") + value});
        auto form = Start();
        ASSERT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join("|").toStdString();
        // The message is built by UtcDiffRangeText from the bad value and names the key. The
        // field, the offset and the in-memory value fall back to 0.
        EXPECT_EQ(dialogs.seen[0].text, TAllgemeinTab::UtcDiffRangeText(value, true, false));
        EXPECT_TRUE(dialogs.seen[0].text.contains("UtcDiff"));
        EXPECT_EQ(form->OptionenTS->AllgemeinTS->UtcDiffEdit->text(), "0");
        EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, 0);
        EXPECT_EQ(form->Logbook->Ini->ReadString("Allgemein", "UtcDiff", ""), "0");
        // The clock of the mask runs on without another message.
        QTest::qWait(1100);
        EXPECT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join("|").toStdString();
    }
    // The limits themselves are offsets.
    WriteIni({"[Allgemein]", "UtcDiffAuto=0", "UtcDiff=-24"});
    dialogs.clear();
    auto form = Start();
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, -1);
}

TEST_F(MainWinTest, DeletedLastLogLeavesNoLogOpen) {
    WriteLog("other.log", {});
    WriteIni({"[Allgemein]", "LastLogFileName=gone.log", "UtcDiffAuto=0"});
    auto form = Start();
    // The named log is missing, so none is opened and the pages stay disabled.
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    EXPECT_EQ(MenuCaptions(form->LogFileMenu), (QStringList{"other.log", UiText()[8]}));
    EXPECT_EQ(form->LogFileMenu->title(), UiText()[9]);
    form.reset();
    // The exit leaves the stored name as it was, because no log replaced it.
    EXPECT_TRUE(IniHas("LastLogFileName=gone.log")) << "closing without a log keeps the key";
}

TEST_F(MainWinTest, UtcOffsetFromSettingsOrTimeZone) {
    struct Case { const char* autoValue; const char* utcDiff; std::optional<int> bias; const char* field; double hours; };
    // With the automatic box off the stored value is used, and text that is no number gives 0.
    // With it on, the bias in minutes decides: -120 gives -2 and -330 gives -5,5. A missing time
    // zone leaves the field at "0".
    const Case cases[] = {
        {"0", "5,5", -60, "5,5", 5.5},
        {"0", "-1", -60, "-1", -1},
        {"0", "abc", -60, "0", 0},            // unreadable: the default
        {"1", "3", -120, "-2", -2},           // German summer time
        {"1", "3", -330, "-5,5", -5.5},       // 5 hours 30 minutes east of UTC
        {"1", "3", std::nullopt, "0", 0},     // no time zone: the field as built
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        platform::SetTimeZoneBiasForTesting(std::optional<std::optional<int>>(c.bias));
        WriteIni({"[Allgemein]", QString("UtcDiffAuto=") + c.autoValue, QString("UtcDiff=") + c.utcDiff});
        auto form = Start();
        TAllgemeinTab& t = *form->OptionenTS->AllgemeinTS;
        EXPECT_EQ(t.UtcDiffEdit->text(), c.field);
        // The field can be edited only while the automatic box is off.
        EXPECT_EQ(t.UtcDiffEdit->isEnabledTo(&t), QString(c.autoValue) == "0");
        EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, c.hours / 24);
    }
}

TEST_F(MainWinTest, ExitWritesLogMemoAndUpperColumnWidths) {
    WriteLog("contest.log", {"1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;"});
    // "#13#10" in the stored memo stands for a line break.
    WriteIni({"[Allgemein]", "LastLogFileName=contest.log", "UserMemo=eins#13#10zwei"});
    {
        auto form = Start();
        ASSERT_NE(form->Logbook->LogFile, nullptr);
        // The stored two lines are padded to the memo's four lines.
        EXPECT_EQ(form->EingabeTS->UserMemo->toPlainText(), "eins\nzwei\n\n");
        form->EingabeTS->UserMemo->setPlainText("a\nb\n\nTX# 001");
        form->ListeStringGrid->SetColWidth(0, 30);
        form->ListeStringGrid->SetColWidth(15, 99);
        form->Liste2StringGrid->SetColWidth(1, 222);  // the lower list's widths are not stored
        form->move(10, 20);
        form->resize(800, 500);
    }
    EXPECT_TRUE(IniHas("LastLogFileName=contest.log"));
    // The line breaks are written back as "#13#10". The list keeps its untouched default width of
    // 64 at column 1.
    EXPECT_TRUE(IniHas("UserMemo=a#13#10b#13#10#13#10TX# 001"));
    EXPECT_TRUE(IniHas("ListeStringGrid.ColWidths[0]=30"));
    EXPECT_TRUE(IniHas("ListeStringGrid.ColWidths[1]=64"));
    EXPECT_TRUE(IniHas("ListeStringGrid.ColWidths[15]=99"));
    EXPECT_TRUE(IniHas("MainForm.Left=10"));
    EXPECT_TRUE(IniHas("MainForm.Width=800"));

    auto again = Start();
    EXPECT_EQ(again->EingabeTS->UserMemo->toPlainText(), "a\nb\n\nTX# 001");
    // The widths stored from the upper list are applied to both lists on the next start.
    for (TLogGrid* g : {again->ListeStringGrid, again->Liste2StringGrid}) {
        EXPECT_EQ(g->ColWidth(0), 30);
        EXPECT_EQ(g->ColWidth(1), 64);
        EXPECT_EQ(g->ColWidth(15), 99);
    }
    EXPECT_EQ(again->x(), 10);
    EXPECT_EQ(again->height(), 500);
}

TEST_F(MainWinTest, APlaceOrSizePastWhatAWindowHoldsIsBroughtWithinIt) {
    // Hand-edited: the window's right edge would lie past the 32-bit numbers its geometry
    // keeps. The place is taken as far as a window goes, the size as far as the screen.
    WriteIni({"[Positionen]", "MainForm.Left=2147483647", "MainForm.Top=-2147483648", "MainForm.Width=2147483647",
              "MainForm.Height=-7"});
    auto form = Start();
    const int most = QWIDGETSIZE_MAX;
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The place is clamped to ±QWIDGETSIZE_MAX and the width to the screen, so the right edge
    // still fits in 32 bits.
    EXPECT_EQ(form->pos(), QPoint(most, -most));
    EXPECT_EQ(form->width(), screen.width());
    EXPECT_LE(form->geometry().right(), most + most - 1) << "an edge a 32-bit number holds";
    EXPECT_GE(form->height(), 0);
}

TEST_F(MainWinTest, AWindowSizeBeyondTheScreenIsKeptWithinIt) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case { const char* width; const char* height; QSize size; };
    // "$7FFFFFFF" is read as a hex number and clamped to the screen. An overlong height is clamped
    // alone, and a size that fits is kept.
    for (const Case& c : {Case{"$7FFFFFFF", "$7FFFFFFF", screen}, Case{"600", "99999", QSize(600, screen.height())},
                          Case{"640", "400", QSize(640, 400)}}) {
        SCOPED_TRACE(c.height);
        WriteIni({"[Positionen]", "MainForm.Left=0", "MainForm.Top=0", QString("MainForm.Width=") + c.width,
                  QString("MainForm.Height=") + c.height});
        auto form = Start();
        EXPECT_EQ(form->size(), c.size);
    }
}

TEST_F(MainWinTest, ReadErrorEndsThePassButTheWindowWorks) {
    // Record 3 has seventeen fields: the refill stops there with the rows read so far.
    WriteLog("bad.log", {"1;01.01.2024;10:00:00;20m;SSB;DL1AB", "2;01.01.2024;10:05:00;40m;CW;DL2CD",
                         "3;;;;;;;;;;;;;;;;extra", "4;01.01.2024;10:10:00;80m;FM;DL3EF"});
    WriteLog("good.log", {});
    WriteIni({"[Allgemein]", "LastLogFileName=bad.log", "UtcDiffAuto=0", "[Doppel-Check]", "Options=101"});
    auto form = Start();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("Zeile 4")) << dialogs.seen[0].text.toStdString();
    // The title row plus records 1 and 2.
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 3);
    EXPECT_EQ(form->ListeStringGrid->Cells(5, 2), "DL2CD");
    EXPECT_TRUE(form->Logbook->FormReady) << "the options work after an early end";
    EXPECT_EQ(form->windowTitle(), "Kivo 0.8d");
    EXPECT_EQ(MenuCaptions(form->LogFileMenu), (QStringList{"bad.log", "good.log", UiText()[8]}));
    // "Options=101" would have given 5. A mask of 0 shows the start-up ended before the options
    // were read.
    EXPECT_EQ(form->Logbook->DupCheckMask, 0) << "the steps after the failing one did not run";
}

TEST_F(MainWinTest, BadDuplicateOptionsEndThePass) {
    // "01" has too few digits, "0x1" is not plain digits, and "" is empty. Each ends start-up with
    // one message naming the key.
    for (const char* options : {"01", "0x1", ""}) {
        SCOPED_TRACE(options);
        dialogs.clear();
        WriteIni({"[Allgemein]", "UtcDiffAuto=0", "[Doppel-Check]", QString("Options=") + options});
        auto form = Start();
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_TRUE(dialogs.seen[0].text.contains("Options")) << dialogs.seen[0].text.toStdString();
        EXPECT_TRUE(form->Logbook->FormReady);
        EXPECT_FALSE(form->MainPageControl->isEnabled());
        // No log file is written in this test, so the menu holds only the new-log command.
        EXPECT_EQ(form->LogFileMenu->actions().size(), 1);  // the new-log command
    }
}

TEST_F(MainWinTest, ProgramCreatesTwelveWindowsAndDestroysThemInReverse) {
    TProgram program;
    // Creates the twelve windows in a fixed order and sets the global window pointers, three of
    // which are checked below.
    program.CreateWindows();
    const auto& w = program.Windows();
    ASSERT_EQ(w.size(), 12u);
    const char* classes[] = {"TMainForm", "TTextForm", "THotKeyForm", "TDoppeltForm", "TLogConverterForm",
                             "TClockForm", "TQslInShowForm", "TDateiformateForm", "TAboutForm",
                             "TQslPresentationForm", "TDxccInfoForm", "TMapForm"};
    // A null caption skips the title check for that window.
    const char* captions[] = {"Kivo 0.8d", "Texteditor", "Tastenk\u00fcrzel", "Kivo", nullptr, nullptr, "QSL",
                              "Dateiformate", "Kivo", "QSL-Collection", "DXCC", "Weltkarte"};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_STREQ(w[i]->metaObject()->className(), classes[i]);
        EXPECT_TRUE(w[i]->isWindow());
        if (captions[i]) { EXPECT_EQ(w[i]->windowTitle(), QString::fromUtf8(captions[i])) << classes[i]; }
    }
    EXPECT_EQ(MainForm, w[0]);
    EXPECT_EQ(ClockForm, w[5]);
    EXPECT_EQ(LogConverterForm, w[4]);
    std::vector<QString> gone;
    for (QWidget* x : w)
        QObject::connect(x, &QObject::destroyed, [&gone, name = QString(x->metaObject()->className())] { gone.push_back(name); });
    program.DestroyWindows();
    ASSERT_EQ(gone.size(), 12u);
    // Destruction runs in reverse, and the main window goes last. Its exit save leaves the
    // settings file behind.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(gone[i], classes[11 - i]);
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_TRUE(dir.exists("Kivo.ini")) << "the main window saved at exit";
}

TEST_F(MainWinTest, LogConverterMenuShowsTheWizardBesideTheMainWindow) {
    TLogConverterForm converter;
    // The menu shows whatever window the global pointer holds, so the test points it at a local
    // one and resets it before returning.
    LogConverterForm = &converter;
    auto form = Start();
    form->show();
    form->LogConverterMenu->trigger();
    EXPECT_TRUE(converter.isVisible());
    // The converter is shown without being modal, so the main window stays enabled beside it.
    EXPECT_FALSE(converter.isModal());
    EXPECT_TRUE(form->isEnabled());
    LogConverterForm = nullptr;
}

TEST_F(MainWinTest, LanguageMenuSwitchesTheRealWindowAndBack) {
    for (const char* f : {"deutsch.lng", "english.lng"})
        dir.write(f, testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + f));
    auto form = Start();
    form->LoadLanguage();
    EXPECT_EQ(form->Datei1->title(), "&Datei");
    EXPECT_FALSE(UiText()[8].isEmpty());
    // Switching to English retitles the real menus and the language menu, and stores the file name
    // in memory.
    form->EnglishMenu->trigger();
    EXPECT_EQ(form->Datei1->title(), "&File");
    EXPECT_EQ(form->LanguageMenu->title(), "English");
    EXPECT_EQ(form->Logbook->Ini->ReadString("Language", "Language", ""), "english.lng");
    form->DeutschMenu->trigger();
    EXPECT_EQ(form->Datei1->title(), "&Datei");
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(MainWinTest, MissingLanguageFileFromTheMenuChangesNoText) {
    dir.write("deutsch.lng", testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/deutsch.lng")));
    auto form = Start();
    form->LoadLanguage();
    // english.lng is not in the folder; the error reaches the application's default box.
    try {
        // Without english.lng the menu handler throws EInOutError, which names the file. The menu
        // title stays German.
        form->EnglishMenu->trigger();
        FAIL() << "no error";
    } catch (const platform::EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("english.lng"));
    }
    EXPECT_EQ(form->Datei1->title(), "&Datei");
}
