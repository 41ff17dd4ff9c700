// The DXCC lookups on small files: every case runs through the cache and through the path that
// reads both files on every call, which must agree, error paths included.
#include "app/reference/DxccAccess.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "support/filelimit.h"
#include "support/testutil.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using testutil::TempAppDir;

namespace {

// Joins the lines with CRLF, ends the last one with CRLF too, and encodes the result with
// platform::ToAnsi, so {"[DXCC]", "DL=1"} becomes "[DXCC]\r\nDL=1\r\n".
QByteArray Crlf(const QStringList& lines) { return platform::ToAnsi(lines.join("\r\n") + "\r\n"); }

// An entity line with the given fields 0 to 17 and further prefixes.
QString Line(int n, const QString& entity, const QString& mainPrefix, const QString& lon = "13,4",
             const QStringList& more = {}) {
    // Field order as FillsEveryField reads it back: 0 number, 1 entity, 2 continent, 3 ranking, 4
    // zones, 5 longitude, 6 latitude, 7 to 10 zone names, 11 UTC offset, 12 DST offset, 13 and 14
    // DST times, 15 and 16 DST rules, 17 main prefix. The longitude "13,4" uses a decimal comma
    // and is read as 13.4.
    QStringList f{QString::number(n), entity, "EU", "230", "CQ 14, ITU 28", lon, "51",
                  "Mitteleuropäische Zeit", "MEZ", "Mitteleuropäische Sommerzeit", "MESZ", "1", "1", "01:00", "02:00",
                  "Beginn: Letzter Sonntag im Maerz", "Ende: Letzter Sonntag im Oktober", mainPrefix};
    // Fields from 18 on are further prefixes, which CreateDxccIni writes as keys as well.
    f << more;
    return f.join(';');
}

const QString kHeader = "Nr;Entity;Kontinent;Rang;Zonen;Laenge;Breite;A;B;C;D;E;F;G;H;I;J;Praefix";

// One way of looking up, so that every TEST_P runs once through the cache and once through the
// uncached path and both must give the same results.
struct Paths {
    // Printed by PrintTo and used as the suffix of the test names.
    const char* name;
    std::function<void(const QString&, QString&)> lookupName;
    std::function<void(const QString&, TDxccInfo&)> lookupInfo;
};

// Lets gtest print the parameter by its name in failure messages instead of the raw bytes of the
// std::function members.
void PrintTo(const Paths& p, std::ostream* os) { *os << p.name; }

class DxccLookup : public ::testing::TestWithParam<Paths> {
protected:
    void SetUp() override {
        // Drops any table cached from an earlier test's folder before this fixture's files are
        // written.
        dxcc::ResetCache();
        // Each key covers one case: lower-case key dl, one-character X, value 0 for ZZ1, a
        // non-number for ZY1, a negative value, FAR beyond the last CSV line, SHORT on a line with
        // only four fields, LETTERS on a line with an unreadable longitude, and PLUS with a
        // leading plus sign.
        app.write("DXCC.ini", Crlf({"[DXCC]", "QQ0=1", "dl=2", "DA=2", "X=3", "ZZ1=0", "ZZ=4", "ZY1=abc", "ZY=4",
                                    "NEG=-5", "FAR=99", "SHORT=5", "LETTERS=6", "PLUS=+6"}));
        app.write("DXCC.csv", Crlf({kHeader, Line(1, "Testland", "QQ0"), Line(2, "Germany", "DL"),
                                    Line(3, "X-Land", "X"), Line(4, "Zedland", "ZZ"), "5;Kurzland;EU;7",
                                    Line(6, "Buchstabenland", "LE", "abc")}));
    }
    // Drops the cache again so that later tests do not start from this fixture's table.
    void TearDown() override { dxcc::ResetCache(); }
    // The output starts as "vorher", so an expected "" proves that a failed lookup overwrites the
    // output rather than leaving it alone.
    QString Name(const QString& call) const {
        QString n = "vorher";
        GetParam().lookupName(call, n);
        return n;
    }
    TDxccInfo Info(const QString& call) const {
        TDxccInfo i;
        GetParam().lookupInfo(call, i);
        return i;
    }
    // The temporary folder whose DXCC.ini and DXCC.csv the lookups read, as
    // FollowsTheProgramFolder shows.
    TempAppDir app;
};

// A key is taken from the call shortened one character at a time. Take QQ0ZZZ/P: the key QQ0 maps
// to 1, which selects the Testland line. PLUS maps to +6, so the plus sign is read as a number,
// and NEG maps to -5, which gives no entity.
TEST_P(DxccLookup, PrefixSearch) {
    struct Case { const char* call; const char* name; const char* prefix; };
    const Case cases[] = {
        {"QQ0ZZZ/P", "Testland", "QQ0"},  // tried as QQ0ZZZ/P, QQ0ZZZ/, ... down to QQ0
        {"DL1ABC", "Germany", "DL"},
        {"dl1abc", "Germany", "dl"},      // keys without regard to case, the call as passed
        {"DA0XYZ", "Germany", "DA"},
        {"", "", ""},
        {"Q", "", ""},
        {"X", "", ""},                    // one-character keys are never tried
        {"XA1ABC", "", ""},
        {"ZZ1AB", "Zedland", "ZZ"},       // value 0 counts as absent, the search goes on
        {"ZY1AB", "Zedland", "ZY"},       // so does a value that is no number
        {"NEG1", "", ""},
        {" DL1ABC", "", ""},              // no trimming
        {"PLUS", "Buchstabenland", "PLUS"},
    };
    for (const Case& c : cases) {
        // Labels every failure with the call of the case that failed.
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Name(c.call), c.name);
        const TDxccInfo i = Info(c.call);
        EXPECT_EQ(i.Entity, c.name);
        EXPECT_EQ(i.Prefix, c.prefix);
        // Call is filled only when an entity is found, and then with the call exactly as passed,
        // lower case included.
        EXPECT_EQ(i.Call, QString(c.name).isEmpty() ? QString() : QString(c.call));
    }
}

// Prefix is the matched part of the call as passed ("dl"), while MainPrefix comes from field 17 of
// the CSV line ("DL").
TEST_P(DxccLookup, FillsEveryField) {
    const TDxccInfo i = Info("dl1abc");
    EXPECT_EQ(i.Call, "dl1abc");
    EXPECT_EQ(i.Prefix, "dl");
    EXPECT_EQ(i.MainPrefix, "DL");
    EXPECT_EQ(i.Entity, "Germany");
    EXPECT_EQ(i.Continent, "EU");
    EXPECT_EQ(i.DxccNumber, 2);
    EXPECT_EQ(i.Ranking, 230);
    EXPECT_EQ(i.Zones, "CQ 14, ITU 28");
    EXPECT_DOUBLE_EQ(i.Longitude, 13.4);
    EXPECT_DOUBLE_EQ(i.Latitude, 51);
    EXPECT_EQ(i.StdZoneName1, "Mitteleuropäische Zeit");
    EXPECT_EQ(i.StdZoneName2, "MEZ");
    EXPECT_EQ(i.DaylightZoneName1, "Mitteleuropäische Sommerzeit");
    EXPECT_EQ(i.DaylightZoneName2, "MESZ");
    EXPECT_DOUBLE_EQ(i.UtcOffset, 1);
    EXPECT_DOUBLE_EQ(i.DstOffset, 1);
    EXPECT_EQ(i.DstTimeA, "01:00");
    EXPECT_EQ(i.DstTimeB, "02:00");
    EXPECT_EQ(i.DstRuleA, "Beginn: Letzter Sonntag im Maerz");
    EXPECT_EQ(i.DstRuleB, "Ende: Letzter Sonntag im Oktober");
}

// The longitude "abc" yields 0 without any exception, and every other field is still filled.
TEST_P(DxccLookup, UnconvertibleNumberGivesZeroAndTheRestFilled) {
    const TDxccInfo i = Info("LETTERS");
    EXPECT_EQ(i.Longitude, 0);
    EXPECT_EQ(i.Entity, "Buchstabenland");
    EXPECT_DOUBLE_EQ(i.Latitude, 51);
    EXPECT_EQ(i.MainPrefix, "LE");
}

// The same record is reused, so the test checks that a failed search clears every field the
// Germany lookup had set.
TEST_P(DxccLookup, FailedSearchEmptiesARecordThatHeldAnotherEntity) {
    TDxccInfo i;
    GetParam().lookupInfo("DL1ABC", i);
    ASSERT_EQ(i.Continent, "EU");
    GetParam().lookupInfo("Q1", i);
    EXPECT_TRUE(i.Call.isEmpty() && i.Prefix.isEmpty() && i.Entity.isEmpty() && i.Continent.isEmpty() &&
                i.MainPrefix.isEmpty() && i.Zones.isEmpty() && i.DstRuleA.isEmpty() && i.DstTimeB.isEmpty());
    EXPECT_TRUE(i.DxccNumber == 0 && i.Ranking == 0 && i.Longitude == 0 && i.Latitude == 0 && i.UtcOffset == 0 &&
                i.DstOffset == 0);
}

TEST_P(DxccLookup, ShortLineAndLineBeyondTheEnd) {
    // Fewer than 18 fields: the name is still field 1, the record is a range error.
    EXPECT_EQ(Name("SHORT"), "Kurzland");
    TDxccInfo i;
    i.Entity = "alt";
    // Before the range error is thrown, Call and Prefix are already set and the old Entity "alt"
    // has been cleared.
    EXPECT_THROW(GetParam().lookupInfo("SHORT1", i), platform::ERangeError);
    EXPECT_EQ(i.Call, "SHORT1");
    EXPECT_EQ(i.Prefix, "SHORT");
    EXPECT_TRUE(i.Entity.isEmpty());
    // A value beyond the end of the CSV reads an empty line.
    EXPECT_EQ(Name("FAR"), "");
    EXPECT_THROW(GetParam().lookupInfo("FAR", i), platform::ERangeError);
    EXPECT_EQ(i.Prefix, "FAR");
}

// Missing files give empty results and no exception, first without the CSV, then without both
// files.
TEST_P(DxccLookup, MissingFiles) {
    QFile::remove(app.file("DXCC.csv"));
    EXPECT_EQ(Name("DL1ABC"), "");
    const TDxccInfo noCsv = Info("DL1ABC");
    EXPECT_TRUE(noCsv.Call.isEmpty() && noCsv.Entity.isEmpty());
    QFile::remove(app.file("DXCC.ini"));
    EXPECT_EQ(Name("DL1ABC"), "");
    EXPECT_TRUE(Info("DL1ABC").Call.isEmpty());
}

TEST_P(DxccLookup, UnreadableIniNeverFails) {
    // Root is not stopped by file permissions, so the file could not be made unreadable.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // Clearing every permission bit leaves an INI that exists but cannot be read.
    QFile::setPermissions(app.file("DXCC.ini"), QFileDevice::Permissions());
    EXPECT_EQ(Name("DL1ABC"), "");
    EXPECT_TRUE(Info("DL1ABC").Call.isEmpty());
}

// "1;Testland" has no semicolon after the name and gives "", while "2;Germany;" has one and gives
// "Germany".
TEST_P(DxccLookup, SecondSemicolonMissingGivesEmptyName) {
    app.write("DXCC.csv", Crlf({kHeader, "1;Testland", "2;Germany;"}));
    EXPECT_EQ(Name("QQ0"), "");
    EXPECT_EQ(Name("DL"), "Germany");
}

// The lambdas pick the two-argument overloads of DxccLookupName and DxccLookupInfo. The last
// argument names each instance after Paths::name, for example
// Paths/DxccLookup.PrefixSearch/Cached.
INSTANTIATE_TEST_SUITE_P(Paths, DxccLookup,
                         ::testing::Values(Paths{"Cached", [](const QString& c, QString& n) { DxccLookupName(c, n); },
                                                 [](const QString& c, TDxccInfo& i) { DxccLookupInfo(c, i); }},
                                           Paths{"ReadEveryTime", dxcc::LookupNameUncached, dxcc::LookupInfoUncached}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the cache follows the files ----

// Without the folder's change notices every lookup compares the time stamps.
TEST(DxccCache, ChangedFilesTakeEffectAtTheNextLookup) {
    TempAppDir app;
    // With notices off, every lookup has to check the files itself. Watching is switched back on
    // at the end of the test.
    dxcc::SetFileWatchForTesting(false);
    app.write("DXCC.ini", Crlf({"[DXCC]", "DL=1"}));
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL")}));
    EXPECT_EQ(DxccLookupName("DL1ABC"), "Germany");

    // Same size, new content, within the same tick of the file clock.
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germanx", "DL")}));
    // Getting "Germanx" shows that the table read first was not reused, even though the file size
    // did not change.
    EXPECT_EQ(DxccLookupName("DL1ABC"), "Germanx");

    app.write("DXCC.ini", Crlf({"[DXCC]", "DM=1"}));
    // The rewritten INI maps only DM, so DL no longer finds anything.
    EXPECT_EQ(DxccLookupName("DL1ABC"), "");
    EXPECT_EQ(DxccLookupName("DM1ABC"), "Germanx");

    QFile::remove(app.file("DXCC.csv"));
    // Removing the CSV empties the result. Writing it again brings the entity back at the next
    // lookup.
    EXPECT_EQ(DxccLookupName("DM1ABC"), "");
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL")}));
    EXPECT_EQ(DxccLookupName("DM1ABC"), "Germany");

    // Replaced by a rename, as the builder writes it.
    app.write("new.ini", Crlf({"[DXCC]", "DK=1"}));
    QFile::remove(app.file("DXCC.ini"));
    QFile::rename(app.file("new.ini"), app.file("DXCC.ini"));
    // The rename brings in the new INI, which maps only DK.
    EXPECT_EQ(DxccLookupName("DK1ABC"), "Germany");

    // An old file rewritten with the same size: the time stamp moves on.
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germanz", "DL")}));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QFile f(app.file("DXCC.csv"));
    // setFileTime works only on an open file, so the file is opened first. The stamp is moved an
    // hour back, to a time before the one the cache saw.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(DxccLookupName("DK1ABC"), "Germanz");
    // Turns watching back on for the tests that follow.
    dxcc::SetFileWatchForTesting(true);
}

// With the change notices a change shows as soon as its notice has arrived.
TEST(DxccCache, ChangeNoticesReachTheCache) {
    TempAppDir app;
    dxcc::ResetCache();
    app.write("DXCC.ini", Crlf({"[DXCC]", "DL=1"}));
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL")}));
    EXPECT_EQ(DxccLookupName("DL1ABC"), "Germany");
    // Asks again every 10 ms, up to 200 times (about two seconds), and returns the last answer so
    // that a failure shows what was found.
    auto eventually = [](const char* call, const QString& want) {
        QString got = DxccLookupName(call);
        for (int i = 0; i < 200 && got != want; ++i) {
            QThread::msleep(10);
            got = DxccLookupName(call);
        }
        return got;
    };
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germanx", "DL")}));
    EXPECT_EQ(eventually("DL1ABC", "Germanx"), "Germanx");
    app.write("new.ini", Crlf({"[DXCC]", "DK=1"}));
    // std::rename is used because QFile::rename refuses to overwrite an existing file. Here the
    // new INI must replace the old one in a single step.
    ASSERT_EQ(std::rename(QFile::encodeName(app.file("new.ini")).constData(),
                          QFile::encodeName(app.file("DXCC.ini")).constData()), 0);  // over the old one
    EXPECT_EQ(eventually("DL1ABC", ""), "");
    // Once the DL answer has changed, the new INI is in the table, so DK needs no waiting.
    EXPECT_EQ(DxccLookupName("DK1ABC"), "Germanx");
    QFile::remove(app.file("DXCC.csv"));
    EXPECT_EQ(eventually("DK1ABC", ""), "");
    dxcc::ResetCache();
}

// Lookups from several threads at once read the table without waiting for each other: each
// answer is that of one thread alone, and a file replaced meanwhile gives the old answer or the
// new one, never another, and the new one once its notice has arrived.
TEST(DxccCache, LookupsFromSeveralThreadsWhileTheFileIsReplaced) {
    TempAppDir app;
    dxcc::ResetCache();
    // The key dl1 matches DL1ABC regardless of case before DL does, so the first call gives "Eins"
    // until the INI is replaced.
    app.write("DXCC.ini", Crlf({"[DXCC]", "DL=1", "DA=2", "dl1=3", "OE=2"}));
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL"), Line(2, "Austria", "OE"), Line(3, "Eins", "DL1")}));
    // The list also includes a non-ASCII call, a single character and the empty string, all of
    // which give "".
    const QStringList calls{"DL1ABC", "dl2xyz", "DA0AA", "OE3ABC/P", "W1AW", QString::fromUtf8("DÄ1AB"), "D", ""};
    QStringList before, after;
    for (const QString& c : calls) before << DxccLookupName(c);
    EXPECT_EQ(before, QStringList({"Eins", "Germany", "Austria", "Austria", "", "", "", ""}));
    // The new INI drops only dl1, so only DL1ABC changes, falling back to DL=1 ("Germany"). Every
    // other call keeps its answer from before.
    for (const QString& c : calls) after << (c == "DL1ABC" ? QString("Germany") : DxccLookupName(c));

    std::atomic<bool> replaced{false};
    std::atomic<int> wrong{0}, newSeen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            QString name;
            // Twenty million rounds is only an upper bound. Each thread stops as soon as it sees
            // the new answer for DL1ABC after the replace.
            for (int i = 0; i < 20'000'000; ++i) {
                const int k = i % int(calls.size());
                DxccLookupName(calls[k], name);
                // An answer that is neither the old one nor the new one for that call counts as
                // wrong, for example one belonging to another call of a different thread.
                if (name != before[k] && name != after[k]) ++wrong;
                if (k == 0 && replaced && name == after[0]) {
                    ++newSeen;
                    break;
                }
            }
        });
    // Gives the threads time to start looking up before the file is replaced.
    QThread::msleep(5);
    app.write("new.ini", Crlf({"[DXCC]", "DL=1", "DA=2", "OE=2"}));
    ASSERT_EQ(std::rename(QFile::encodeName(app.file("new.ini")).constData(),
                          QFile::encodeName(app.file("DXCC.ini")).constData()), 0);
    replaced = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    // All four threads must have seen the new answer, so none can have used up its rounds while
    // still holding the old table.
    EXPECT_EQ(newSeen, 4);
    dxcc::ResetCache();
}

TEST(DxccCache, FollowsTheProgramFolder) {
    dxcc::ResetCache();
    {
        TempAppDir a;
        a.write("DXCC.ini", Crlf({"[DXCC]", "DL=1"}));
        a.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL")}));
        // Folder a is removed when this block ends.
        EXPECT_EQ(DxccLookupName("DL1ABC"), "Germany");
    }
    TempAppDir b;
    b.write("DXCC.ini", Crlf({"[DXCC]", "DL=1"}));
    b.write("DXCC.csv", Crlf({kHeader, Line(1, "Deutschland", "DL")}));
    // Getting "Deutschland" shows that the cache read the files from folder b instead of answering
    // from a's table.
    EXPECT_EQ(DxccLookupName("DL1ABC"), "Deutschland");
    dxcc::ResetCache();
}

TEST(DxccCache, ReadsTheIniAsTheIniReaderDoes) {
    // Duplicate keys (the last wins), sections in other case, blanks around keys, comments.
    TempAppDir app;
    dxcc::ResetCache();
    // DL=1 before any section and DM in [Other] are not read, and DN is a comment. In the [dxcc]
    // section, " DL =1" is followed by dl=2, and the later one wins. DO, DP and DQ have blanks or
    // a hex prefix; the test only requires that cached and uncached answers agree for them.
    app.write("DXCC.ini", Crlf({"DL=1", "[Other]", "DM=1", "[dxcc]", "; DN=1", "  DL  =1", "dl=2", "[DXCC]",
                                "DO= 2", "DP=0x2", "DQ=2 "}));
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Eins", "A1"), Line(2, "Zwei", "A2")}));
    for (const char* call : {"DL1", "DM1", "DN1", "DO1", "DP1", "DQ1"}) {
        SCOPED_TRACE(call);
        QString uncached;
        dxcc::LookupNameUncached(call, uncached);
        EXPECT_EQ(DxccLookupName(call), uncached);
    }
    EXPECT_EQ(DxccLookupName("DL1"), "Zwei");
    EXPECT_EQ(DxccLookupName("DM1"), "");
    dxcc::ResetCache();
}

// ---- the builder ----

TEST(CreateDxccIni, WritesEveryPrefixWithTheLineNumber) {
    TempAppDir app;
    app.write("DXCC.ini", Crlf({"[DXCC]", "OLD=9"}));
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL", "13,4", {"DA", ""}), "2;zu kurz;EU",
                                Line(3, "Elsewhere", "XX", "0", {"dl"})}));
    // Before the build the old INI has no DA.
    EXPECT_EQ(DxccLookupName("DA1ABC"), "");
    CreateDxccIni();
    EXPECT_EQ(DxccLookupName("DA1ABC"), "Germany");  // at once, in this process
    const platform::TMemIniFile ini(app.file("DXCC.ini"));
    EXPECT_EQ(ini.ReadSection("DXCC"), (QStringList{"DL", "DA", "XX"}));  // empty field 19 adds nothing
    EXPECT_EQ(ini.ReadString("DXCC", "DA", ""), "1");
    EXPECT_EQ(ini.ReadString("DXCC", "DL", ""), "3");  // a later line wins, keys without case
    // The INI is rebuilt from the CSV alone, so the old key OLD is gone.
    EXPECT_FALSE(ini.ValueExists("DXCC", "OLD"));
    EXPECT_TRUE(app.read("DXCC.ini").startsWith("[DXCC]\r\nDL=3\r\n"));
}

TEST(CreateDxccIni, FieldZeroIsWrittenAsItStands) {
    TempAppDir app;
    // Field 0 "1" is replaced by " 7", so the value written is that text, blank included.
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DL").replace(0, 1, " 7")}));
    CreateDxccIni();
    EXPECT_EQ(platform::TMemIniFile(app.file("DXCC.ini")).ReadString("DXCC", "DL", ""), " 7");
}

TEST(CreateDxccIni, WithoutCsvNothingChanges) {
    TempAppDir app;
    app.write("DXCC.ini", "[DXCC]\r\nDL=1\r\n");
    CreateDxccIni();
    // Without a CSV, the INI stays the same byte for byte.
    EXPECT_EQ(app.read("DXCC.ini"), "[DXCC]\r\nDL=1\r\n");
}

TEST(CreateDxccIni, AFailedWriteKeepsTheOldFile) {
    TempAppDir app;
    app.write("DXCC.ini", "[DXCC]\r\nDL=1\r\n");
    app.write("DXCC.csv", Crlf({kHeader, Line(1, "Germany", "DM")}));
    // The copy beside cannot be written whole (a full disk).
    EXPECT_EQ(testutil::RunWithFileSizeLimit(8, [] { CreateDxccIni(); }), testutil::LimitedOutcome::IoError);
    EXPECT_EQ(app.read("DXCC.ini"), "[DXCC]\r\nDL=1\r\n");
    // Hidden files are listed too, so a leftover partial copy of any name would make this fail.
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"DXCC.csv", "DXCC.ini"}));
}

}  // namespace
