// The Morse commands and the option page "CW" on the real main window, with a recording sound
// device in place of the sound card.
#include "mainwin_fixture.h"

#include "app/language/Language.h"
#include "app/language/LanguageTable.h"
#include "app/main/CwTab.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/ListePage.h"
#include "app/main/PlePage.h"
#include "app/main/SuchePage.h"
#include "app/main/LogGrid.h"
#include "app/main/OptionenPage.h"
#include "platform/exceptions.h"
#include "support/fake_sound.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace {

// Calls TE, EE and TT: short enough to read in a trace.
const QStringList kLog = {
    "1;01.01.2024;10:00:00;20m;SSB;TE;59;59;;;;;;;;",
    "2;01.01.2024;10:05:00;40m;CW;EE;599;599;;;;;;;;",
    "3;02.01.2024;11:00:00;2m;FM;TT;59;59;;;;;;;;",
};
const QString kBlank = "S560 S240";            // a leading blank and its gap
const QString kEightDots = "P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80";

class CwWindowTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TCwTab* tab = nullptr;
    testutil::FakeSound sound;

    void Open(const QStringList& cw) {
        form = StartOnLog(kLog, QStringList{"[CW]"} + cw);
        tab = form->OptionenTS->CwTS;
    }
    void Show(QWidget* page) { form->MainPageControl->setCurrentWidget(page); }
    // The button's own state: without an open log its page control is disabled around it.
    bool TestButtonEnabled() const { return !tab->cwTestBtn->testAttribute(Qt::WA_ForceDisabled); }
    bool CommandsEnabled() const { return TestButtonEnabled() && form->CwMenu->isEnabled(); }
    // Runs the menu command and returns the trace once the commands are enabled again.
    QString Menu() {
        sound.clear();
        form->CwMenu->trigger();
        EXPECT_FALSE(TestButtonEnabled());
        EXPECT_FALSE(form->CwMenu->isEnabled());
        WaitUntilDone();
        return sound.joined();
    }
    void WaitUntilDone() {
        QElapsedTimer clock;
        clock.start();
        while (!CommandsEnabled() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(CommandsEnabled());
    }
};

}  // namespace

TEST_F(CwWindowTest, PageFilledFromTheSettingsAndStoredByOk) {
    Open({"Frq=600", "WpM=50", "Volume=30", "PcSpeaker=1", "Feld3=1", "Feld6=1"});
    EXPECT_EQ(tab->cwFrqEdit->text(), "600");
    EXPECT_EQ(tab->cwWpMEdit->text(), "50");
    EXPECT_EQ(tab->cwVolumeTrackBar->value(), 30);
    EXPECT_TRUE(tab->cwPcSpeakerRadioBtn->isChecked());
    EXPECT_FALSE(tab->cwSoundkarteRadioBtn->isChecked());
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(tab->cwFeldChkBox[size_t(i - 1)]->isChecked(), i == 3 || i == 6) << i;
    EXPECT_EQ(tab->cwFeldChkBox[5]->text(), "Call");
    EXPECT_EQ(tab->cwTestEdit->text(), "PARIS PARIS PARIS");

    // Cancel brings back the saved flags and values; the test text stays.
    tab->cwFeldChkBox[0]->setChecked(true);
    tab->cwFeldChkBox[5]->setChecked(false);
    tab->cwFrqEdit->setText("900");
    tab->cwTestEdit->setText("CQ");
    tab->cwCancelBtn->click();
    EXPECT_FALSE(tab->cwFeldChkBox[0]->isChecked());
    EXPECT_TRUE(tab->cwFeldChkBox[5]->isChecked());
    EXPECT_EQ(tab->cwFrqEdit->text(), "600");
    EXPECT_EQ(tab->cwTestEdit->text(), "CQ");

    // "Standard wiederherstellen" leaves the boxes alone and saves nothing.
    const QString before = IniText();
    tab->cwDefaultBtn->click();
    EXPECT_EQ(tab->cwFrqEdit->text(), "800");
    EXPECT_EQ(tab->cwWpMEdit->text(), "75");
    EXPECT_EQ(tab->cwVolumeTrackBar->value(), 12);
    EXPECT_TRUE(tab->cwSoundkarteRadioBtn->isChecked());
    EXPECT_EQ(tab->cwTestEdit->text(), "PARIS PARIS PARIS");
    EXPECT_TRUE(tab->cwFeldChkBox[2]->isChecked());
    EXPECT_TRUE(tab->cwFeldChkBox[5]->isChecked());
    EXPECT_EQ(IniText(), before);

    // OK stores the twenty keys and saves.
    tab->cwWpMEdit->setText("60");
    tab->cwFeldChkBox[15]->setChecked(true);
    tab->cwFeldChkBox[2]->setChecked(false);
    tab->cwOkBtn->click();
    for (const char* line : {"Frq=800", "WpM=60", "Volume=12", "PcSpeaker=0", "Feld3=0", "Feld6=1", "Feld16=1", "Feld1=0"})
        EXPECT_TRUE(IniHas(line)) << line;

    // Enter on the page is OK, Esc is Cancel.
    tab->cwFrqEdit->setText("650");
    QTest::keyClick(tab->cwFrqEdit, Qt::Key_Return);
    EXPECT_TRUE(IniHas("Frq=650"));
    tab->cwFrqEdit->setText("111");
    QTest::keyClick(tab->cwFrqEdit, Qt::Key_Escape);
    EXPECT_EQ(tab->cwFrqEdit->text(), "650");

    // A speed that is no whole number ends OK before anything is saved.
    const QString saved = IniText();
    tab->cwWpMEdit->setText("schnell");
    tab->cwFrqEdit->setText("700");
    EXPECT_THROW(tab->cwOkBtnClick(), platform::EConvertError);
    EXPECT_EQ(IniText(), saved);
}

TEST_F(CwWindowTest, MenuCommandSendsTheChosenFieldsOfThePageShown) {
    Open({"Feld6=1"});
    EXPECT_EQ(form->CwMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(form->CwMenu->text(), "CW-Ausgabe");

    // The list page: the selected row's QSO at 80 ms a dot, 800 Hz, on the sound card.
    Show(form->ListeTS);
    form->ListeStringGrid->SetRow(1);
    EXPECT_EQ(Menu(), kBlank + " P240 S240 P80");
    ASSERT_EQ(sound.waves().size(), 2u);
    EXPECT_EQ(sound.waves()[0].size(), 46 + 2646);
    EXPECT_EQ(sound.waves()[1].size(), 46 + 882);

    // The entry page takes the list page's selection too.
    form->ListeStringGrid->SetRow(2);
    Show(form->EingabeTS);
    EXPECT_EQ(Menu(), kBlank + " P80 S240 P80");

    // The edit page: the record it loaded.
    form->ListeStringGrid->SetRow(3);
    Show(form->EditierenTS);
    EXPECT_EQ(form->EditierenTS->eNumberLabel->text(), "3");
    EXPECT_EQ(Menu(), kBlank + " P240 S240 P240");

    // Pages without a QSO play the error signal.
    for (QWidget* page : {static_cast<QWidget*>(form->AuswertungenTS), static_cast<QWidget*>(form->OptionenTS),
                          static_cast<QWidget*>(form->PleTS)}) {
        Show(page);
        EXPECT_EQ(Menu(), kEightDots) << page->objectName().toStdString();
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(CwWindowTest, SearchPageWithAnEmptyResultRowPlaysOnlyTheBlanks) {
    Open({"Feld2=1", "Feld6=1"});
    Show(form->SucheTS);
    EXPECT_EQ(Menu(), "S560 S240 S560");
}

// On a log whose "#" labels run 3, 2, 1 the edit and search pages showed the QSO at position 1
// and Morse sent the one at position 3: the command takes the record's position.
TEST_F(CwWindowTest, EditAndSearchPagesSendTheQsoAtTheRowsPositionNotItsLabel) {
    form = StartOnLog({"3;01.01.2024;10:00:00;20m;SSB;TE;59;59;;;;;;;;", "2;01.01.2024;10:05:00;40m;CW;EE;599;599;;;;;;;;",
                       "1;02.01.2024;11:00:00;2m;FM;TT;59;59;;;;;;;;"},
                      {"[CW]", "Feld6=1"});
    tab = form->OptionenTS->CwTS;
    const QString te = kBlank + " P240 S240 P80", tt = kBlank + " P240 S240 P240";
    form->ListeStringGrid->SetRow(1);
    Show(form->EditierenTS);
    ASSERT_EQ(form->EditierenTS->eNumberLabel->text(), "3");
    ASSERT_EQ(form->EditierenTS->eCallEdit->text(), "TE");
    EXPECT_EQ(Menu(), te);

    form->SucheTS->SetQuery(SearchQuery::Of({Cond(sfCall, soContains, "T")}));
    ASSERT_TRUE(form->SucheTS->Run());
    Show(form->SucheTS);
    ASSERT_EQ(form->SucheTS->sStringGrid->Cells(0, 1), "3");
    form->SucheTS->sStringGrid->SetRow(1);
    EXPECT_EQ(Menu(), te);
    form->SucheTS->sStringGrid->SetRow(2);  // TT, labelled 1, at position 3
    EXPECT_EQ(Menu(), tt);
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(CwWindowTest, MenuCommandUsesTheSavedSettingsNotThePageEdits) {
    Open({"Feld6=1", "WpM=150", "Frq=1000", "PcSpeaker=1"});
    tab->cwWpMEdit->setText("75");
    tab->cwSoundkarteRadioBtn->setChecked(true);
    Show(form->ListeTS);
    form->ListeStringGrid->SetRow(2);
    EXPECT_EQ(Menu(), "S280 S120 B1000:40 S120 B1000:40");
}

TEST_F(CwWindowTest, TestButtonSendsTheTestTextWithThePageValues) {
    Open({});
    tab->cwFrqEdit->setText("1000");
    tab->cwWpMEdit->setText("150");
    tab->cwTestEdit->setText("e t");
    tab->cwPcSpeakerRadioBtn->setChecked(true);
    tab->cwTestBtn->click();
    EXPECT_FALSE(CommandsEnabled());
    WaitUntilDone();
    EXPECT_EQ(sound.joined(), "B1000:40 S120 S280 S120 B1000:120");

    // The sound card's limit: two messages, and the commands come back.
    sound.clear();
    tab->cwFrqEdit->setText("7000");
    tab->cwSoundkarteRadioBtn->setChecked(true);
    tab->cwTestEdit->setText("e");
    tab->cwTestBtn->click();
    WaitUntilDone();
    EXPECT_EQ(dialogs.texts(), QStringList(2, "Sample rate of 11025 is too Low to play a tone of 7000Hz"));
}

TEST_F(CwWindowTest, ConversionAndRangeErrorsLeaveTheCommandsEnabled) {
    Open({"Volume=200", "Feld6=1"});
    tab->cwWpMEdit->setText("7,5");
    EXPECT_THROW(tab->cwTestBtnClick(), platform::EConvertError);
    EXPECT_TRUE(CommandsEnabled());
    Show(form->ListeTS);
    EXPECT_THROW(tab->CwMenuClick(), platform::ERangeError);
    EXPECT_TRUE(CommandsEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sound.trace().isEmpty());
}

TEST_F(CwWindowTest, WithoutAnOpenLogTheMenuCommandPlaysTheErrorSignal) {
    WriteIni({"[CW]", "Feld6=1"});
    form = Start();
    tab = form->OptionenTS->CwTS;
    ASSERT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_EQ(Menu(), kEightDots);
}

TEST_F(CwWindowTest, EveryLanguageLineOfThePageFindsItsControl) {
    Open({});
    std::vector<int> missing;
    for (int n = 280; n <= 292; ++n)
        if (!language::ResolveLine(form.get(), language::LanguageLines()[size_t(n - 1)])) missing.push_back(n);
    if (!language::ResolveLine(form.get(), language::LanguageLines()[296])) missing.push_back(297);
    EXPECT_EQ(missing, std::vector<int>{});
    EXPECT_EQ(form->OptionenTS->OptionenPageControl->tabText(form->OptionenTS->OptionenPageControl->indexOf(tab)), "CW");
}
