// The converter writes into no file that is no log, and refuses to read one as a log; every
// log it makes from real ADIF files is a log.
#include "fixture.h"

#include "converter/ConverterOps.h"
#include "converter/ConverterText.h"
#include "converter/LogConverterForm.h"
#include "support/testjpeg.h"
#include "support/testutil.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both records carry the number 7. The repair renumbers them 1 and 2 in file order, and the
// expected file contents below check exactly that.
const char* kA1 = "7;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;5W;;;";
const char* kA2 = "7;02.01.2001;10:00:00;40m;CW;DL1B;599;599;;;;;5W;;;";

// Each test gets a fresh folder holding a.log, a real log of two records, and bild.log, a JPEG
// under a log's name. The dialogs member collects every message shown during the test, with its
// kind and text.
struct NoLogConverter : ::testing::Test {
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    // The picture's bytes are kept so that each test can check bild.log byte for byte after the
    // task.
    QByteArray picture = testutil::EncodeJpeg(testutil::TestPicture(80, 60));
    void SetUp() override {
        dir.write("a.log", Log({kA1, kA2}));
        dir.write("bild.log", picture);
    }
    // These are the plain files of the folder, sorted by name as QDir does by default. Comparing
    // the whole list proves that no copy or temporary file stays beside the logs.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

}  // namespace

TEST_F(NoLogConverter, KorrigierenRefusesAPictureAndSaysSo) {
    TLogConverterForm form;
    form.show();
    // The first Next leaves the task page with the repair chosen; the second Next runs the repair
    // on the files selected in the list.
    form.RepairRadioBtn->setChecked(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    for (int i = 0; i < form.ExpLogFileListBox->count(); ++i)
        if (form.ExpLogFileListBox->item(i)->text() == "bild.log") form.ExpLogFileListBox->item(i)->setSelected(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("\"" + dir.file("bild.log") + "\" ist keine Log-Datei")) << dialogs.seen[0].text.toStdString();
    // The status must not show the finishing text, since one of the chosen files was refused.
    EXPECT_NE(form.StatusLabel->text(), ConverterText()[10]) << "no \"Fertig!\"";
    EXPECT_EQ(dir.read("bild.log"), picture);
    EXPECT_EQ(Files(), (QStringList{"a.log", "bild.log"})) << "no copy left beside it";
    // Unfinished is cleared before the form is destroyed at the end of the test, as in every test
    // here that drives the form.
    form.Unfinished = false;
}

TEST_F(NoLogConverter, KorrigierenAnswersForEveryChosenFileAndRepairsTheLogsAmongThem) {
    // This is a second kind of file that is no log: plain CR LF text without the log header.
    dir.write("notiz.log", "Einkaufen:\r\nBrot\r\n");
    dir.write("b.log", Log({kA2}));
    TLogConverterForm form;
    form.show();
    form.RepairRadioBtn->setChecked(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    // Every file of the folder is selected: two logs and two files that are no logs.
    for (int i = 0; i < form.ExpLogFileListBox->count(); ++i) form.ExpLogFileListBox->item(i)->setSelected(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    // The refusals are gathered into a single message, not one dialog per file.
    ASSERT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join("|").toStdString();
    const QString answer = dialogs.seen[0].text;
    EXPECT_TRUE(answer.contains("\"" + dir.file("bild.log") + "\" ist keine Log-Datei")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("\"" + dir.file("notiz.log") + "\" ist keine Log-Datei")) << answer.toStdString();
    // The repair renumbers from 1 in each log: a.log's two 7s become 1 and 2, and b.log's single 7
    // becomes 1.
    EXPECT_EQ(dir.read("a.log"), Log({"1;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;5W;;;",
                                      "2;02.01.2001;10:00:00;40m;CW;DL1B;599;599;;;;;5W;;;"}))
        << "the log before the refused ones is repaired";
    EXPECT_EQ(dir.read("b.log"), Log({"1;02.01.2001;10:00:00;40m;CW;DL1B;599;599;;;;;5W;;;"}))
        << "the log between them too";
    EXPECT_EQ(dir.read("bild.log"), picture);
    EXPECT_NE(form.StatusLabel->text(), ConverterText()[10]) << "no \"Fertig!\"";
    form.Unfinished = false;
}

// A log padded with NUL bytes by a crash was refused by the repair as a file that is no log:
// "Korriegieren" now takes the NUL bytes away and keeps every complete line; the other tasks
// still refuse it, pointing to the repair.
TEST_F(NoLogConverter, KorrigierenRemovesWhatACrashLeftAtTheEnd) {
    // The 8192 NUL bytes come after the complete lines, as a crash leaves them.
    const QByteArray crashed = Log({kA1, kA2}) + QByteArray(8192, '\0');
    dir.write("crash.log", crashed);
    dir.write("in.adi", "<EOH><CALL:4>DL9X<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>");
    // Appending, importing and exporting each refuse the padded file and leave it byte for byte as
    // it was.
    EXPECT_THROW(converter::AppendLogs(dir.file("crash.log"), {dir.file("a.log")}), ENoLogFile);
    EXPECT_THROW(converter::ImportAdif(dir.file("in.adi"), dir.file("crash.log")), ENoLogFile);
    EXPECT_THROW(converter::ExportAdif(dir.file("out.adi"), {dir.file("crash.log")}, QString()), ENoLogFile);
    EXPECT_EQ(dir.read("crash.log"), crashed);

    TLogConverterForm form;
    form.show();
    form.RepairRadioBtn->setChecked(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    for (int i = 0; i < form.ExpLogFileListBox->count(); ++i)
        if (form.ExpLogFileListBox->item(i)->text() == "crash.log") form.ExpLogFileListBox->item(i)->setSelected(true);
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("\n").toStdString();
    EXPECT_EQ(form.StatusLabel->text(), ConverterText()[10]);
    // Repairing a.log, which holds the same two records, gives the reference that the repaired
    // crash.log must match exactly.
    converter::RepairLogs({dir.file("a.log")});
    EXPECT_EQ(dir.read("crash.log"), dir.read("a.log")) << "the two QSOs, repaired, and nothing after them";
    EXPECT_EQ(Files(), (QStringList{"a.log", "bild.log", "crash.log", "in.adi"}));
    form.Unfinished = false;
}

TEST_F(NoLogConverter, NoTaskWritesIntoItOrTakesRecordsFromIt) {
    // Importing into it, appending to it, appending it to a log: each refused, nothing written.
    dir.write("in.adi", "<EOH><CALL:4>DL9X<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>");
    // Every path into or out of the picture throws ENoLogFile before anything is written.
    EXPECT_THROW(converter::ImportAdif(dir.file("in.adi"), dir.file("bild.log")), ENoLogFile);
    EXPECT_THROW(converter::AppendLogs(dir.file("bild.log"), {dir.file("a.log")}), ENoLogFile);
    EXPECT_THROW(converter::AppendLogs(dir.file("a.log"), {dir.file("bild.log")}), ENoLogFile);
    EXPECT_THROW(converter::RepairLogs({dir.file("bild.log")}), ENoLogFile);
    EXPECT_EQ(dir.read("bild.log"), picture);
    EXPECT_EQ(dir.read("a.log"), Log({kA1, kA2}));
    EXPECT_EQ(Files(), (QStringList{"a.log", "bild.log", "in.adi"}));
}

TEST(NoLogRealFiles, EveryLogImportedFromRealAdifIsALog) {
    testutil::TempAppDir dir;
    const QString data = testutil::TestDataDir() + "adif/";
    // Each ADIF file of the test data is imported into its own new log in the temporary folder.
    for (const QString& name : QDir(data).entryList({"*.adi"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString log = dir.file(name + ".log");
        converter::ImportAdif(data + name, log);
        TLogFile f(log);
        f.OpenForRead();
        int n = 0;
        for (TDS ds; f.ReadNext(ds);) ++n;
        // CheckIsLog runs after every record has been read, while the file is still open. Repair
        // runs only once the file is closed again.
        EXPECT_NO_THROW(f.CheckIsLog());
        f.CloseFile();
        // A real ADIF file must give at least one record.
        EXPECT_GT(n, 0);
        EXPECT_NO_THROW(f.Repair());
    }
}
