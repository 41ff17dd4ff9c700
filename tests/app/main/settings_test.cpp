// The key table of "Kivo.ini" and the handlers of the general option pages.
#include "mainwin_fixture.h"

#include "app/links/LinkSettings.h"
#include "app/main/AllgemeinTab.h"
#include "app/main/AutoNrTab.h"
#include "app/main/DoppelCheckTab.h"
#include "app/main/EingabePage.h"
#include "app/main/OptionenPage.h"
#include "app/main/SettingsKeys.h"
#include "app/main/VorgabenEingabeTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <stdexcept>

#include "platform/exceptions.h"

using platform::MsgKind;

TEST(SettingsKeys, SectionsAndKeyFamilies) {
    // Both the names and their order are fixed.
    EXPECT_EQ(SettingSections(), (QStringList{"Allgemein", "ShowAtStartUp", "Buttons", "Language", "Vorgaben",
                                              "ErgRstTx", "Positionen", "Doppel-Check", "Referenz-Logs", "RAC",
                                              "Clock", "QSL", "StatusBar", "CW", "HRD", "WSJTX",
                                              "DXCluster", "Rotor", "LoTW"}));
    struct Case { const char* section; const char* key; bool known; };
    // Section and key match without regard to case. BF runs from 1 to 12 without a leading zero,
    // list column widths run from 0 to 15, and the CW Feld keys start at 1. An unknown key in a
    // known section, or any key in an unknown section, is not found.
    const Case cases[] = {
        {"Buttons", "BF1", true}, {"buttons", "bf12", true}, {"Buttons", "BF13", false}, {"Buttons", "BF01", false},
        {"Positionen", "ListeStringGrid.ColWidths[0]", true}, {"Positionen", "ListeStringGrid.ColWidths[15]", true},
        {"Positionen", "ListeStringGrid.ColWidths[16]", false}, {"RAC", "Email", true}, {"CW", "Feld16", true},
        {"CW", "Feld0", false}, {"Allgemein", "Unbekannt", false}, {"Fremd", "Call", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FindSettingKey(c.section, c.key) != nullptr, c.known) << c.section << " " << c.key;
}

TEST(SettingsKeys, ReadersUseTheTableDefaults) {
    testutil::TempAppDir dir;
    // The file is empty apart from the two values written next. Every other read below falls back
    // on the table.
    platform::TMemIniFile ini(dir.file("Kivo.ini"));
    ini.WriteString("CW", "Frq", "abc");
    ini.WriteString("Clock", "UTC", "0");
    EXPECT_EQ(settings::ReadText(ini, "Allgemein", "EigenesCall"), "QQ0QQ");
    EXPECT_EQ(settings::ReadText(ini, "Allgemein", "QslPath"), dir.path());
    // "abc" is no integer, so the read falls back to the table default instead of the stored text.
    EXPECT_EQ(settings::ReadInt(ini, "CW", "Frq"), 800) << "no integer: the default";
    // The stored "0" overrides the table's value for this key.
    EXPECT_FALSE(settings::ReadBool(ini, "Clock", "UTC"));
    EXPECT_TRUE(settings::ReadBool(ini, "ShowAtStartUp", "e"));
    EXPECT_DOUBLE_EQ(settings::ReadFloat(ini, "Allgemein", "SunZenith"), 90.8333);
    EXPECT_EQ(settings::ReadInt(ini, "Positionen", "ListeStringGrid.ColWidths[7]"), 64);
    // A key that the table does not hold is a programming error, so the read throws.
    EXPECT_THROW(settings::ReadText(ini, "Allgemein", "Tippfehler"), std::logic_error);
}

// The links read their sections themselves; the table states the same defaults, and a value
// that cannot be a port or an address falls back to them.
TEST(SettingsKeys, LinkSectionsReadTheirDefaults) {
    testutil::TempAppDir dir;
    platform::TMemIniFile ini(dir.file("Kivo.ini"));
    // Each link's fields must equal what the table readers return for the same empty file.
    const links::TWsjtxSettings w = links::ReadWsjtxSettings(ini);
    EXPECT_EQ(w.Aktiv, settings::ReadBool(ini, "WSJTX", "Aktiv"));
    EXPECT_EQ(w.Adresse, settings::ReadText(ini, "WSJTX", "Adresse"));
    EXPECT_EQ(w.Port, settings::ReadInt(ini, "WSJTX", "Port"));
    EXPECT_EQ(w.AdifPort, settings::ReadInt(ini, "WSJTX", "AdifPort"));
    EXPECT_EQ(w.Schnittstelle, settings::ReadText(ini, "WSJTX", "Schnittstelle"));
    const links::TDxClusterSettings c = links::ReadDxClusterSettings(ini);
    EXPECT_EQ(c.Aktiv, settings::ReadBool(ini, "DXCluster", "Aktiv"));
    EXPECT_EQ(c.Host, settings::ReadText(ini, "DXCluster", "Host"));
    EXPECT_EQ(c.Port, settings::ReadInt(ini, "DXCluster", "Port"));
    const links::TRotorSettings r = links::ReadRotorSettings(ini);
    EXPECT_EQ(r.Aktiv, settings::ReadBool(ini, "Rotor", "Aktiv"));
    EXPECT_EQ(r.Host, settings::ReadText(ini, "Rotor", "Host"));
    EXPECT_EQ(r.Port, settings::ReadInt(ini, "Rotor", "Port"));
    EXPECT_FALSE(w.Aktiv || c.Aktiv || r.Aktiv) << "every link is off until switched on";

    // 70000 lies past the largest port and -1 below zero. The address is blank, the rotor port is
    // no number, and the cluster host is padded with spaces.
    ini.WriteString("WSJTX", "Port", "70000");
    ini.WriteString("WSJTX", "AdifPort", "-1");
    ini.WriteString("WSJTX", "Adresse", "  ");
    ini.WriteString("Rotor", "Port", "x");
    ini.WriteString("DXCluster", "Host", " dx.example.org ");
    // Each bad value falls back on its default, and the host is trimmed instead of replaced.
    EXPECT_EQ(links::ReadWsjtxSettings(ini).Port, 2237);
    EXPECT_EQ(links::ReadWsjtxSettings(ini).AdifPort, 0);
    EXPECT_EQ(links::ReadWsjtxSettings(ini).Adresse, "127.0.0.1");
    EXPECT_EQ(links::ReadRotorSettings(ini).Port, 4533);
    EXPECT_EQ(links::ReadDxClusterSettings(ini).Host, "dx.example.org");

    // The interface name is written padded and comes back trimmed.
    links::TWsjtxSettings on{true, "224.0.0.1", 2238, 2333, " eth0 "};
    links::WriteWsjtxSettings(ini, on);
    // The switch is written as "1".
    EXPECT_EQ(ini.ReadString("WSJTX", "Aktiv", ""), "1");
    const links::TWsjtxSettings back = links::ReadWsjtxSettings(ini);
    EXPECT_TRUE(back.Aktiv);
    EXPECT_EQ(back.Adresse, "224.0.0.1");
    EXPECT_EQ(back.Port, 2238);
    EXPECT_EQ(back.AdifPort, 2333);
    EXPECT_EQ(back.Schnittstelle, "eth0");
    links::WriteRotorSettings(ini, {true, "rot.local", 4534});
    links::WriteDxClusterSettings(ini, {true, "node", 8000});
    EXPECT_EQ(links::ReadRotorSettings(ini).Host, "rot.local");
    EXPECT_EQ(links::ReadDxClusterSettings(ini).Port, 8000);
    EXPECT_TRUE(links::ReadDxClusterSettings(ini).Aktiv);
}

class OptionsTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    void SetUp() override {
        MainWinTest::SetUp();
        // With a log open the pages are enabled and take keys.
        WriteLog("dl.log", {});
        // The offset is fixed at 0 with the automatic box off, so the UTC tests start from a known
        // value. The empty log is opened so the pages are enabled.
        WriteIni({"[Allgemein]", "UtcDiffAuto=0", "UtcDiff=0", "LastLogFileName=dl.log"});
        form = Start();
    }
    TAllgemeinTab& General() { return *form->OptionenTS->AllgemeinTS; }
    // Typing goes through the application's event dispatch, which shows a handler's error.
    static void Retype(QLineEdit* edit, const QString& text) {
        // Selecting first makes the typed text replace the old value. For an empty text, Backspace
        // clears the selection so the handler sees "".
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);  // the first key replaces the selection
    }
};

TEST_F(OptionsTest, OwnSettingsAreStoredAndSaved) {
    Retype(General().EigCallEdit, "DL1ABC");
    Retype(General().EigLocatorEdit, "JO31AA");
    Retype(General().QslPathEdit, "/tmp/QSL");
    // The decimal comma is accepted, giving 5.5 hours, which is stored as 5.5 / 24 of a day.
    Retype(General().UtcDiffEdit, "5,5");
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(IniHas("EigenesCall=DL1ABC"));
    EXPECT_TRUE(IniHas("EigenerLocator=JO31AA"));
    // The path is stored with a trailing slash, while the field keeps it as typed.
    EXPECT_TRUE(IniHas("QslPath=/tmp/QSL/"));
    EXPECT_EQ(General().QslPathEdit->text(), "/tmp/QSL");
    EXPECT_TRUE(IniHas("UtcDiff=5,5"));
    EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, 5.5 / 24);
}

TEST_F(OptionsTest, UtcFieldThatIsNoNumberStopsTheHandler) {
    Retype(General().UtcDiffEdit, "2");
    ASSERT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, 2.0 / 24);
    // The own call is stored, then the conversion error ends the handler before the save.
    General().EigCallEdit->blockSignals(true);
    General().EigCallEdit->setText("DL9ZZ");
    General().EigCallEdit->blockSignals(false);
    // A dot is not accepted as a decimal sign. "" and "-" are no numbers, and the last three lie
    // beyond ±24 hours.
    for (const char* bad : {"5.5", "", "-", "1e308", "25", "-24,5"}) {  // the last three are more than a day
        SCOPED_TRACE(bad);
        try {
            // setText fires the handler synchronously, so its error leaves setText itself. That is
            // unlike Retype, whose key events go through the application's dispatch.
            General().UtcDiffEdit->setText(bad);
            ADD_FAILURE() << "no conversion error";
        } catch (const platform::EConvertError& e) {
            // An empty value cannot be searched for in the message, so only non-empty values are
            // checked there.
            if (*bad) { EXPECT_TRUE(e.Message().contains(bad)) << e.Message().toStdString(); }
        }
        EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, 2.0 / 24) << "the offset keeps its value";
    }
    // The call reached the in-memory settings, but the throw came before the file was written.
    EXPECT_EQ(form->Logbook->Ini->ReadString("Allgemein", "EigenesCall", ""), "DL9ZZ");
    EXPECT_FALSE(IniText().contains("DL9ZZ"));
    EXPECT_TRUE(IniHas("UtcDiff=2"));
}

TEST_F(OptionsTest, AutomaticUtcBox) {
    // A bias of -120 minutes gives an offset of -2 hours, which is written into the field and then
    // greyed out.
    platform::SetTimeZoneBiasForTesting(std::optional<std::optional<int>>(std::optional<int>(-120)));
    General().UtcDiffAutoCheckBox->setChecked(true);
    EXPECT_EQ(General().UtcDiffEdit->text(), "-2");
    EXPECT_FALSE(General().UtcDiffEdit->isEnabled());
    EXPECT_DOUBLE_EQ(form->Logbook->UtcOffsetDays, -2.0 / 24);
    EXPECT_TRUE(IniHas("UtcDiffAuto=1"));
    General().UtcDiffAutoCheckBox->setChecked(false);
    EXPECT_TRUE(General().UtcDiffEdit->isEnabled());
    // Unchecking re-enables the field and keeps the last automatic value in it.
    EXPECT_EQ(General().UtcDiffEdit->text(), "-2");
    EXPECT_TRUE(IniHas("UtcDiffAuto=0"));
}

TEST_F(OptionsTest, ContestTextSetsLabelsAndMemoLine) {
    TAutoNrTab& nr = *form->OptionenTS->AutoNrTS;
    TEingabePage& e = *form->EingabeTS;
    // A non-empty contest text goes into the TX label and becomes "TX# 010" in the memo's fourth
    // line, index 3. The RX label then shows "Nr".
    nr.ErgRstTxTextEdit->setText("010");
    EXPECT_EQ(e.RstTxLabel->text(), "RST + 010 TX");
    EXPECT_EQ(e.RstRxLabel->text(), "RST + Nr RX");
    EXPECT_EQ(e.UserMemoLine(3), "TX# 010");
    EXPECT_TRUE(IniHas("Text=010"));
    nr.ErgRstTxTextEdit->setText("");
    EXPECT_EQ(e.RstTxLabel->text(), "RST (+Nr) TX");
    EXPECT_EQ(e.RstRxLabel->text(), "RST (+Nr) RX");
    EXPECT_EQ(e.UserMemoLine(3), "");
    // Once the fourth line holds the user's own text, neither a new contest text nor an empty one
    // replaces or clears it.
    e.SetUserMemoLine(3, "eigene Notiz");
    nr.ErgRstTxTextEdit->setText("7");
    EXPECT_EQ(e.UserMemoLine(3), "eigene Notiz") << "other text in the fourth line stays";
    nr.ErgRstTxTextEdit->setText("");
    EXPECT_EQ(e.UserMemoLine(3), "eigene Notiz");
}

TEST_F(OptionsTest, ContestNumberNeedsAWholeNumber) {
    TAutoNrTab& nr = *form->OptionenTS->AutoNrTS;
    // "A1" is no whole number. Checking the box shows one error, unchecks it again and stores
    // false in memory.
    nr.ErgRstTxTextEdit->setText("A1");
    nr.ErgRstTxNummerCheckBox->setChecked(true);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.seen[0].text, UiText()[7]);
    EXPECT_FALSE(nr.ErgRstTxNummerCheckBox->isChecked());
    EXPECT_FALSE(form->Logbook->Ini->ReadBool("ErgRstTx", "Nummer", true));
    dialogs.clear();
    nr.ErgRstTxTextEdit->setText("007");
    nr.ErgRstTxNummerCheckBox->setChecked(true);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_TRUE(nr.ErgRstTxNummerCheckBox->isChecked());
    EXPECT_TRUE(form->Logbook->Ini->ReadBool("ErgRstTx", "Nummer", false));
    // The in-memory value is true, but the file never receives this key.
    EXPECT_FALSE(IniHas("Nummer=1")) << "the number option is kept in memory only";
    nr.ErgRstTxTextEdit->setText("008");
    // Any edit of the text unchecks the number box.
    EXPECT_FALSE(nr.ErgRstTxNummerCheckBox->isChecked()) << "a change of the text turns it off";
}

TEST_F(OptionsTest, DuplicateOptionsAndTheCallBox) {
    TDoppelCheckTab& dc = *form->OptionenTS->DoppelCheckTS;
    // The call box starts checked, and band and date are added to it. The mask takes band as 1 and
    // date as 4, so call adds no bit, and the file holds "101" with digits for band, mode and
    // date.
    dc.dcBandCheckBox->setChecked(true);
    dc.dcDateCheckBox->setChecked(true);
    EXPECT_EQ(form->Logbook->DupCheckMask, 1 | 4);
    EXPECT_TRUE(IniHas("Options=101"));
    // The call box cannot be unchecked. A plain message is shown and the box is checked again.
    dc.dcCallCheckBox->setChecked(false);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Plain);
    EXPECT_EQ(dialogs.seen[0].text, UiText()[43]);
    EXPECT_TRUE(dc.dcCallCheckBox->isChecked());
}

TEST_F(MainWinTest, DuplicateOptionsAndDefaultsAreLoaded) {
    // The start reads "021", where only a 1 sets a bit, so the mask holds only the date bit, 4.
    // The boxes, however, are checked by any non-zero digit. The three presets reach the input
    // page's fields.
    WriteIni({"[Allgemein]", "UtcDiffAuto=0", "[Doppel-Check]", "Options=021", "[Vorgaben]", "Call=DL0AA",
              "RstTx=599", "Comments=cq"});
    auto form = Start();
    TDoppelCheckTab& dc = *form->OptionenTS->DoppelCheckTS;
    EXPECT_EQ(form->Logbook->DupCheckMask, 4) << "only a 1 sets a bit";
    EXPECT_FALSE(dc.dcBandCheckBox->isChecked());
    EXPECT_TRUE(dc.dcModeCheckBox->isChecked()) << "any digit but 0 checks the box";
    EXPECT_TRUE(dc.dcDateCheckBox->isChecked());
    EXPECT_TRUE(dialogs.seen.empty());

    TVorgabenEingabeTab& pre = *form->OptionenTS->VorgabenEingabeTS;
    EXPECT_EQ(pre.PreValueListEditor->rowCount(), 8);
    EXPECT_EQ(pre.Value("Call"), "DL0AA");
    EXPECT_EQ(pre.Value("RST TX"), "599");
    EXPECT_EQ(form->EingabeTS->CallEdit->text(), "DL0AA");
    EXPECT_EQ(form->EingabeTS->RstTxEdit->text(), "599");
    EXPECT_EQ(form->EingabeTS->CommentsMemo->toPlainText(), "cq");

    // Leaving the editor stores its values in memory only.
    const QString before = IniText();
    // The window must be shown and active for the focus changes below to be delivered. Leaving the
    // editor is what stores its values.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->MainPageControl->setEnabled(true);
    form->MainPageControl->setCurrentWidget(form->OptionenTS);
    form->OptionenTS->OptionenPageControl->setCurrentWidget(&pre);
    pre.PreValueListEditor->setFocus();
    // Row 6, column 1 of the editor is the Name preset.
    pre.PreValueListEditor->item(6, 1)->setText("Hans");
    // Switching to the first tab and moving focus away makes the editor give up focus. That stores
    // "Hans" in memory, while the file stays byte for byte the same.
    form->OptionenTS->OptionenPageControl->setCurrentIndex(0);
    form->OptionenTS->AllgemeinTS->EigCallEdit->setFocus();
    EXPECT_EQ(form->Logbook->Ini->ReadString("Vorgaben", "Name", ""), "Hans");
    EXPECT_EQ(IniText(), before);
}

TEST_F(OptionsTest, OwnCallAndLocatorAreTypedInUpperCase) {
    // Lower-case input is shown in upper case, including the "/p" part.
    Retype(General().EigCallEdit, "dl1abc/p");
    Retype(General().EigLocatorEdit, "jo31aa");
    EXPECT_EQ(General().EigCallEdit->text(), "DL1ABC/P");
    EXPECT_TRUE(IniHas("EigenerLocator=JO31AA"));
}

TEST_F(OptionsTest, SunZenithField) {
    QLineEdit* sun = General().SunEdit;
    // The value is shown with a decimal comma and a degree sign.
    EXPECT_EQ(sun->text(), QString::fromUtf8("90,8333\u00b0"));
    int beeps = 0;
    platform::SetBeepHookForTesting([&] { ++beeps; });
    // The 'x' is refused with one beep, and the digits on either side of it join to "96°".
    Retype(sun, "9x6");  // letters are refused with a beep
    platform::SetBeepHookForTesting({});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(sun->text(), QString::fromUtf8("96\u00b0"));
    EXPECT_DOUBLE_EQ(form->Logbook->Ini->ReadFloat("Allgemein", "SunZenith", 0), 96);
    // The two buttons set fixed values, 102 and 90,8333. The last click leaves the table default
    // in memory only.
    QTest::mouseClick(General().Sun102Btn, Qt::LeftButton);
    EXPECT_EQ(sun->text(), QString::fromUtf8("102\u00b0"));
    QTest::mouseClick(General().Sun90Btn, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->Logbook->Ini->ReadFloat("Allgemein", "SunZenith", 0), 90.8333);
    EXPECT_FALSE(IniHas("SunZenith"));  // memory only until the next save
}

TEST_F(OptionsTest, DxccBuilderIsTheHiddenLastToolsItem) {
    // The menu item exists but is hidden, and it is the last action of the tools menu.
    ASSERT_TRUE(form->CreateDxccMenu);
    EXPECT_FALSE(form->CreateDxccMenu->isVisible());
    EXPECT_EQ(form->Tools1->actions().last(), form->CreateDxccMenu);
    WriteText("DXCC.csv", {"Nr;Entity;Kontinent;ARRL-Nr;Zonen;Laenge;Breite;Normalzeit;Normalzeit kurz;Sommerzeit;"
                           "Sommerzeit kurz;UTC-Differenz;Sommerzeit-Differenz;Zeit A;Zeit B;Regel A;Regel B;Hauptpraefix;Praefixe",
                           "1;Monaco;EU;260;CQ 14, ITU 27;7,4;43,73;;;;;1;1;;;;;3A;3A"});
    // The first CSV line is a header and the second holds entity 1 with main prefix 3A. The build
    // writes "3A=1" into DXCC.ini without any message.
    form->CreateDxccMenu->trigger();
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(dir.read("DXCC.ini").contains("3A=1"));
}

TEST_F(MainWinTest, LocatorFieldShowsBearingAndDistanceFromTheOwnLocator) {
    WriteIni({"[Allgemein]", "EigenerLocator=JO62QM"});
    auto form = Start();
    TEingabePage& e = *form->EingabeTS;
    // A five-character locator is incomplete. It leaves the bearing label empty and shows no
    // message.
    e.LocatorEdit->setText("JO62Q");
    EXPECT_EQ(e.BearingValueLabel->text(), "");
    e.LocatorEdit->setText("JO31AA");
    EXPECT_FALSE(e.BearingValueLabel->text().isEmpty());
    EXPECT_FALSE(e.DistanceValueLabel->text().isEmpty());
    // "ZZ99ZZ" lies out of bounds. It shows exactly one message and clears both labels.
    e.LocatorEdit->setText("ZZ99ZZ");  // out of bounds: the message, both labels empty
    EXPECT_EQ(e.BearingValueLabel->text(), "");
    EXPECT_EQ(dialogs.seen.size(), 1u);
}
