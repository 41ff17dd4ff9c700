// The converter wizard on real widgets: its steps, checks, messages and browse dialogs.
#include "fixture.h"

#include "converter/ConverterText.h"
#include "converter/LogConverterForm.h"
#include "platform/application.h"
#include "platform/opendialog.h"
#include "support/testutil.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

using testutil::DialogRecorder;
using testutil::TempAppDir;

namespace {

// a.log's records are numbered 7, 7 and 12, a duplicate and a gap, so repair and append show that
// they renumber to 1, 2 and 3.
const char* kA1 = "7;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;5W;;;";
const char* kA2 = "7;02.01.2001;10:00:00;40m;CW;DL1B;599;599;;;;;5W;;;";
const char* kA3 = "12;03.01.2001;10:00:00;40m;CW;DL1C;599;599;;;;;5W;;;";
// b.log's records, already numbered 1 and 2.
const char* kB1 = "1;04.01.2001;10:00:00;40m;CW;DL2A;599;599;;;;;5W;;;";
const char* kB2 = "2;05.01.2001;10:00:00;40m;CW;DL2B;599;599;;;;;5W;;;";

// A shown wizard over a program folder with two logs.
struct Wizard : ::testing::Test {
    // Program folder holding a.log and b.log, the logs the wizard lists.
    TempAppDir dir;
    // Records each message box the form shows, with its text and kind, and answers questions from
    // answers in turn.
    DialogRecorder dialogs;
    std::unique_ptr<TLogConverterForm> form;

    // The logs are written before the form is made and shown, so the start step's lists already
    // hold both.
    void SetUp() override {
        dir.write("a.log", Log({kA1, kA2, kA3}));
        dir.write("b.log", Log({kB1, kB2}));
        form = std::make_unique<TLogConverterForm>();
        form->show();
    }
    // Clearing Unfinished keeps the reset from running into the close question that an unfinished
    // task raises. The language goes back to German because some tests switch it.
    void TearDown() override {
        form->Unfinished = false;
        form.reset();
        platform::SetToolkitLanguage("de");
    }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void Next() { Click(form->NextBtn); }
    void Back() { Click(form->BackBtn); }
    QString Caption() const { return form->StatusLabel->text(); }
    // Built-in wizard text by index. Step captions and dialog settings are compared against these.
    QString Text(int i) const { return ConverterText()[size_t(i)]; }
    // Selects list entries by their text without a click and leaves the others as they are. A name
    // not in the list selects nothing.
    void Select(const QString& entry) {
        for (int i = 0; i < form->ExpLogFileListBox->count(); ++i)
            if (form->ExpLogFileListBox->item(i)->text() == entry) form->ExpLogFileListBox->item(i)->setSelected(true);
    }
    // Object names of the step panels now visible. A test compares this with one name to tell
    // which step is shown, or with an empty list when none is.
    QStringList Visible() const {
        QStringList out;
        for (QWidget* p : {form->StartPanel, form->ImportPanel, form->ImpLogFilePanel, form->ExpLogFilePanel,
                           form->ExportPanel, form->StringGridPanel, form->FertigPanel})
            if (p->isVisible()) out << p->objectName();
        return out;
    }
};

}  // namespace

TEST_F(Wizard, BuiltInTextsAndControlNames) {
    EXPECT_EQ(form->objectName(), "LogConverterForm");
    EXPECT_EQ(form->windowTitle(), "LogConverter");
    EXPECT_EQ(Text(0), "Was willst du tun?");
    // A text can be a fragment that a message is built around, with its CRLF line break kept.
    EXPECT_EQ(Text(23), QStringLiteral("\" existiert.\r\n\u00dcberschreiben?"));
    EXPECT_EQ(Text(36), "HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*.*");
    for (const char* name : {"StatusPanel", "StatusLabel", "ButtonPanel", "CancelBtn", "BackBtn", "NextBtn", "StartPanel",
                             "ImportRadioBtn", "ImportLabel", "ExportRadioBtn", "ExportLabel", "RepairRadioBtn",
                             "RepairLabel", "VerbindenRadioBtn", "VerbindenLabel", "ImportPanel", "ImpAdifRadioBtn",
                             "ImpCabrilloRadioBtn", "ImpHtmlRadioBtn", "ImpTxtFestRadioBtn", "Import1Edit",
                             "Import1BrowseBtn", "ImpLogFilePanel", "ImpLogFileComboBox", "ExpLogFilePanel",
                             "ExpLogFileListBox", "ExportPanel", "ExpAdifRadioBtn", "ExpHtmlRadioBtn",
                             "ExpTxtFestRadioBtn", "ExportEdit", "ExportBrowseBtn", "StringGridPanel", "Label1",
                             "StringGridComboBox", "Label2", "ImportStartZeileEdit", "StringGrid", "FertigPanel",
                             "GotoStartBtn", "CloseBtn"})
        EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form->BackBtn->text(), QStringLiteral("< Zur\u00fcck"));
    EXPECT_TRUE(form->ImpCabrilloRadioBtn->isEnabled());
    // Of the import formats, fixed-width text starts disabled while Cabrillo is enabled. ADIF is
    // preselected for import and export, and no task is.
    EXPECT_FALSE(form->ImpTxtFestRadioBtn->isEnabled());
    EXPECT_TRUE(form->ImpAdifRadioBtn->isChecked());
    EXPECT_TRUE(form->ExpAdifRadioBtn->isChecked());
    EXPECT_FALSE(form->ImportRadioBtn->isChecked() || form->ExportRadioBtn->isChecked() ||
                 form->RepairRadioBtn->isChecked() || form->VerbindenRadioBtn->isChecked());
    // The column-mapping combo box holds 17 entries.
    EXPECT_EQ(form->StringGridComboBox->count(), 17);
}

// The wizard opens on the start step, with both logs in the selection list and in the target
// combo.
TEST_F(Wizard, StartStepAndClosing) {
    EXPECT_EQ(Caption(), Text(0));
    EXPECT_EQ(Visible(), QStringList{"StartPanel"});
    EXPECT_EQ(form->ExpLogFileListBox->count(), 2);
    EXPECT_EQ(form->ImpLogFileComboBox->items(), (QStringList{"a.log", "b.log"}));
    // Without a chosen task, Next stays on the start step, and Back has nowhere to go.
    Next();  // no task chosen
    EXPECT_EQ(Caption(), Text(0));
    EXPECT_EQ(Visible(), QStringList{"StartPanel"});
    Back();
    EXPECT_EQ(Caption(), Text(0));

    // Closing before a task is done asks; No keeps the window.
    dialogs.answers = {false};
    // Cancelling while a task is unfinished asks Text(29) as a question. The answer No leaves the
    // window open; the next click, answered Yes, closes it.
    Click(form->CancelBtn);
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.texts(), QStringList{Text(29)});
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Question);
    dialogs.answers = {true};
    Click(form->CancelBtn);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Wizard, BackAndNextAreEnabledOnlyWhereTheyLead) {
    // The pair of enabled states (Back, Next), compared on each step with the moves that step
    // allows.
    auto buttons = [&] { return std::pair{form->BackBtn->isEnabled(), form->NextBtn->isEnabled()}; };
    EXPECT_EQ(buttons(), std::pair(false, false)) << "start step, no task chosen";
    form->RepairRadioBtn->setChecked(true);
    EXPECT_EQ(buttons(), std::pair(false, true)) << "a task is chosen";
    Next();
    EXPECT_EQ(buttons(), std::pair(true, true)) << "3.1";
    Back();
    EXPECT_EQ(buttons(), std::pair(false, true)) << "back on the start step";
    Next();
    Select("a.log");
    Next();
    ASSERT_EQ(Caption(), Text(10));
    EXPECT_EQ(buttons(), std::pair(false, false)) << "finished: only zum Anfang and Schliessen lead on";
    Click(form->GotoStartBtn);
    EXPECT_EQ(buttons(), std::pair(false, true));
    form->ImportRadioBtn->setChecked(true);
    Next();
    EXPECT_EQ(buttons(), std::pair(true, true)) << "1.1";
    // Cleared so that close() hides the form without asking. Showing it again returns to the start
    // step with the chosen task still checked, so Next is enabled.
    form->Unfinished = false;
    form->close();
    form->show();
    EXPECT_EQ(Caption(), Text(0));
    EXPECT_EQ(buttons(), std::pair(false, true)) << "shown again on the start step, the task kept";
}

TEST_F(Wizard, RepairAndClosingWithoutQuestion) {
    dir.write("a.log", Log({kA1, kA2, kA3}));
    form->RepairRadioBtn->setChecked(true);
    Next();
    EXPECT_EQ(Caption(), Text(9));
    EXPECT_EQ(Visible(), QStringList{"ExpLogFilePanel"});
    // Next with nothing selected gives the step's message and keeps the caption.
    Next();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Du musst mindestens eine Kivo-Datei ausw\u00e4hlen!")});
    EXPECT_EQ(Caption(), Text(9));
    // A click toggles an entry.
    QListWidget* list = form->ExpLogFileListBox;
    // Clicks on the list's viewport at the centre of each entry: entry 0 once and entry 1 twice.
    // Entry 1 ends unselected, so only a.log is repaired.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
    Next();
    EXPECT_EQ(Caption(), Text(10));
    EXPECT_EQ(Visible(), QStringList{"FertigPanel"});
    // Repair renumbers a.log's 7, 7, 12 to 1, 2, 3 and keeps the calls, while the unselected b.log
    // stays byte for byte.
    EXPECT_EQ(Calls(dir.file("a.log")), (QStringList{"1:DL1A", "2:DL1B", "3:DL1C"}));
    EXPECT_EQ(dir.read("b.log"), Log({kB1, kB2}));
    // On a finished step both buttons do nothing.
    Back();
    Next();
    EXPECT_EQ(Caption(), Text(10));
    dialogs.clear();
    // A finished task closes without the question, so no dialog is recorded.
    Click(form->CloseBtn);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.seen.empty());
    // Showing again starts over.
    form->show();
    // After showing again, Unfinished is set once more while the repair choice stays checked.
    EXPECT_EQ(Caption(), Text(0));
    EXPECT_TRUE(form->Unfinished);
    EXPECT_TRUE(form->RepairRadioBtn->isChecked());
}

// A language switch in the middle of a step: the step shows its caption in the new language
// and the buttons still know where they are.
TEST_F(Wizard, ALanguageSwitchKeepsTheStep) {
    form->RepairRadioBtn->setChecked(true);
    Next();
    ASSERT_EQ(Caption(), Text(9));
    // Replacing texts 9 and 0 updates the caption at once, without leaving the step. The message
    // that follows is not one of these texts and stays German.
    form->SetConverterText(9, "3.1 Which logs shall be repaired?");
    form->SetConverterText(0, "What do you want to do?");
    EXPECT_EQ(Caption(), "3.1 Which logs shall be repaired?");
    Next();  // no log chosen: the step's own message, the step stays
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Du musst mindestens eine Kivo-Datei ausw\u00e4hlen!")});
    EXPECT_EQ(Caption(), "3.1 Which logs shall be repaired?");
    Back();
    EXPECT_EQ(Caption(), "What do you want to do?");
    EXPECT_EQ(Visible(), QStringList{"StartPanel"});
    // ConverterText is shared by all tests, so the built-in texts are restored for the tests that
    // follow.
    SetConverterTextDefaults();
}

// Appending joins the selected logs in list order into a target named on the next step.
TEST_F(Wizard, AppendTwoLogsToANewOne) {
    form->VerbindenRadioBtn->setChecked(true);
    Next();
    EXPECT_EQ(Caption(), Text(11));
    Select("a.log");
    Select("b.log");
    Next();
    EXPECT_EQ(Caption(), Text(12));
    EXPECT_EQ(Visible(), QStringList{"ImpLogFilePanel"});
    Back();
    EXPECT_EQ(Caption(), Text(11));
    EXPECT_TRUE(form->ExpLogFileListBox->item(1)->isSelected());  // going back keeps the choice
    Next();
    // The first Next leads to the target step. The second, with no target name, gives the message.
    Next();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Keine Kivo-Datei ausgew\u00e4hlt!")});
    // A name without a point gets ".log" appended. A name with a point stays as typed, as ziel.txt
    // shows in the ADIF import.
    form->ImpLogFileComboBox->setText("alle");
    Next();
    EXPECT_EQ(form->ImpLogFileComboBox->text(), "alle.log");
    EXPECT_EQ(Caption(), Text(13));
    EXPECT_FALSE(form->Unfinished);
    // a's three records, then b's two, renumbered 1 to 5 in the new log.
    EXPECT_EQ(Calls(dir.file("alle.log")), (QStringList{"1:DL1A", "2:DL1B", "3:DL1C", "4:DL2A", "5:DL2B"}));
    // The new log is listed after "zum Anfang".
    EXPECT_EQ(form->ExpLogFileListBox->count(), 2);
    Click(form->GotoStartBtn);
    EXPECT_EQ(Caption(), Text(0));
    EXPECT_EQ(Visible(), QStringList{"StartPanel"});
    EXPECT_TRUE(form->Unfinished);
    EXPECT_EQ(form->ExpLogFileListBox->count(), 3);
    EXPECT_TRUE(form->ImpLogFileComboBox->text().isEmpty());
}

// The append into one of its own sources is refused with the file's name, in the program's
// language; the step stays for another target and the log is as it was.
TEST_F(Wizard, AppendingALogToItselfIsRefused) {
    // Runs the same path in German and in English; the form stays open between rounds.
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        platform::SetToolkitLanguage(language);
        dialogs.clear();
        form->VerbindenRadioBtn->setChecked(true);
        Next();
        Select("a.log");
        Select("b.log");
        Next();
        // "a" becomes a.log, one of the two sources, so the append must be refused.
        form->ImpLogFileComboBox->setText("a");
        Next();
        ASSERT_EQ(dialogs.texts().size(), 1);
        // The message carries the full path and follows the program language, not the wizard
        // texts.
        EXPECT_EQ(dialogs.texts()[0], QString(language) == "en"
                                          ? "The log \"" + dir.file("a.log") + "\" cannot be appended to itself. Nothing was written."
                                          : "Das Log \"" + dir.file("a.log") +
                                                QString::fromUtf8("\" kann nicht an sich selbst angeh\u00e4ngt werden. Es wurde nichts geschrieben."));
        EXPECT_EQ(Caption(), Text(12));
        EXPECT_EQ(Visible(), QStringList{"ImpLogFilePanel"});
        // The refusal comes before any write, so a.log keeps its three records.
        EXPECT_EQ(dir.read("a.log"), Log({kA1, kA2, kA3}));
        // Two steps back to the start, so the next language round chooses the task again.
        Back();
        Back();
    }
}

TEST_F(Wizard, AdifImportSteps) {
    form->ImportRadioBtn->setChecked(true);
    Next();
    EXPECT_EQ(Caption(), Text(1));
    // An empty name and a folder both count as a missing file. Each gives the same message, and
    // the step stays.
    Next();  // empty file name
    form->Import1Edit->setText(dir.path());  // a folder
    Next();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Datei existiert nicht!", "Datei existiert nicht!"}));
    EXPECT_EQ(Caption(), Text(1));

    // Browsing: ADIF title and filter, the program folder; cancelling empties the field.
    std::vector<platform::TOpenDialog> seen;
    bool ok = false;
    // The hook takes the place of the browse dialog. It keeps a copy of the dialog settings, puts
    // in.adi into FileName and returns ok, so the first click acts as a cancel and the second as
    // an accept.
    platform::SetOpenDialogHookForTesting([&](platform::TOpenDialog& d) {
        seen.push_back(d);
        d.FileName = dir.file("in.adi");
        return ok;
    });
    Click(form->Import1BrowseBtn);
    EXPECT_TRUE(form->Import1Edit->text().isEmpty());
    ok = true;
    // Switching to HTML before the second browse shows that title and extension follow the chosen
    // format. ADIF is chosen again afterwards for the import.
    form->ImpHtmlRadioBtn->setChecked(true);
    Click(form->Import1BrowseBtn);
    form->ImpAdifRadioBtn->setChecked(true);
    // An empty function removes the hook, so later dialogs are not intercepted.
    platform::SetOpenDialogHookForTesting({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Title, "Import ADIF ...");
    EXPECT_EQ(seen[0].Filter, Text(15));
    EXPECT_EQ(seen[0].DefaultExt, "adf");
    EXPECT_EQ(seen[0].InitialDir, dir.path());
    EXPECT_TRUE(seen[0].FileMustExist);
    EXPECT_EQ(seen[1].Title, "Import HTML ...");
    EXPECT_EQ(seen[1].DefaultExt, "htm");
    // The accepted browse wrote the chosen path into the field.
    EXPECT_EQ(form->Import1Edit->text(), dir.file("in.adi"));

    // Written only now because the hook never opens the file. The import needs a readable ADIF
    // with one QSO.
    dir.write("in.adi", "<EOH>\r\n<QSO_DATE:8>20200101<TIME_ON:4>1200<BAND:3>20M<MODE:3>SSB<CALL:5>DL9XY<EOR>\r\n");
    dialogs.clear();
    Next();
    EXPECT_EQ(Caption(), Text(2));
    EXPECT_EQ(Visible(), QStringList{"ImpLogFilePanel"});
    form->ImpLogFileComboBox->setText("ziel.txt");  // a name with a point stays as typed
    Next();
    // No message on success; any texts that do appear are printed.
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(form->ImpLogFileComboBox->text(), "ziel.txt");
    EXPECT_EQ(Caption(), Text(5));
    EXPECT_EQ(Visible(), QStringList{"FertigPanel"});
    // The new file holds the one imported QSO as record 1.
    EXPECT_EQ(Calls(dir.file("ziel.txt")), QStringList{"1:DL9XY"});
}

// A file that is no ADIF (a picture named .adi) once gave "Fertig!" and a new empty log. The
// wizard now says that nothing was read, in the program's language, and stays on its step.
TEST_F(Wizard, AdifImportThatReadsNoQso) {
    // 28 raw bytes with no ADIF tags. The explicit length keeps the embedded zero bytes, which
    // would otherwise end the literal.
    dir.write("fake.adi", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\x01\0H\0H\0\0\xff\xdb\0C\0\x08<\x06", 28));
    const QByteArray before = dir.read("b.log");
    form->ImportRadioBtn->setChecked(true);
    Next();
    form->Import1Edit->setText(dir.file("fake.adi"));
    Next();
    // Both languages, each with a new log name and an existing log as the target. Each attempt
    // must give exactly one error and leave the wizard on the target step, with the task
    // unfinished.
    for (const char* code : {"de", "en"}) {
        platform::SetToolkitLanguage(code);
        for (const char* target : {"neu", "b.log"}) {
            dialogs.clear();
            form->ImpLogFileComboBox->setText(target);
            Next();
            ASSERT_EQ(dialogs.seen.size(), 1u) << target;
            EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
            // The error text comes from NoQsoImportedText for the source path and must contain the
            // sentence in the current language.
            EXPECT_EQ(dialogs.seen[0].text, NoQsoImportedText(dir.file("fake.adi")));
            EXPECT_TRUE(dialogs.seen[0].text.contains(code == QLatin1String("en") ? "Nothing was imported" : "Es wurde nichts importiert"));
            EXPECT_EQ(Caption(), Text(2));
            EXPECT_EQ(Visible(), QStringList{"ImpLogFilePanel"});
            EXPECT_TRUE(form->Unfinished);
        }
    }
    // No new log was made, b.log is unchanged, and the folder holds no copy or other file.
    EXPECT_FALSE(dir.exists("neu.log"));
    EXPECT_EQ(dir.read("b.log"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.log", "b.log", "fake.adi"}));
}

// The Cabrillo choice, once shown disabled: its own browse title and filter; a log of another
// program imports; a line that does not read is named and nothing is written.
TEST_F(Wizard, CabrilloImport) {
    form->ImportRadioBtn->setChecked(true);
    Next();
    form->ImpCabrilloRadioBtn->setChecked(true);
    std::vector<platform::TOpenDialog> seen;
    // The hook accepts with in.log and records the dialog settings for the Cabrillo choice.
    platform::SetOpenDialogHookForTesting([&](platform::TOpenDialog& d) {
        seen.push_back(d);
        d.FileName = dir.file("in.log");
        return true;
    });
    Click(form->Import1BrowseBtn);
    platform::SetOpenDialogHookForTesting({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Title, "Import Cabrillo ...");
    EXPECT_EQ(seen[0].Filter, "Cabrillo-Logs (*.log;*.cbr)|*.log;*.cbr|Alle Dateien (*.*)|*.*");

    const QByteArray good = "START-OF-LOG: 3.0\r\nCALLSIGN: DL1ABC\r\n"
                            "QSO: 14012 CW 2025-01-12 0901 DL1ABC 599 001 DK2XY 599 005\r\n"
                            "QSO:  7000 PH 2025-01-12 0915 DL1ABC 59 002 DL5ZZ 59 B01\r\nEND-OF-LOG:\r\n";
    dir.write("in.log", QByteArray(good).replace("QSO:  7000 PH 2025-01-12 0915", "QSO:  7000 PH 2025-01-12 0975"));
    Next();
    form->ImpLogFileComboBox->setText("b.log");
    const QByteArray before = dir.read("b.log");
    Next();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith("Zeile 4: ")) << dialogs.seen[0].text.toStdString();
    // The failed import wrote nothing into the existing target, and the wizard stays on the target
    // step.
    EXPECT_EQ(dir.read("b.log"), before);
    EXPECT_EQ(Caption(), Text(2));

    dialogs.clear();
    // With the good log, the two QSOs are appended after b.log's two records as records 3 and 4.
    dir.write("in.log", good);
    Next();
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(Caption(), Text(5));
    EXPECT_EQ(Calls(dir.file("b.log")), (QStringList{"1:DL2A", "2:DL2B", "3:DK2XY", "4:DL5ZZ"}));
    // The last record is the second QSO: 7000 maps to 40m and PH to SSB. Its received B01 goes
    // into the DOK field, and the sent report keeps its serial as "59 002".
    const TDS last = testutil::ReadAllRecords(dir.file("b.log")).back();
    EXPECT_EQ(last[dsBand], "40m");
    EXPECT_EQ(last[dsMode], "SSB");
    EXPECT_EQ(last[dsDok], "B01");
    EXPECT_EQ(last[dsRstTx], "59 002");
}

TEST_F(Wizard, PickingALogFromTheList) {
    form->ImportRadioBtn->setChecked(true);
    Next();
    dir.write("in.adi", "<QSO_DATE:8>20200101<TIME_ON:4>1200<BAND:3>20M<MODE:3>SSB<CALL:5>DL9XY<EOR>");
    form->Import1Edit->setText(dir.file("in.adi"));
    Next();
    // The combo's list widget; clicking its second entry puts b.log into the text.
    QListWidget* list = form->ImpLogFileComboBox->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(form->ImpLogFileComboBox->text(), "b.log");
    Next();
    // The imported QSO is appended as record 3.
    EXPECT_EQ(Calls(dir.file("b.log")), (QStringList{"1:DL2A", "2:DL2B", "3:DL9XY"}));
}

TEST_F(Wizard, ExportStepsAndOverwriteQuestion) {
    form->ExportRadioBtn->setChecked(true);
    Next();
    EXPECT_EQ(Caption(), Text(6));
    Select("b.log");
    Next();
    EXPECT_EQ(Caption(), Text(7));
    EXPECT_EQ(Visible(), QStringList{"ExportPanel"});
    // Next without a target file gives the message. Back returns to the log list, and Next comes
    // back.
    Next();
    EXPECT_EQ(dialogs.texts(), QStringList{"Keine Datei, in die exportiert werden soll, angegeben!"});
    Back();
    EXPECT_EQ(Caption(), Text(6));
    Next();

    // Browse for the target: the title, filter and extension follow the format.
    std::vector<platform::TOpenDialog> seen;
    // The hook accepts each browse with out.txt, so the three calls differ only in the chosen
    // format.
    platform::SetOpenDialogHookForTesting([&](platform::TOpenDialog& d) {
        seen.push_back(d);
        d.FileName = dir.file("out.txt");
        return true;
    });
    Click(form->ExportBrowseBtn);
    form->ExpHtmlRadioBtn->setChecked(true);
    Click(form->ExportBrowseBtn);
    form->ExpTxtFestRadioBtn->setChecked(true);
    Click(form->ExportBrowseBtn);
    platform::SetOpenDialogHookForTesting({});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Title, "Export ADIF ...");
    EXPECT_EQ(seen[0].DefaultExt, "adf");
    EXPECT_EQ(seen[1].Title, "Export HTML ...");
    EXPECT_EQ(seen[1].Filter, Text(31));
    EXPECT_EQ(seen[2].Title, "Export Text (feste Breite) ...");
    EXPECT_EQ(seen[2].DefaultExt, "txt");
    EXPECT_FALSE(seen[2].FileMustExist);
    EXPECT_TRUE(seen[2].HideReadOnly);
    EXPECT_EQ(form->ExportEdit->text(), dir.file("out.txt"));

    // An existing target raises the overwrite question. No keeps the old content and the step; Yes
    // writes the export.
    dir.write("out.txt", "old");
    dialogs.clear();
    dialogs.answers = {false};
    Next();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Die Datei \"%1\" existiert.\r\n\u00dcberschreiben?").arg(dir.file("out.txt"))});
    EXPECT_EQ(Caption(), Text(7));
    EXPECT_EQ(dir.read("out.txt"), "old");
    dialogs.answers = {true};
    Next();
    EXPECT_EQ(Caption(), Text(8));
    EXPECT_EQ(Visible(), QStringList{"FertigPanel"});
    const QByteArray txt = dir.read("out.txt");
    // Only the selected b.log is exported: its calls are present and a.log's DL1A is not.
    EXPECT_TRUE(txt.contains("DL2A") && txt.contains("DL2B") && !txt.contains("DL1A"));
    // The text export ends with this line and CRLF.
    EXPECT_TRUE(txt.endsWith("Erstellt mit Kivo LogConverter\r\n"));
}

TEST_F(Wizard, FailedExportLeavesNoPage) {
    form->ExportRadioBtn->setChecked(true);
    Next();
    Select("a.log");
    Next();
    form->ExpHtmlRadioBtn->setChecked(true);
    // A target in a folder that does not exist makes the export fail.
    form->ExportEdit->setText(dir.file("no/such/folder/x.htm"));
    Next();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("x.htm"));
    // The caption stays on the export step, but no panel is visible and the task stays unfinished.
    // Back still returns to the log list.
    EXPECT_EQ(Caption(), Text(7));
    EXPECT_TRUE(Visible().isEmpty());
    EXPECT_TRUE(form->Unfinished);
    Back();
    EXPECT_EQ(Caption(), Text(6));
    EXPECT_EQ(Visible(), QStringList{"ExpLogFilePanel"});
}

TEST_F(Wizard, HtmlImportWithColumnMapping) {
    // A header row with Call, Datum and Band, followed by two data rows.
    dir.write("t.htm",
              "<html><table border=\"1\">\r\n <tr><th>Call</th><th>Datum</th><th>Band</th></tr>\r\n"
              " <tr><td>DL7AA</td><td>01.02.2003</td><td>20M</td></tr>\r\n"
              " <tr><td>DL7BB</td><td>02.02.2003</td><td>40M</td></tr>\r\n</table></html>\r\n");
    form->ImportRadioBtn->setChecked(true);
    Next();
    form->ImpHtmlRadioBtn->setChecked(true);
    form->Import1Edit->setText(dir.file("t.htm"));
    Next();
    // "h" becomes h.log, as any name without a point does.
    form->ImpLogFileComboBox->setText("h");
    Next();
    EXPECT_EQ(Caption(), Text(4));
    EXPECT_EQ(Visible(), QStringList{"StringGridPanel"});
    // Four model rows for the table's three rows; the first data call, DL7AA, sits in row 2.
    // Column 0 starts mapped to Call from its header, and column 1 (Datum) to none.
    TStringGridModel* m = form->StringGridModel;
    ASSERT_EQ(m->rowCount(), 4);
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->Mapping(0), "06 - Call");
    EXPECT_EQ(m->Mapping(1), "00 - none");
    EXPECT_EQ(m->data(m->index(2, 0)).toString(), "DL7AA");

    // Click a cell of the date column: the combo shows its entry; choosing one maps it.
    QTableView* grid = form->StringGrid;
    // Clicking a cell shows its column's entry in the combo: entry 0 (none) for the date column,
    // "04 - Band" for the band column.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(1, 1)).center());
    EXPECT_EQ(form->StringGridComboBox->currentIndex(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(1, 2)).center());
    EXPECT_EQ(form->StringGridComboBox->currentText(), "04 - Band");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(2, 1)).center());
    // setCurrentIndex alone does not emit activated, which Qt emits only on a user's choice. The
    // test emits it so the form maps column 1 to entry 2, "02 - Date".
    form->StringGridComboBox->setCurrentIndex(2);
    emit form->StringGridComboBox->activated(2);
    EXPECT_EQ(m->Mapping(1), "02 - Date");

    // The start row: below 1 becomes 1, a text that is no number is an error.
    QLineEdit* start = form->ImportStartZeileEdit;
    start->selectAll();
    // A typed 0 is raised to 1 at once. A typed x keeps its text and gives one error.
    QTest::keyClicks(start, "0");
    EXPECT_EQ(start->text(), "1");
    start->selectAll();
    QTest::keyClicks(start, "x");
    EXPECT_EQ(start->text(), "x");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    start->selectAll();
    QTest::keyClicks(start, "2");
    dialogs.clear();

    // Going back and forward reads the table again. The start row stays 2, and the date mapping is
    // chosen once more before importing.
    Back();
    EXPECT_EQ(Caption(), Text(2));
    Next();  // reads the table again, the start row stays
    EXPECT_EQ(start->text(), "2");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(2, 1)).center());
    form->StringGridComboBox->setCurrentIndex(2);
    emit form->StringGridComboBox->activated(2);
    Next();
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(Caption(), Text(5));
    EXPECT_FALSE(form->Unfinished);
    // The import wrote two records: record 2 is DL7BB, with its date mapped and 40M lowered to
    // 40m, and there is no record 3.
    TLogFile log(dir.file("h.log"));
    TDS ds;
    ASSERT_TRUE(log.ReadAt(ds, 2));
    EXPECT_EQ(ds[dsCall], "DL7BB");
    EXPECT_EQ(ds[dsDate], "02.02.2003");
    EXPECT_EQ(ds[dsBand], "40m");
    EXPECT_FALSE(log.ReadAt(ds, 3));
}

// Each pipe-separated pair of description and patterns becomes one Qt filter, joined by ";;". The
// patterns, with semicolons turned into spaces, replace the description's own parenthesised list,
// or are added in parentheses when it has none.
TEST(OpenDialogFilter, PlatformNotationToQt) {
    EXPECT_EQ(platform::QtFilter("HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*.*"),
              "HTML-Dateien (*.htm *.html);;Alle Dateien (*.*)");
    EXPECT_EQ(platform::QtFilter("Logs|*.log"), "Logs (*.log)");
}
