// The duplicate check's call index stays in step with the log list through every change of
// it: the first open, a save, a refill after another program changed the file, switching logs,
// a changed cell and a new log.
#include "mainwin_fixture.h"

#include "app/logic/dupcheck.h"
#include "app/main/EingabePage.h"
#include "app/main/LogListModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace {

const QStringList kLog = {
    "1;01.01.2024;10:00:00;20m;SSB;DL1AB;59;59;;;;;100W;;;",
    "2;01.01.2024;10:05:00;40m;CW;dl1ab;599;599;;;;;50W;;;",
    "3;02.01.2024;11:00:00;2m;FM;OE1ZZ;59;59;;;;;;;;",
    "4;02.01.2024;11:30:00;20m;SSB;DL1AB ;59;59;;;;;;;;",
};

// Every query made of the rows' own calls, bands, modes and dates (and a few others) finds
// through the index what the scan of all rows finds.
void ExpectIndexAsScan(const TLogListModel& m, const char* step) {
    SCOPED_TRACE(step);
    QStringList calls{"ZZ9ZZZ", "dl1ab", "oe1zz"}, bands{"20m"}, modes{"SSB"}, dates{"01.01.2024"};
    for (int n = 1; n <= m.RecordCount(); ++n) {
        calls << m.Field(n, dsCall);
        bands << m.Field(n, dsBand);
        modes << m.Field(n, dsMode);
        dates << m.Field(n, dsDate);
    }
    const TLogDupRows indexed(&m, true), scan(&m, false);
    for (const QString& c : calls)
        for (unsigned mask : {0u, 1u, 2u, 4u, 7u})
            for (int i = 0; i < bands.size(); ++i) {
                const kivo::DupQuery q{c, bands[i], modes[i], dates[i], mask};
                ASSERT_EQ(kivo::FindDuplicate(indexed, q), kivo::FindDuplicate(scan, q)) << c.toStdString() << " " << mask;
            }
}

}  // namespace

TEST_F(MainWinTest, TheCallIndexFollowsEveryChangeOfTheLogList) {
    auto form = StartOnLog(kLog);
    TLogListModel& rows = *form->LogRows;
    ExpectIndexAsScan(rows, "open");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"DL1AB", "40m", "cw", "", 3}), 2);

    TEingabePage& e = *form->EingabeTS;
    e.CallEdit->setText("G4XYZ");
    e.RstTxEdit->setText("59");
    e.RstRxEdit->setText("59");
    e.SaveQso();
    ExpectIndexAsScan(rows, "a save");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"g4xyz", "", "", "", 0}), 5);

    // Another program rewrites the log; "Listen neu laden" reads it again.
    WriteLog("dl.log", {kLog[2], "2;03.01.2024;12:00:00;20m;SSB;G4XYZ;59;59;;;;;;;;", kLog[0]});
    form->Listenneuladen1->trigger();
    ExpectIndexAsScan(rows, "a refill");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"DL1AB", "", "", "", 0}), 3);

    WriteLog("b.log", {kLog[3], kLog[1]});
    QAction other("b.log");
    form->LogFileMenuClick(&other);
    ExpectIndexAsScan(rows, "another log");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"G4XYZ", "", "", "", 0}), 0);

    rows.SetField(1, dsCall, "G4XYZ");
    ExpectIndexAsScan(rows, "a changed call");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"G4XYZ", "", "", "", 0}), 1);

    rows.Clear();
    ExpectIndexAsScan(rows, "no rows");
    rows.AppendRecord(testutil::ReadAllRecords(dir.file("dl.log"))[0]);
    ExpectIndexAsScan(rows, "a first record");
    EXPECT_EQ(kivo::FindDuplicate(TLogDupRows(&rows), {"oe1zz", "", "", "", 0}), 1);
    EXPECT_TRUE(dialogs.seen.empty());
}
