// The call-book command on the real main window: the option page "RAC", the object made at
// start, Ctrl+B and the link label, the error messages and what lands in the mask.
#include "mainwin_fixture.h"

#include "app/language/Language.h"
#include "app/language/LanguageTable.h"
#include "app/main/CallBookTab.h"
#include "app/main/EingabePage.h"
#include "app/main/OptionenPage.h"
#include "callbook/CallBookAccess.h"
#include "platform/opendialog.h"
#include "raccd32a.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <set>
#include <string>

namespace {

// Each record holds the call and then, as the tests read them back, name, address, licence class,
// comment, fax number and e-mail. DK2XY's name has no blank and DF3AA has no name at all, and the
// name-box rules are tested on these two.
const QByteArray kDatabase =
    "DL1ABC;Hans Meier;Hauptstr. 1, 12345 Berlin;A;OV D01;030 1234;hans@example.org\r\n"
    "DK2XY;Eva;;;;;eva@example.org\r\n"
    "DF3AA;;Am Hang 2;;;;\r\n";

// Opens the real main window on an empty log with a call-book folder in the test directory and
// drives lookups through Ctrl+B and the link label. Error and notice boxes are read from the
// fixture's recorded `dialogs`.
class CallBookWinTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TEingabePage* e = nullptr;
    TCallBookTab* t = nullptr;

    // Language texts 14 to 25 and 51 are overwritten with fixed strings so the assertions can
    // match them. 14 is the "no call book" notice, 15 to 25 are the error texts shown as "code:
    // Text n", and 51 is the file picker's title.
    void SetUp() override {
        MainWinTest::SetUp();
        language::MutableUiText()[14] = "Kein Callbook";
        for (int i = 15; i <= 25; ++i) language::MutableUiText()[i] = QString("Text %1").arg(i);
        language::MutableUiText()[51] = "Wo ist Callbook.exe?";
    }
    // The window is released first, then the open-dialog hook that one test installs is cleared so
    // it cannot reach the next test.
    void TearDown() override {
        form.reset();
        platform::SetOpenDialogHookForTesting(nullptr);
        MainWinTest::TearDown();
    }
    QString CallBookExe() const { return dir.file("rac/Callbook.exe"); }
    // The call-book folder with its database, and the window started on it with these boxes.
    void Open(const QStringList& boxes, bool withFile = true) {
        if (withFile) {
            dir.write("rac/Callbook.exe", "");
            dir.write("rac/" RACC_DATABASE, kDatabase);
        }
        QStringList rac{"[RAC]", "FileName=" + CallBookExe()};
        for (const QString& b : boxes) rac << b + "=1";
        form = StartOnLog({}, rac);
        e = form->EingabeTS;
        t = form->OptionenTS->CallBookTS;
        form->show();
        // The window must be active before focus is set, because `Lookup` sends its key to
        // whichever widget has focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        e->CallEdit->setFocus();
    }
    // The call goes in first; Ctrl+B then reaches the command through the window's shortcut, as a
    // key press would, and not by a direct call to the handler.
    void Lookup(const QString& call) {
        e->CallEdit->setText(call);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    }
    QString Comments() { return e->CommentsMemo->toPlainText(); }
};

// All six boxes are ticked. The memo already holds a line, so the test shows that found values are
// appended below it, one line each, with a label for licence, fax and e-mail. The lower-case
// "dl1abc" still finds the DL1ABC record.
TEST_F(CallBookWinTest, CtrlBFillsNameAndCommentLinesInOrder) {
    Open({"Name", "Adresse", "Licence", "Comment", "FaxNr", "EMail"});
    ASSERT_TRUE(form->Logbook->CallBook);
    EXPECT_EQ(t->CallBookEdit->text(), CallBookExe());
    e->CommentsMemo->setPlainText("f = 14200000 Hz");
    Lookup("dl1abc");
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(e->NameEdit->text(), "Hans Meier");
    EXPECT_EQ(Comments(), "f = 14200000 Hz\nHauptstr. 1, 12345 Berlin\nLicence Class: A\nOV D01\n"
                          "Fax-Number: 030 1234\ne-Mail: hans@example.org");
    // empty values add no line; a record without a name leaves the name field alone
    e->CommentsMemo->clear();
    // DF3AA has only an address, so only that line is added, and the name from the lookup before
    // stays.
    Lookup("DF3AA");
    EXPECT_EQ(e->NameEdit->text(), "Hans Meier");
    EXPECT_EQ(Comments(), "Am Hang 2");
}

// No comment box is ticked, so the memo keeps "bleibt" in every case. The name field starts as
// "vorher" each time, so a field left unchanged can be told apart from one that was emptied.
TEST_F(CallBookWinTest, NameBoxes) {
    Open({});
    struct Case {
        bool name, vorname;
        const char* call;
        QString expected;
    } cases[] = {
        {true, true, "DL1ABC", "Hans Meier"},  // the full name wins
        {false, true, "DL1ABC", "Hans"},
        {false, true, "DK2XY", ""},            // no blank: the field is emptied
        {false, false, "DL1ABC", "vorher"},    // neither: left alone
    };
    for (const Case& c : cases) {
        t->NameCallBookChkBox->setChecked(c.name);
        t->VornameCallBookChkBox->setChecked(c.vorname);
        e->NameEdit->setText("vorher");
        e->CommentsMemo->setPlainText("bleibt");
        Lookup(c.call);
        EXPECT_EQ(e->NameEdit->text(), c.expected) << c.call << c.name << c.vorname;
        EXPECT_EQ(Comments(), "bleibt") << "no comment box ticked";
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// Each lookup appends one e-mail line, so the number of lines in the memo counts the lookups.
TEST_F(CallBookWinTest, LinkLabelLooksUpOncePerClick) {
    Open({"EMail"});
    e->CallEdit->setText("DK2XY");
    QTest::mouseClick(e->CallbookLabel, Qt::LeftButton);
    EXPECT_EQ(Comments(), "e-Mail: eva@example.org");
    // a double click as the platform sends it: press, release, double click, release
    QTest::mouseClick(e->CallbookLabel, Qt::LeftButton);
    // The platform's sequence for a double click is click, double-click event, release. It must
    // add only one more line; a right click adds none, so the memo keeps exactly one line break.
    QTest::mouseDClick(e->CallbookLabel, Qt::LeftButton);  // (the double-click event alone)
    QTest::mouseRelease(e->CallbookLabel, Qt::LeftButton);
    EXPECT_EQ(Comments(), "e-Mail: eva@example.org\ne-Mail: eva@example.org") << "a double click is one click";
    QTest::mouseClick(e->CallbookLabel, Qt::RightButton);
    EXPECT_EQ(Comments().count('\n'), 1);
}

// Both boxes are ticked and the name is preset, so the test can show that no failing lookup
// changes the mask. DL9ZZ is not in the database (-5), an empty call gives -4, a missing database
// file gives -2 and a missing folder gives 3.
TEST_F(CallBookWinTest, ErrorsShowCodeAndTextAndKeepTheMask) {
    Open({"Name", "EMail"});
    e->NameEdit->setText("vorher");
    Lookup("DL9ZZ");
    Lookup("");
    Lookup("dl1abc/p");  // cut to seven characters: "dl1abc/" is not in the database
    EXPECT_EQ(dialogs.texts(), QStringList({"-5: Text 15", "-4: Text 16", "-5: Text 15"}));
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    QFile::remove(dir.file("rac/" RACC_DATABASE));
    Lookup("DL1ABC");
    EXPECT_EQ(dialogs.texts().last(), "-2: Text 18");
    QDir(dir.file("rac")).removeRecursively();
    Lookup("DL1ABC");
    EXPECT_EQ(dialogs.texts().last(), "3: Text 21");
    EXPECT_EQ(e->NameEdit->text(), "vorher");
    EXPECT_EQ(Comments(), "");

    // codes the library here never gives
    const TCallBookLibrary saved = CallBookLibrary();
    // The lambda captures nothing and reads the code from this static. It always answers with a
    // name, so the test shows that a nonzero code keeps that name out of the mask.
    static uint16_t word;
    CallBookLibrary().GetCallInfo = [](uint16_t* error, char* answer, const char*, const char*) {
        *error = word;
        std::strcpy(answer, "\x02Neu, Neu");
    };
    dialogs.clear();
    // 65535 is shown as -1, so the code is read as a signed 16-bit value. 2, 5, 1101 and 32000
    // each have their own text (20, 22, 23, 24), while 1, 4 and -1 share text 25.
    for (uint16_t w : {1, 65535, 2, 5, 1101, 32000, 4}) {
        word = w;
        Lookup("DL1ABC");
    }
    // The real library functions are put back before the assertions, so a failed expectation
    // cannot leave the fake in place.
    CallBookLibrary() = saved;
    EXPECT_EQ(dialogs.texts(), QStringList({"1: Text 25", "-1: Text 25", "2: Text 20", "5: Text 22", "1101: Text 23",
                                            "32000: Text 24", "4: Text 25"}));
    EXPECT_EQ(e->NameEdit->text(), "vorher");
}

// No call-book object is made at start, but the page still shows the configured path. Both ways of
// looking up show text 14 and fill nothing.
TEST_F(CallBookWinTest, WithoutACallBookEveryLookupSaysSo) {
    Open({"Name"}, false);  // the configured file is missing
    EXPECT_FALSE(form->Logbook->CallBook);
    EXPECT_EQ(t->CallBookEdit->text(), CallBookExe());
    Lookup("DL1ABC");
    QTest::mouseClick(e->CallbookLabel, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList({"Kein Callbook", "Kein Callbook"}));
    EXPECT_EQ(e->NameEdit->text(), "");
}

// Only Vorname=1 is in the ini. Filling the page from the settings writes nothing back, so no
// "Vorname=0" line appears.
TEST_F(CallBookWinTest, OptionPageStoresAtOnceAndTheFileCountsFromTheNextStart) {
    Open({"Vorname"}, false);
    EXPECT_TRUE(t->VornameCallBookChkBox->isChecked());
    EXPECT_FALSE(t->NameCallBookChkBox->isChecked());
    EXPECT_FALSE(IniHas("Vorname=0")) << "the pass stores no box";

    // the picker proposes the current file and takes the chosen one
    dir.write("neu/Callbook.exe", "");
    dir.write("neu/" RACC_DATABASE, kDatabase);
    platform::TOpenDialog seen;
    // The hook keeps a copy of the dialog as the page set it up, which shows the proposed file,
    // and then answers with the new file as if the user had picked it.
    platform::SetOpenDialogHookForTesting([&](platform::TOpenDialog& d) {
        seen = d;
        d.FileName = dir.file("neu/Callbook.exe");
        return true;
    });
    t->CallBookBtn->click();
    EXPECT_EQ(seen.Title, "Wo ist Callbook.exe?");
    EXPECT_EQ(seen.Filter, "Callbook.exe|Callbook.exe");
    EXPECT_EQ(seen.FileName, CallBookExe());
    EXPECT_EQ(t->CallBookEdit->text(), dir.file("neu/Callbook.exe"));
    EXPECT_TRUE(IniHas("FileName=" + dir.file("neu/Callbook.exe"))) << "saved at once";

    // One click on a box writes every box's state, which is why Name and FaxNr now appear as 0
    // although they were never in the file.
    t->EmailCallBookChkBox->click();
    EXPECT_TRUE(IniHas("Name=0"));
    EXPECT_TRUE(IniHas("Vorname=1"));
    EXPECT_TRUE(IniHas("EMail=1"));
    EXPECT_TRUE(IniHas("FaxNr=0"));

    Lookup("DK2XY");
    // The call-book object is made only when the window starts, so the file picked above takes
    // effect only after a restart.
    EXPECT_EQ(dialogs.texts(), QStringList({"Kein Callbook"})) << "the new file counts from the next start";
    form.reset();
    form = Start();
    e = form->EingabeTS;
    ASSERT_TRUE(form->Logbook->CallBook);
    e->CallEdit->setText("DK2XY");
    e->CallbookLabelClick();
    // Only Vorname is ticked, and "Eva" has no blank, so the name field is emptied, as in the
    // NameBoxes case.
    EXPECT_EQ(e->NameEdit->text(), "");  // Vorname only, "Eva" has no blank
    EXPECT_EQ(e->CommentsMemo->toPlainText(), "e-Mail: eva@example.org");
}

// Each language line whose control is in `names` must resolve on the window. `found` must then
// equal `names`, so every one of these controls has at least one line.
TEST_F(CallBookWinTest, LanguageLinesOfTheOptionPageFindTheirControls) {
    Open({});
    const std::set<std::string> names = {"CallBookTS", "Label14", "GroupBox4", "NameCallBookChkBox",
                                         "VornameCallBookChkBox", "AdresseCallBookChkBox", "LicenceCallBookChkBox",
                                         "CommentCallBookChkBox", "FaxNrCallBookChkBox", "EmailCallBookChkBox",
                                         "CallbookLabel"};
    std::set<std::string> found;
    for (const auto& line : language::LanguageLines()) {
        if (!line.control || !names.count(line.control)) continue;
        found.insert(line.control);
        EXPECT_TRUE(language::ResolveLine(form.get(), line)) << line.control;
    }
    EXPECT_EQ(found, names);
}

}  // namespace
