// Repair, append and the exports' handling of their target file.
#include "fixture.h"

#include "converter/ConverterOps.h"
#include "platform/exceptions.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <unistd.h>

using namespace converter;

namespace {

const char* kA1 = "7;01.01.2001;10:00:00;40m;CW;dl1a;599;599;;;;;5W;;;";
const char* kA2 = "7;02.01.2001;10:00:00;40m;CW;DL1B;599;599;;;;;5W;;;";
const char* kA3 = "12;03.01.2001;10:00:00;40m;CW;DL1C;599;599;;;;;5W;;;";
const char* kB1 = "1;04.01.2001;10:00:00;40m;CW;DL2A;599;599;;;;;5W;;;";
const char* kB2 = "2;05.01.2001;10:00:00;40m;CW;DL2B;599;599;;;;;5W;;;";

}  // namespace

TEST(Append, TwoLogsIntoANewOne) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1, kA2, kA3}));
    dir.write("b.log", Log({kB1, kB2}));
    AppendLogs(dir.file("new.log"), {dir.file("a.log"), dir.file("b.log")});
    EXPECT_EQ(Calls(dir.file("new.log")), (QStringList{"1:DL1A", "2:DL1B", "3:DL1C", "4:DL2A", "5:DL2B"}));
    EXPECT_EQ(dir.read("b.log"), Log({kB1, kB2}));
}

// A log appended to itself once held every QSO twice and the wizard said "Fertig!". The same
// file is refused by whatever path leads to it, and nothing is written.
TEST(Append, ALogToItselfIsRefusedByAnyPathToIt) {
    testutil::TempAppDir dir;
    const QByteArray a = Log({kA1, kA2});
    dir.write("a.log", a);
    dir.write("b.log", Log({kB1}));
    QDir(dir.path()).mkdir("sub");
    ASSERT_TRUE(QFile::link(dir.file("a.log"), dir.file("link.log")));
    ASSERT_EQ(::link(QFile::encodeName(dir.file("a.log")).constData(), QFile::encodeName(dir.file("hard.log")).constData()), 0);
    struct Case { QString source; QString named; };
    const Case cases[] = {
        {dir.file("a.log"), QString()},
        {dir.path() + "/sub/../a.log", dir.path() + "/sub/../a.log"},
        {dir.file("link.log"), dir.file("link.log")},
        {dir.file("hard.log"), dir.file("hard.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        try {
            AppendLogs(dir.file("a.log"), {dir.file("b.log"), c.source});
            ADD_FAILURE() << "appended to itself";
        } catch (const platform::EInOutError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString("Das Log \"%1\" kann nicht an sich selbst angeh\u00e4ngt werden").arg(dir.file("a.log"))))
                << e.Message().toStdString();
            if (!c.named.isEmpty()) EXPECT_TRUE(e.Message().contains("\"" + c.named + "\" ist dieselbe Datei")) << e.Message().toStdString();
        }
        EXPECT_EQ(dir.read("a.log"), a);
        EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files), QStringList());
    }
    // A link as the target, the log it leads to as a source: the same file too.
    EXPECT_THROW(AppendLogs(dir.file("link.log"), {dir.file("a.log")}), platform::EInOutError);
    EXPECT_EQ(dir.read("a.log"), a);
    // A copy of the log is another file.
    dir.write("copy.log", a);
    AppendLogs(dir.file("a.log"), {dir.file("copy.log")});
    EXPECT_EQ(Calls(dir.file("a.log")), (QStringList{"1:DL1A", "2:DL1B", "3:DL1A", "4:DL1B"}));
}

TEST(Append, AnUnreadableSourceAppendsNothing) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1}));
    dir.write("bad.log", Log({"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17"}));
    dir.write("b.log", Log({kB1}));
    EXPECT_THROW(AppendLogs(dir.file("a.log"), {dir.file("b.log"), dir.file("bad.log")}), platform::ERangeError);
    EXPECT_EQ(dir.read("a.log"), Log({kA1}));
}

// The final repair of an import or append once ran on the log after the new lines were in
// it: when it failed, the log kept them un-normalised and every later repair failed too. The
// target is now replaced in one step or not at all.
TEST(Append, AFailedRepairLeavesTheTargetAsItWas) {
    testutil::TempAppDir dir;
    const QByteArray target = Log({kA1, "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17"});
    dir.write("b.log", Log({kB1}));
    dir.write("x.adi", "<CALL:4>DL3X<QSO_DATE:8>20010101<TIME_ON:4>1000<BAND:3>40m<MODE:2>CW<EOR>");
    HtmlTable table;
    table.rows = {QStringList{"DL4Y"}};
    const std::function<void()> commands[] = {
        [&] { AppendLogs(dir.file("a.log"), {dir.file("b.log")}); },
        [&] { ImportAdif(dir.file("x.adi"), dir.file("a.log")); },
        [&] { ImportTable(dir.file("a.log"), table, {dsCall}, 1); },
    };
    for (const auto& command : commands) {
        dir.write("a.log", target);
        EXPECT_THROW(command(), platform::ERangeError);
        EXPECT_EQ(dir.read("a.log"), target);
    }
    // A target that did not exist is not left behind half made.
    EXPECT_THROW(AppendLogs(dir.file("new.log"), {dir.file("b.log"), dir.file("missing.log")}), platform::EInOutError);
    EXPECT_FALSE(dir.exists("new.log"));
}

TEST(Repair, EverySelectedLog) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1, kA2, kA3}));
    dir.write("b.log", Log({kB2}));
    RepairLogs({dir.file("a.log"), dir.file("b.log")});
    EXPECT_EQ(Calls(dir.file("a.log")), (QStringList{"1:DL1A", "2:DL1B", "3:DL1C"}));
    EXPECT_EQ(Calls(dir.file("b.log")), (QStringList{"1:DL2B"}));
}

TEST(Export, FailedExportKeepsTheOldFile) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1}));
    dir.write("out.adi", "old");
    EXPECT_THROW(ExportAdif(dir.file("out.adi"), {dir.file("a.log"), dir.file("missing.log")}, "https://h"), platform::EInOutError);
    EXPECT_EQ(dir.read("out.adi"), "old");
    EXPECT_THROW(ExportHtml(dir.file("nofolder/x.htm"), {"a.log"}, {dir.file("a.log")}, "F", "https://h"), platform::EInOutError);
}

TEST(Export, IntoOneOfItsOwnLogs) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1, kA2}));
    ExportTxtFest(dir.file("a.log"), {dir.file("a.log")}, "F");
    const QByteArray txt = dir.read("a.log");
    EXPECT_TRUE(txt.contains("dl1a")) << txt.constData();
    EXPECT_TRUE(txt.contains("DL1B"));
}

TEST(NextNumber, FromTheLastRecord) {
    testutil::TempAppDir dir;
    dir.write("a.log", Log({kA1, kA3}));
    dir.write("e.log", Log({}));
    dir.write("n.log", Log({";01.01.2001"}));
    dir.write("x.log", Log({"x1;01.01.2001"}));
    EXPECT_EQ(NextRecordNumber(dir.file("a.log")), 13);
    EXPECT_EQ(NextRecordNumber(dir.file("e.log")), 1);
    EXPECT_EQ(NextRecordNumber(dir.file("n.log")), 1);
    EXPECT_THROW(NextRecordNumber(dir.file("x.log")), platform::EConvertError);
    // At the top of the range: the number after it is the same conversion error, not an
    // overflow (the sanitizers' build reported one here).
    dir.write("max.log", Log({"2147483646;01.01.2001", "2147483647;01.01.2001"}));
    EXPECT_THROW(NextRecordNumber(dir.file("max.log")), platform::EConvertError);
    dir.write("top.log", Log({"2147483646;01.01.2001"}));
    EXPECT_EQ(NextRecordNumber(dir.file("top.log")), 2147483647);
    // Imports count on from there and renumber in the end.
    dir.write("x.adi", "<CALL:4>DL3X<QSO_DATE:8>20010101<TIME_ON:4>1000<BAND:3>40m<MODE:2>CW<EOR>"
                       "<CALL:4>DL3Y<QSO_DATE:8>20010101<TIME_ON:4>1000<BAND:3>40m<MODE:2>CW<EOR>");
    ImportAdif(dir.file("x.adi"), dir.file("top.log"));
    EXPECT_EQ(Calls(dir.file("top.log")), (QStringList{"1:", "2:DL3X", "3:DL3Y"}));
}
