// Every step that rewrites a file through a copy (edit save, repair, import, append, paper-log
// range, settings, export) leaves the operator's file as the operator set it: a read-only file is
// refused, the mode and owner stay, a file kept as a link stays a link, what lies under the old
// copy names is neither written through nor removed (only a killed run's own copy goes), and a
// full disk leaves the file as it was and no copy behind; a new log is made the same way.
#include "app/logic/ple.h"
#include "converter/ConverterOps.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

#include "filelimit.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// One operation that rewrites a file through a copy. Each test runs every entry through the same
// checks, so a further rewriting operation needs only a further entry in Steps().
struct Step {
    // Label streamed into each failed expectation, to tell which step broke it.
    const char* what;
    const char* file;  // in the folder of its own
    const char* copy;  // the name its copy used to have, and the base of its copy's own name
    const char* left;  // a copy a killed run of the step left
    // Runs the step on the file at path. Sources is the folder, ending in a slash, that holds what
    // the step reads, so file names are appended to it directly.
    std::function<void(const QString& path, const QString& sources)> run;
};

// Three records, used both as the log a step rewrites and as sources/a.log for append and export.
const QByteArray kLog = Log({"1;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;100W;Zeile 1#13#10Zeile 2;;",
                             "2;02.01.2001;11:00:00;20m;SSB;DL2B;59;59;;;;;100W;;;",
                             "3;03.01.2001;12:00:00;20M;SSB;DL3C;59;59;;;;;100W;;;"});

// A record numbered 2 with a call that kLog does not hold. Edit save replaces record 2 with it, so
// the file content changes, and the test that demands a change can see it.
TDS Record() {
    TDS ds;
    ds[dsNr] = "2";
    ds[dsCall] = "DK9ZZ";
    return ds;
}

// Built once as a function-local static and returned by reference. The order matters: the
// full-disk test expects out.adi, written by Prepare for the last entry, to be the one file left
// in files/.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {"edit save", "x.log", "x.tmp", "x.~kivo-k1LLed.tmp",
         [](const QString& p, const QString&) { TLogFile(p).ReplaceRecord(Record(), 2); }},
        {"repair", "x.log", "x.log.tmp", "x.log.~kivo-k1LLed.tmp", [](const QString& p, const QString&) { TLogFile(p).Repair(); }},
        {"import", "x.log", "x.log.tmp", "x.log.~kivo-k1LLed.tmp",
         [](const QString& p, const QString& src) { converter::ImportAdif(src + "q.adi", p); }},
        {"append", "x.log", "x.log.tmp", "x.log.~kivo-k1LLed.tmp",
         [](const QString& p, const QString& src) { converter::AppendLogs(p, {src + "a.log"}); }},
        {"paper-log range", "x.log", "x.log.tmp", "x.log.~kivo-k1LLed.tmp",
         [](const QString& p, const QString&) {
             TLogFile log(p);
             // Writes "Berlin" into the QTH field of records 1 to 3 and repairs. The log is a
             // named object that lives across the call.
             kivo::PleSetRangeAndRepair(log, dsQth, 1, 3, "Berlin");
         }},
        {"settings", "Kivo.ini", "Kivo.ini.~tmp", "Kivo.ini.~kivo-k1LLed.tmp",
         [](const QString& p, const QString&) {
             // Prepare writes EigenesCall=DL1OLD. Writing DL9NEW and calling UpdateFile makes the
             // ini rewrite its file with different content.
             TMemIniFile ini(p);
             ini.WriteString("Allgemein", "EigenesCall", "DL9NEW");
             ini.UpdateFile();
         }},
        {"export", "out.adi", "out.adi.~tmp", "out.adi.~kivo-k1LLed.tmp",
         [](const QString& p, const QString& src) { converter::ExportAdif(p, {src + "a.log"}, "https://example.org/"); }},
    };
    return steps;
}

// Each test loops over all steps in one fixture, so Prepare has to clear whatever the previous
// step left.
struct ReplaceSteps : ::testing::Test {
    testutil::TempAppDir dir;  // files/ holds the step's file, sources/ what it reads
    QString files, sources;
    // files/ and sources/ are separate folders, so Files() sees only the step's file and copies
    // and never a.log, q.adi or victim. Victim is the file the link test points the old copy name
    // at.
    void SetUp() override {
        QDir(dir.path()).mkdir("files");
        QDir(dir.path()).mkdir("sources");
        files = dir.file("files/");
        sources = dir.file("sources/");
        testutil::WriteFile(sources + "a.log", kLog);
        testutil::WriteFile(sources + "q.adi", "<CALL:4>DL4D<QSO_DATE:8>20010104<TIME_ON:4>1300<BAND:3>40m<MODE:2>CW<EOR>\n");
        testutil::WriteFile(sources + "victim", "precious");
    }
    // Deletes every entry in files/, then writes content each kind of step can read: an ini
    // section for Kivo.ini, a plain line for out.adi, and kLog otherwise. The chmod sets the mode
    // the tests check afterwards.
    QString Prepare(const Step& s, mode_t mode) {
        const QString path = files + s.file;
        for (const QString& f : Files()) QFile::remove(files + f);
        testutil::WriteFile(path, QByteArray(s.file) == "Kivo.ini" ? QByteArray("[Allgemein]\r\nEigenesCall=DL1OLD\r\n\r\n")
                                  : QByteArray(s.file) == "out.adi" ? QByteArray("old export\r\n")
                                                                    : kLog);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    // Lists hidden and system entries too, sorted by name, so a leftover entry of any kind shows
    // up and the result can be compared with a fixed list.
    QStringList Files() const {
        return QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // lstat reports a link itself rather than its target. If the call fails, the zeroed struct
    // makes every mode check fail.
    static struct stat StatOf(const QString& path) {
        struct stat st{};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st;
    }
};

// Mode 0444 must make each step throw EInOutError. A step that returns normally counts as a
// failure even if the file looks unchanged.
TEST_F(ReplaceSteps, AReadOnlyFileIsRefusedWithTheAppendsMessage) {
    for (const Step& s : Steps()) {
        const QString path = Prepare(s, 0444);
        const QByteArray before = testutil::ReadFile(path);
        try {
            s.run(path, sources);
            ADD_FAILURE() << s.what << ": a read-only file was replaced";
        } catch (const EInOutError& e) {
            // The exact German message, with the path and the EACCES text in the local encoding.
            // Each step has to produce this one message.
            EXPECT_EQ(e.Message(), QString("Datei kann nicht zum Schreiben ge\u00f6ffnet werden \"%1\": %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(EACCES))))
                << s.what;
        }
        EXPECT_EQ(testutil::ReadFile(path), before) << s.what;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits that st_mode also carries.
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u) << s.what;
        // Only the file itself may be there: no copy stays behind after the refusal.
        EXPECT_EQ(Files(), QStringList{s.file}) << s.what;
    }
}

TEST_F(ReplaceSteps, ThePrivateFileKeepsItsModeOwnerAndGroup) {
    const bool root = ::geteuid() == 0;  // only root may give the file to another owner
    for (const Step& s : Steps()) {
        const QString path = Prepare(s, 0600);
        if (root) {
            // Numeric ids that need not exist in the user database, since chown takes any number.
            // A rewrite that left the file owned by the running user would show up here.
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 8765), 0);
        }
        const QByteArray before = testutil::ReadFile(path);
        s.run(path, sources);
        // Without this check, a step that did nothing would pass the mode and owner checks
        // trivially.
        EXPECT_NE(testutil::ReadFile(path), before) << s.what << ": the step did nothing";
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << s.what;
        if (root) {
            EXPECT_EQ(st.st_uid, 4321u) << s.what;
            EXPECT_EQ(st.st_gid, 8765u) << s.what;
        }
        EXPECT_EQ(Files(), QStringList{s.file}) << s.what;
    }
}

// Runs each step twice. In one round the old copy name is a link to sources/victim, in the other a
// regular file of the operator's. Each round also places a killed run's copy under s.left.
TEST_F(ReplaceSteps, WhatLiesUnderTheOldCopyNameStaysAndAKilledRunsCopyGoes) {
    for (const Step& s : Steps()) {
        for (bool link : {true, false}) {
            const QString path = Prepare(s, 0644);
            const QString old = files + s.copy;
            if (link) ASSERT_EQ(::symlink(QFile::encodeName(sources + "victim").constData(), QFile::encodeName(old).constData()), 0);
            else testutil::WriteFile(old, "the operator's own file");
            testutil::WriteFile(files + s.left, "left by a killed run");
            s.run(path, sources);
            // The step must not have written through the link into the file it leads to.
            EXPECT_EQ(testutil::ReadFile(sources + "victim"), "precious") << s.what;
            if (!link) {
                EXPECT_EQ(testutil::ReadFile(old), "the operator's own file") << s.what;
            }
            // The old copy name must remain and s.left must be gone; for repair that means
            // {"x.log", "x.log.tmp"}. Sorting the expected list puts it in the name order that
            // Files() returns.
            QStringList expected{s.file, s.copy};
            expected.sort();
            EXPECT_EQ(Files(), expected) << s.what << (link ? " (link)" : " (file)");
            // Clears the old copy name before the second round sets it up again.
            QFile::remove(old);
        }
    }
}

// Moves each step's file to elsewhere/real and puts a link at its path.
TEST_F(ReplaceSteps, AFileKeptAsALinkStaysALink) {
    QDir(dir.path()).mkdir("elsewhere");
    const QString real = dir.file("elsewhere/real");
    for (const Step& s : Steps()) {
        const QString path = Prepare(s, 0644);
        ASSERT_TRUE(QFile::rename(path, real));
        // 0600 differs from the 0644 that Prepare set, so a step that takes the mode from the
        // wrong file shows up.
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(path).constData()), 0);
        const QByteArray before = testutil::ReadFile(real);
        s.run(path, sources);
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << s.what << ": the link became a plain file";
        // The content must change at the target, so the step followed the link rather than
        // replacing it.
        EXPECT_NE(testutil::ReadFile(real), before) << s.what << ": the file the link leads to did not change";
        EXPECT_EQ(StatOf(real).st_mode & 07777, 0600u) << s.what;
        EXPECT_EQ(Files(), QStringList{s.file}) << s.what;
        // No copy may be placed beside the target either: elsewhere/ must hold only real.
        EXPECT_EQ(QDir(dir.file("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"real"})
            << s.what;
        // QFile::rename does not overwrite an existing file, so real must go before the next step
        // renames its file to that name.
        QFile::remove(real);
    }
}

TEST_F(ReplaceSteps, AFullDiskLeavesTheFileAsItWasAndNoCopy) {
    for (const Step& s : Steps()) {
        const QString path = Prepare(s, 0644);
        const QByteArray before = testutil::ReadFile(path);
        // Runs the step with the limit set to half the file's size; a 300-byte log, for example,
        // gets 150. The step must then end with IoError, not with success or any other outcome.
        EXPECT_EQ(testutil::RunWithFileSizeLimit(rlim_t(before.size() / 2), [&] { s.run(path, sources); }),
                  testutil::LimitedOutcome::IoError)
            << s.what;
        EXPECT_EQ(testutil::ReadFile(path), before) << s.what;
        EXPECT_EQ(Files(), QStringList{s.file}) << s.what;
    }
    // An import into a new log, or a new log, that fails leaves neither the log nor its copy.
    EXPECT_EQ(testutil::RunWithFileSizeLimit(50, [&] { converter::ImportAdif(sources + "q.adi", files + "new.log"); }),
              testutil::LimitedOutcome::IoError);
    // The loop ended with the export step, so its out.adi is the only file already there. Neither
    // new.log nor a copy of it may be added.
    EXPECT_EQ(Files(), QStringList{"out.adi"});
    // The same check for creating an empty new log under a 50-byte limit.
    EXPECT_EQ(testutil::RunWithFileSizeLimit(50, [&] { TLogFile(files + "new.log").CreateNew(); }), testutil::LimitedOutcome::IoError);
    EXPECT_EQ(Files(), QStringList{"out.adi"});
}

}  // namespace
