// TQSL's answers told apart: each exit status with its "Final Status" line, an exit 0 that
// uploaded nothing, no certificate; and a stub tqsl on PATH that gets its arguments as a list
// (a station location with blanks and shell characters arrives as one argument).
#include "app/links/TqslLink.h"
#include "app/logic/tqsl.h"
#include "support/testutil.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tqsl;

namespace {

// Builds one status line in the form TQSL prints it. Final("Success", 0) gives "17:21:33 PM:
// /Final Status: Success (0)" followed by a line break.
QByteArray Final(const char* text, int code) {
    return QByteArray("17:21:33 PM: /Final Status: ") + text + " (" + QByteArray::number(code) + ")\n";
}
// Reports an upload of 2 QSOs. Interpret takes its count from the "Attempting to upload" line,
// which the ok.qsos check below relies on.
const QByteArray kUploaded = "17:21:32 PM: /Attempting to upload 2 QSOs\n"
                             "17:21:33 PM: /log.adi: Log uploaded successfully with result \"File queued for processing\"!\n";

// One row: TQSL's exit status, its output and the outcome Interpret must derive from both.
struct Case {
    int exit;
    QByteArray output;
    TOutcome outcome;
};

}  // namespace

// The exit status alone does not decide the outcome. Exit 0 without an upload line is
// NothingUploaded, even when a status 9 line follows. Exit 0 with a "rejected (2)" line is
// Rejected. Exit 4 is NoCertificate only when the text names a missing certificate or station
// location, and Failed otherwise. The real TQSL row has no timestamp and no blank before "(10)",
// and it still reads as NoCertificate.
TEST(Tqsl, EveryStatusToldApart) {
    const Case cases[] = {
        {0, kUploaded + Final("Success", 0), TOutcome::Uploaded},
        {0, "No records output\n" + Final("Success", 0), TOutcome::NothingUploaded},   // 0, nothing uploaded
        {0, "", TOutcome::NothingUploaded},                                             // no status at all
        {0, kUploaded + Final("rejected by LoTW", 2), TOutcome::Rejected},             // the line contradicts the exit
        {1, "Warning: Signing cancelled\nNo records output\n" + Final("cancelled by user", 1), TOutcome::Cancelled},
        {2, Final("rejected by LoTW", 2), TOutcome::Rejected},
        {3, Final("unexpected response from TQSL server", 3), TOutcome::Failed},
        {4, "Error: no callsign certificate for DL1ABC\n" + Final("TQSL error", 4), TOutcome::NoCertificate},
        {4, "Station Location 'Home' does not exist\n" + Final("TQSL error", 4), TOutcome::NoCertificate},
        {4, Final("TQSL error", 4), TOutcome::Failed},
        // The real TQSL 2.6.5 (Debian 12) with no station location of that name, run once:
        {10, "TQSL Version 2.6.5 [unknown]\nThe selected station location could not be found\nFinal Status: Command Syntax Error(10)\n",
         TOutcome::NoCertificate},
        {5, Final("TQSLlib error", 5), TOutcome::Failed},
        {6, Final("unable to open input file", 6), TOutcome::Failed},
        {8, "414 QSO records were already uploaded\n" + Final("No QSOs were uploaded", 8), TOutcome::AllDuplicates},
        {9, kUploaded + Final("Some QSOs were already uploaded or out of date range", 9), TOutcome::SomeDuplicates},
        {0, Final("Some QSOs were already uploaded or out of date range", 9), TOutcome::NothingUploaded},
        {10, Final("command syntax error", 10), TOutcome::Failed},
        {11, Final("LoTW Connection error", 11), TOutcome::NoConnection},
    };
    // Each row is interpreted without a crash. Whatever the outcome, the message must quote the
    // exit status, so "Exit-Status 4" appears for exit 4.
    for (const Case& c : cases) {
        const TStatus s = Interpret(c.exit, false, c.output);
        EXPECT_EQ(int(s.outcome), int(c.outcome)) << c.exit << " " << c.output.toStdString();
        const QString m = Message(s, c.output, false);
        EXPECT_TRUE(m.contains(QString("Exit-Status %1").arg(c.exit))) << m.toStdString();
    }
    // A crash turns even a complete success output into Failed.
    EXPECT_EQ(Interpret(0, true, kUploaded + Final("Success", 0)).outcome, TOutcome::Failed);  // a crash
    const TStatus ok = Interpret(0, false, kUploaded + Final("Success", 0));
    // The 2 comes from "Attempting to upload 2 QSOs". finalText is the status text without its
    // code in parentheses.
    EXPECT_EQ(ok.qsos, 2);
    EXPECT_EQ(ok.finalText, "Success");
    // The message for an upload starts with the QSO count. A run with exit 0 and no output yields
    // a message containing "kein Erfolg". The not-installed message names the apt package.
    EXPECT_TRUE(Message(ok, kUploaded, true).startsWith("The QSOs were uploaded to LoTW (2 QSOs)."));
    EXPECT_TRUE(Message(Interpret(0, false, ""), "", false).contains("kein Erfolg"));
    EXPECT_TRUE(NotInstalledMessage(false).contains("sudo apt install trustedqsl"));
    // The flags come first, then "-l" with the station location, then the file path. Each is its
    // own list entry, so the blanks in "Home QTH" and "a b.adi" stay inside one argument.
    EXPECT_EQ(UploadArguments("Home QTH", "/tmp/a b.adi"),
              (QStringList{"-x", "-d", "-u", "-a", "compliant", "-l", "Home QTH", "/tmp/a b.adi"}));
}

TEST(Tqsl, StubOnThePathGetsItsArgumentsAsAList) {
    testutil::TempAppDir dir;
    dir.write("tqsl", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
                      "printf 'Attempting to upload 1 QSOs\\nLog uploaded successfully\\nFinal Status: Success (0)\\n' >&2\nexit 0\n");
    // Owner execute permission lets the PATH lookup run the stub.
    QFile(dir.file("tqsl")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The stub's directory goes in front of the old PATH, so it is found before any installed
    // tqsl. PATH is restored right after the run.
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    // The location holds a semicolon, $HOME and backquotes. In args.txt it must appear unchanged
    // as one bracketed line, which shows no shell split or expanded it.
    const TRun r = tqsl::Run("tqsl", UploadArguments("Home; rm -rf $HOME `id`", dir.file("x y.adi")));
    qputenv("PATH", oldPath);
    EXPECT_FALSE(r.notFound);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Interpret(r.exitCode, r.crashed, r.output).outcome, TOutcome::Uploaded);
    EXPECT_EQ(dir.read("args.txt"), "[-x]\n[-d]\n[-u]\n[-a]\n[compliant]\n[-l]\n[Home; rm -rf $HOME `id`]\n[" +
                                        QFile::encodeName(dir.file("x y.adi")) + "]\n");

    // A program name that is on no PATH entry is reported as notFound rather than as an exit
    // status.
    EXPECT_TRUE(tqsl::Run("kivo-no-such-tqsl", {}).notFound);
}

// The real TQSL, where it is installed and runs without a display: with no certificate it
// must say so, and nothing counts as an upload.
TEST(Tqsl, RealTqslWithoutCertificate) {
    // Without tqsl on PATH there is nothing to run, so the test is skipped instead of failed.
    if (QStandardPaths::findExecutable("tqsl").isEmpty()) GTEST_SKIP() << "trustedqsl is not installed";
    testutil::TempAppDir dir;
    // A one-QSO ADIF file that is enough for TQSL to try a signed upload.
    dir.write("one.adi", "<EOH>\r\n<QSO_DATE:8>20250112<TIME_ON:6>090500<BAND:3>20m<MODE:2>CW<CALL:5>DK2XY<EOR>\r\n");
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at the fresh temporary directory, so the run does not see the user's own home
    // directory.
    qputenv("HOME", QFile::encodeName(dir.path()));
    // The 60000 ms limit is the minute named in the skip message below.
    const TRun r = tqsl::Run("tqsl", UploadArguments("Kivo-Test", dir.file("one.adi")), {}, 60000);
    // A run stopped by the time limit, or one that cannot start without a display, says nothing
    // about certificates, so both are skipped.
    if (r.cancelled) GTEST_SKIP() << "tqsl did not end within a minute (it may want a display)";
    if (r.output.contains("Unable to initialize")) GTEST_SKIP() << "tqsl needs a display here: " << r.output.toStdString();
    qputenv("HOME", oldHome);
    const TStatus s = Interpret(r.exitCode, r.crashed, r.output);
    // The run must be read as a missing certificate, and a non-negative final status code must
    // have been read from its output.
    EXPECT_EQ(s.outcome, TOutcome::NoCertificate) << r.output.toStdString();
    EXPECT_GE(s.finalCode, 0) << r.output.toStdString();
}
