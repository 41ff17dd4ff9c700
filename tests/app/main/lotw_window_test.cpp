// The Tools menu's LoTW commands on the real main window: the LoTW report read into the open
// log's "QSL in" with its result list saved as text, and the upload through a stub tqsl on
// PATH (its arguments, the ADIF it was given, each answer, and no TQSL at all).
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/DxccTab.h"
#include "app/main/LotwCommands.h"
#include "app/main/ReferenceSeams.h"
#include "platform/codec.h"
#include "platform/application.h"
#include "platform/opendialog.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace platform;

namespace {

TDS Contact(int nr, const QString& call, const QString& date, const QString& utc, const QString& band, const QString& mode,
            const QString& qslIn = {}) {
    TDS ds = Qso(nr, call, date, utc, "100W", QString(), qslIn);
    ds[dsBand] = band;
    ds[dsMode] = mode;
    return ds;
}

// The fixture for these tests opens a log of four contacts on the real main window. It clears the
// messages of the start, so each test counts only its own boxes. It keeps PATH so that TearDown
// can put it back after Stub has changed it.
class LotwTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        WriteLog({Contact(1, "N5ILQ", "02.06.2022", "18:35:00", "20m", "CW"),
                  Contact(2, "K5EDM", "02.06.2022", "18:42:00", "20m", "CW"),
                  Contact(3, "N6EF", "31.05.2022", "20:40:00", "20m", "CW", "15.06.2022"),
                  Contact(4, "KC9UJP", "18.07.2021", "01:44:00", "20m", "FT4")});
        Open();
        dialogs.clear();
        lotw = form->Lotw;
        oldPath = qgetenv("PATH");
    }
    void TearDown() override {
        // PATH, both dialog hooks and the German toolkit language are all global, so each is reset
        // here for the next test.
        qputenv("PATH", oldPath);
        SetOpenDialogHookForTesting({});
        SetSaveDialogHookForTesting({});
        SetToolkitLanguage("de");
        PagesTest::TearDown();
    }
    // A tqsl on PATH that keeps its arguments and the file it was given, prints `output` to
    // stderr and exits with `code`.
    void Stub(const QByteArray& output, int code) {
        // The script reads stub.out and prints it to stderr, so the text needs no shell quoting.
        // The script writes each argument in brackets on its own line to args.txt. It copies the
        // last argument, the ADIF file, to sent.adi before that file can be removed.
        dir.write("stub.out", output);
        dir.write("bin/tqsl", "#!/bin/sh\nd=\"$(dirname \"$0\")/..\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$d/args.txt\"\n"
                              "for a; do last=\"$a\"; done\ncp \"$last\" \"$d/sent.adi\"\ncat \"$d/stub.out\" >&2\nexit " +
                                  QByteArray::number(code) + "\n");
        // The script needs the owner's execute bit, or the shell will not run it from PATH.
        QFile(dir.file("bin/tqsl")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The stub's folder is put ahead of the saved PATH, so this tqsl is found before any
        // installed one.
        qputenv("PATH", QFile::encodeName(dir.file("bin")) + ":" + oldPath);
    }
    TLotwCommands* lotw = nullptr;
    QByteArray oldPath;
};

TEST_F(LotwTest, MenuItemsFollowTheToolkitLanguage) {
    EXPECT_EQ(lotw->LotwUploadMenu->text(), "LoTW hochladen ...");
    EXPECT_EQ(lotw->ConfirmationsMenu->text(), "LoTW-/eQSL-Best\u00e4tigungen einlesen ...");
    SetToolkitLanguage("en");
    // The menu texts change only when Retranslate is called after the language switch.
    lotw->Retranslate();
    EXPECT_EQ(lotw->LotwUploadMenu->text(), "Upload to LoTW ...");
}

TEST_F(LotwTest, ReportSetsQslInAndTheListIsSavedAsText) {
    SetOpenDialogHookForTesting([&](TOpenDialog& d) {
        d.FileName = testutil::TestDataDir() + "adif/lotwreport.adi";
        return true;
    });
    QString shown;
    // This replaces the modal result dialog. It copies the shown text, points the save dialog at
    // result.txt and presses SaveBtn while the dialog is still there.
    lotw->ExecResultDialog = [&](TLotwResultDialog& d) {
        shown = d.ResultEdit->toPlainText();
        SetSaveDialogHookForTesting([&](TSaveDialog& s) { s.FileName = dir.file("result.txt"); return true; });
        QTest::mouseClick(d.findChild<QPushButton*>("SaveBtn"), Qt::LeftButton);
    };
    lotw->ConfirmationsMenu->trigger();
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    const QList<QByteArray> lines = LogLines();
    // The log has a header and four records, so no line was added or lost.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(";02.06.2022"));
    EXPECT_TRUE(lines[2].endsWith(";;"));          // 30 minutes and 17 seconds away
    EXPECT_TRUE(lines[3].endsWith(";15.06.2022"));  // kept
    EXPECT_TRUE(lines[4].endsWith(";07.11.2021"));
    // The count of 2 is contacts 1 and 4, whose dates were newly set. Contact 3 kept its earlier
    // date and is not counted again.
    EXPECT_TRUE(shown.startsWith("Jetzt best\u00e4tigt: 2\n"));
    // The saved file has CR LF line ends and Latin-1 bytes, so the expected bytes are built from
    // the shown text that way.
    EXPECT_EQ(dir.read("result.txt"), QString(shown).replace("\n", "\r\n").toLatin1());
}

TEST_F(LotwTest, TheDxccEvaluationCountsTheNewConfirmations) {
    // The window from SetUp is dropped before the log is rewritten, and Open below reads the new
    // log.
    form.reset();
    WriteLog({Contact(1, "DL1AAA", "01.06.2022", "10:00:00", "20m", "CW", "10.06.2022"),
              Contact(2, "N5ILQ", "02.06.2022", "18:35:00", "20m", "CW")});
    dir.write("DXCC.csv", ToAnsi("Nr;Entity;Rest\r\n1;Germany;EU\r\n2;United States;NA\r\n"));
    ReferenceLookups().DxccLookupName = [](const QString& call) -> QString {
        return call.startsWith("DL") ? "Germany" : call.startsWith("N") ? "United States" : QString();
    };
    auto& ui = language::MutableUiText();
    ui[55] = "Es wurden ";
    ui[56] = " best\u00e4tigt.";
    ui[59] = " DXCCs, davon ";
    Open();
    TDxccTab* dxcc = form->AuswertungenTS->DxccTab;
    QTest::mouseClick(dxcc->dxccStartBtn, Qt::LeftButton);
    // DL1AAA is confirmed and N5ILQ is not yet: 2 entities, 1 confirmed.
    EXPECT_EQ(dxcc->dxccResultLabel->text(), "Es wurden 2 DXCCs, davon 1 best\u00e4tigt.");

    SetOpenDialogHookForTesting([&](TOpenDialog& d) {
        d.FileName = testutil::TestDataDir() + "adif/lotwreport.adi";
        return true;
    });
    form->Lotw->ExecResultDialog = [](TLotwResultDialog&) {};
    form->Lotw->ConfirmationsMenu->trigger();
    QTest::mouseClick(dxcc->dxccStartBtn, Qt::LeftButton);
    // The report has set "QSL in" for N5ILQ, so the United States now counts as confirmed too.
    EXPECT_EQ(dxcc->dxccResultLabel->text(), "Es wurden 2 DXCCs, davon 2 best\u00e4tigt.");
    for (QString& t : ui) t.clear();
}

TEST_F(LotwTest, UploadThroughTqslTellsEveryAnswerApart) {
    // The upload dialog is expected to be filled from this station location in the log's ini.
    form->Logbook->Ini->WriteString("LoTW", "StationLocation", "Home QTH");
    lotw->ExecUploadDialog = [](TLotwUploadDialog& d) {
        EXPECT_EQ(d.LocationEdit->text(), "Home QTH");
        d.RangeRadio->setChecked(true);
        d.FromEdit->setText("01.01.2022");
        d.ToEdit->setText("31.12.2022");
        return true;
    };
    // Exit code 0 together with this text is a success, and the message takes its count of 3 from
    // it.
    Stub("Attempting to upload 3 QSOs\nlog.adi: Log uploaded successfully with result \"File queued\"!\nFinal Status: Success (0)\n", 0);
    lotw->LotwUploadMenu->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Information);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith("Die QSOs wurden zu LoTW hochgeladen (3 QSOs).")) << dialogs.seen[0].text.toStdString();
    // The trailing newline leaves an empty last element, so 8 elements are seven options plus the
    // file.
    const QList<QByteArray> args = dir.read("args.txt").split('\n');
    ASSERT_GE(args.size(), 8);
    EXPECT_EQ(args.mid(0, 7), (QList<QByteArray>{"[-x]", "[-d]", "[-u]", "[-a]", "[compliant]", "[-l]", "[Home QTH]"}));
    const QByteArray sent = dir.read("sent.adi");
    EXPECT_EQ(sent.count("<EOR>"), 3);  // the FT4 QSO of 2021 lies outside the range
    EXPECT_FALSE(sent.contains("KC9UJP"));
    EXPECT_EQ(form->Logbook->Ini->ReadString("LoTW", "LastUpload", ""), FormatDateTime("dd.mm.yyyy", Now()));
    // The eighth argument is "[path]". Stripping the brackets gives the temporary ADIF, which must
    // no longer exist.
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(args[7].mid(1, args[7].size() - 2))));  // its copy is gone

    // Since the last upload: nothing in the log is that new; TQSL is not asked.
    lotw->ExecUploadDialog = [](TLotwUploadDialog&) { return true; };
    dialogs.clear();
    // With args.txt emptied, an empty file afterwards shows that tqsl was not started.
    dir.write("args.txt", "");
    lotw->LotwUploadMenu->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.contains("keine QSOs"));
    EXPECT_TRUE(dir.read("args.txt").isEmpty());

    // Every QSO: an exit 0 that uploaded nothing is no success and keeps the date.
    form->Logbook->Ini->WriteString("LoTW", "LastUpload", "");
    Stub("No records output\nFinal Status: Success (0)\n", 0);
    dialogs.clear();
    lotw->LotwUploadMenu->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("kein Erfolg"));
    EXPECT_EQ(dir.read("sent.adi").count("<EOR>"), 4);
    EXPECT_TRUE(dir.read("sent.adi").contains("<MODE:4>MFSK<SUBMODE:3>FT4"));
    // This upload did not succeed, so LastUpload is not written.
    EXPECT_EQ(form->Logbook->Ini->ReadString("LoTW", "LastUpload", ""), "");

    Stub("Final Status: LoTW Connection error (11)\n", 11);
    dialogs.clear();
    lotw->LotwUploadMenu->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith("Keine Verbindung zu LoTW"));

    // No TQSL: said, with how to install it.
    qputenv("PATH", QFile::encodeName(dir.file("nothing-here")));
    SetToolkitLanguage("en");
    dialogs.clear();
    lotw->LotwUploadMenu->trigger();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith("TQSL is not installed"));
    EXPECT_TRUE(dialogs.seen[0].text.contains("sudo apt install trustedqsl"));
}

}  // namespace
