#include "app/logic/contest.h"
#include "contest_reference.h"

#include "platform/sysutils.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

TDS Qso(const QString& call, const QString& band = "20m", const QString& mode = "CW",
        const QString& locator = "", const QString& dok = "") {
    TDS ds;
    ds[dsDate] = "05.03.2024";
    ds[dsUtc] = "13:05:00";
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsCall] = call;
    ds[dsRstTx] = "599";
    ds[dsRstRx] = "599";
    ds[dsDok] = dok;
    ds[dsLocator] = locator;
    ds[dsTxPwr] = "100W";
    ds[dsComments] = "Zeile 1\r\nZeile 2";
    return ds;
}

// A log in a temporary folder, numbered as the entry mask numbers it.
struct LogFixture {
    testutil::TempAppDir dir;
    TLogFile log{dir.file("contest.log")};
    explicit LogFixture(std::vector<TDS> qsos) {
        QByteArray file = QByteArray(kLogHeader) + "\r\n";
        int nr = 0;
        for (TDS& ds : qsos) {
            ds[dsNr] = QString::number(++nr);
            file += TLogFile::BuildLine(ds) + "\r\n";
        }
        dir.write("contest.log", file);
    }
};

TContestLookups Lookups() {
    TContestLookups l;
    l.Dxcc = [](const QString& call, QString& prefix, QString& continent) {
        if (call.startsWith("DL")) { prefix = "DL"; continent = "EU"; }
        else if (call.startsWith("W")) { prefix = "K"; continent = "NA"; }
    };
    l.Distance = [](const QString&, const QString& other) { return other == "XX99XX" ? QString() : QString("1234 km"); };
    return l;
}

struct Result {
    std::vector<ErgRow> table;  // the rows of the result table
    int qsos = 0;
    int points = 0, multis = 0;
};

Result Evaluate(LogFixture& f, const std::vector<TRuleRow>& rules, const QString& own = "JO31AB") {
    Result r;
    TErgTable table;
    r.qsos = EvaluateContest(f.log, rules, own, Lookups(), table);
    r.points = SumErgColumn(table, r.qsos, ecPkt);
    r.multis = SumErgColumn(table, r.qsos, ecMlt);
    r.table = table.Rows();
    return r;
}

TEST(Contest, PointsTimesDistinctCalls) {
    LogFixture f({Qso("DL1ABC"), Qso("W1AW"), Qso("DL1ABC", "40m"), Qso("OE1XYZ")});
    const Result r = Evaluate(f, {{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""}});
    EXPECT_EQ(r.qsos, 4);
    EXPECT_EQ(r.points, 4);
    EXPECT_EQ(r.multis, 3);
    EXPECT_EQ(MultiplyTotals(r.points, r.multis), 12);
    EXPECT_EQ(r.table[2][ecMlt], "0");  // the repeated call
    EXPECT_EQ(r.table[1][ecPrefix], "K");
    EXPECT_EQ(r.table[1][ecContinent], "NA");
    EXPECT_EQ(r.table[3][ecPrefix], "");
}

TEST(Contest, ArtIsPktOrMltInAnyCaseElseNothingButStillEvaluated) {
    LogFixture f({Qso("DL1ABC"), Qso("W1AW")});
    EXPECT_EQ(Evaluate(f, {{"", "1", "pkt", ""}}).points, 2);
    const Result none = Evaluate(f, {{"", "1", "PUNKTE", ""}});
    EXPECT_EQ(none.points + none.multis, 0);
    // Its keys and conditions still run (and so may fail); its value is never evaluated.
    EXPECT_THROW(Evaluate(f, {{"", "1", "PUNKTE", "xyz eq 1"}}), EContestError);
    EXPECT_THROW(Evaluate(f, {{"xyz", "1", "PUNKTE", ""}}), EContestError);
    EXPECT_NO_THROW(Evaluate(f, {{"", "xyz", "PUNKTE", ""}}));
}

TEST(Contest, ConditionsLaterRulesAndDistances) {
    LogFixture f({Qso("DL1ABC", "20m", "CW", "JO31AB"), Qso("W1AW", "20m", "SSB", "AB1"),
                  Qso("DL2XYZ", "80m", "CW", "JN58TD"), Qso("DL3XYZ", "20m", "CW", "XX99XX")});
    const std::vector<TRuleRow> rules = {{"", "2", "PKT", "fBand eq \"20m\";fMode eq \"CW\""},
                                         {"", "PKT*2", "PKT", "fBand eq \"20m\""}};
    const Result r = Evaluate(f, rules);
    EXPECT_EQ(r.table[0][ecPkt], "6");  // both rules: 2, then 2 + 2*2
    EXPECT_EQ(r.table[1][ecPkt], "0");  // SSB: the second rule doubles 0
    EXPECT_EQ(r.table[2][ecPkt], "0");
    EXPECT_EQ(r.table[0][ecDistance], "1234");
    EXPECT_EQ(r.table[0][ecGrdDistance], "1");
    EXPECT_EQ(r.table[2][ecGrdDistance], "4");  // JO31 to JN58: three rows of squares away
    EXPECT_EQ(r.table[1][ecDistance], "0");     // AB1: not 6 characters
    EXPECT_EQ(r.table[1][ecGrdDistance], "0");
    EXPECT_EQ(r.table[3][ecDistance], "");      // invalid: the lookup's message, no distance
    EXPECT_EQ(r.table[0][ecComments], "Zeile 1\r\nZeile 2");
    EXPECT_EQ(r.table[0][ecNumber], "1");
}

TEST(Contest, GrdDistanceCountsRingsOfSquares) {
    EXPECT_EQ(GrdDistance("JO31AB", "JO31XX"), 1);
    EXPECT_EQ(GrdDistance("JO31AB", "JO42AA"), 2);
    EXPECT_EQ(GrdDistance("JO31AB", "JO20AA"), 2);
    EXPECT_EQ(GrdDistance("JO31AB", "IO91AA"), 5);
    EXPECT_EQ(GrdDistance("JO31", "jo31aa"), 321);  // letters as they are: "j" is 32 columns on
    EXPECT_THROW(GrdDistance("JO3XAB", "JO31AB"), EConvertError);
    EXPECT_THROW(GrdDistance("JO", "JO31AB"), EConvertError);
}

TEST(Contest, AnErrorEndsTheEvaluationKeepingTheRowsSoFar) {
    LogFixture f({Qso("DL1ABC"), Qso("W1AW"), Qso("DL2ABC")});
    TErgTable table;
    try {
        EvaluateContest(f.log, {{"", "fCall", "PKT", "fCall neq \"DL1ABC\""}}, "JO31AB", Lookups(), table);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains("W1AW"));
    }
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(1, ecCall), "W1AW");
    // The log is closed again: it can be made anew.
    QFile::remove(f.log.FileName());
    f.log.CreateNew();
    EXPECT_EQ(EvaluateContest(f.log, {}, "JO31AB", Lookups(), table), 0);
    EXPECT_EQ(table.RowCount(), 1);  // the one empty row
    EXPECT_EQ(SumErgColumn(table, 0, ecPkt), 0);
}

// The rows filled on all cores give the sequential evaluation's table, messages and errors, in
// the same order, across several slices of QSOs.
TEST(Contest, RowsFilledOnAllCoresGiveTheSameTableMessagesAndErrors) {
    const std::thread::id kMainThread = std::this_thread::get_id();
    std::vector<TDS> qsos;
    const char* calls[] = {"DL1ABC", "W1AW", "DL2XYZ", "G4ABC", "W2XX"};
    const char* locators[] = {"JO31AB", "", "XX99XX", "JN58TD", "FN31PR", "JO40"};
    for (int i = 0; i < 20000; ++i)
        qsos.push_back(Qso(calls[i % 5] + QString::number(i % 7), i % 3 ? "20m" : "40m", "CW", locators[i % 6]));
    const std::vector<TRuleRow> rules = {{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""},
                                         {"fPrefix;fBand", "1", "MLT", "fDistance neq \"\""}};
    auto run = [&](bool parallel, LogFixture& f, std::vector<QString>& messages, QString& error) {
        TContestLookups l = Lookups();
        l.Distance = [&messages](const QString&, const QString& other) {
            if (other == "XX99XX") messages.push_back(other + QString::number(messages.size()));
            return other == "XX99XX" ? QString() : QString("1234 km");
        };
        if (parallel) {
            l.Distance = [&messages, kMainThread](const QString&, const QString& other) {
                if (other == "XX99XX") {
                    EXPECT_EQ(std::this_thread::get_id(), kMainThread) << "a message on a worker";
                    messages.push_back(other + QString::number(messages.size()));
                }
                return other == "XX99XX" ? QString() : QString("1234 km");
            };
            l.DistanceQuiet = [](const QString&, const QString& other) { return other != "XX99XX"; };
        }
        TErgTable table;
        int rows = 0;
        try {
            EvaluateContest(f.log, rules, "JO31AB", l, table, &rows);
        } catch (const EConvertError& e) {
            error = e.Message() + " " + QString::number(rows);
        }
        return table.Rows();
    };
    for (const bool bad : {false, true}) {
        std::vector<TDS> log = qsos;
        if (bad) log[17000][dsLocator] = "JOA1AB";  // no ring distance: the evaluation ends there
        LogFixture a(log), b(log);
        std::vector<QString> seqMessages, parMessages;
        QString seqError, parError;
        const std::vector<ErgRow> seq = run(false, a, seqMessages, seqError);
        const std::vector<ErgRow> par = run(true, b, parMessages, parError);
        EXPECT_EQ(par.size(), bad ? 17001u : 20000u);
        EXPECT_TRUE(par == seq);
        EXPECT_EQ(parMessages, seqMessages);
        EXPECT_EQ(parError, seqError);
        EXPECT_EQ(seqError.isEmpty(), !bad);
    }
}

// A row made from a line's bytes is the row of the line's record, cell for cell and byte for
// byte in the table: plain, Latin-1 and Windows-1252 texts, line breaks in the comment, short
// lines, empty fields, a distance with a message and a locator without a ring distance.
TEST(Contest, RowFromTheLineIsTheRowOfItsRecord) {
    const QByteArray lines[] = {
        "1;05.03.2024;13:05:00;20m;CW;DL1ABC;599;599;B01;Hans;Berlin;JO62QM;100W;Zeile 1#13#10Zeile 2;N;N",
        "2;;;40m;SSB;W1AW",
        "3;x;y;20m;CW;DL2\xfc;5;5;\x80;J\xfcrgen \x93M\x94;K\xf6ln;JO30;;#13#10#13#10;;",
        "4;a;b;c;d;DL1\x81\x8d\x9d;e;f;g;h;i;JO31AB;j;\x9f#13#10\xe4#13#1;k;l",
        ";;;;;;;;;;;;;;;",
        "",
        "5;;;;;W2XX;;;;;;XX99XX;;;;",
        "6;;;;;W2XX;;;;;;JOA1AB;;;;",
    };
    TContestLookups l = Lookups();
    l.DistanceQuiet = [](const QString&, const QString& other) { return other != "XX99XX"; };
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.constData());
        TDS ds;
        ASSERT_TRUE(TLogFile::SplitLine(line.constData(), line.size(), ds));
        ErgRow expected;
        QString expectedError;
        std::string want;
        try {
            FillErgRow(expected, ds, "JO31AB", l);
            bool numbers;
            qint32 pkt, mlt;
            TErgTable::EncodeRow(expected, want, numbers, pkt, mlt);
        } catch (const EConvertError& e) {
            expectedError = e.Message();
        }
        for (const quint32 columns : {0u, (1u << ecPkt) - 1}) {
            ErgRow row;
            std::string got = "before";
            QString error;
            bool quiet = false;
            try {
                quiet = FillErgRowFromLine(std::string_view(line.constData(), size_t(line.size())), columns, "JO31AB", l, row, got);
            } catch (const EConvertError& e) {
                error = e.Message();
            }
            EXPECT_EQ(error, expectedError);
            EXPECT_EQ(quiet, expectedError.isEmpty() && ds[dsLocator] != "XX99XX");
            if (!quiet) {
                EXPECT_EQ(got, "before");
                continue;
            }
            EXPECT_EQ(got, "before" + want);
            for (int c = 0; c < ecPkt; ++c) {
                if ((columns & (1u << c)) || c >= ecDistance || c == ecCall || c == ecLocator) {
                    EXPECT_EQ(row[size_t(c)], expected[size_t(c)]) << c;
                }
            }
        }
    }
}

// A line of more than 16 fields ends the evaluation with the reader's message, the rows before
// it in the table, whether the rows are filled on all cores, one by one or the rules run in turn.
TEST(Contest, LineWithTooManyFieldsEndsTheEvaluation) {
    LogFixture f({Qso("DL1ABC"), Qso("W1AW")});
    QFile file(f.log.FileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("3;;;;;G4ABC;;;;;;;;;;;\r\n4;;;;;G4XYZ\r\n");
    file.close();
    const QString message = TLogFile::TooManyFieldsText(f.log.FileName(), 4);
    TContestLookups parallel = Lookups();
    parallel.DistanceQuiet = [](const QString&, const QString&) { return true; };
    const std::vector<TRuleRow> passes = {{"fCall", "1", "PKT", ""}};
    const std::vector<TRuleRow> inTurn = {{"PKT", "1", "PKT", ""}};
    for (const auto& [lookups, rules] : {std::pair{parallel, passes}, std::pair{Lookups(), passes}, std::pair{parallel, inTurn}}) {
        TErgTable table;
        int rows = -1;
        try {
            EvaluateContest(f.log, rules, "JO31AB", lookups, table, &rows);
            ADD_FAILURE() << "no error";
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(rows, 2);
        ASSERT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.Cell(1, ecCall), "W1AW");
        EXPECT_EQ(table.Cell(1, ecPkt), "1");
    }
}

TEST(Contest, TotalsOverflowIsAnError) {
    LogFixture f({Qso("DL1ABC"), Qso("W1AW")});
    EXPECT_THROW(Evaluate(f, {{"", "2147483647", "PKT", ""}}), EIntOverflow);
    const Result r = Evaluate(f, {{"", "65536", "PKT", ""}, {"", "32768", "MLT", ""}});
    EXPECT_THROW(MultiplyTotals(r.points, r.multis), EIntOverflow);
}

// ---- the "NEU" test against comparing with every earlier row ----

bool IsNewQuadratic(const QString& keys, const std::vector<ErgRow>& table, int n) {
    if (keys.isEmpty() || n == 0) return true;
    const QStringList ks = keys.split(';');
    for (int m = 0; m < n; ++m) {
        bool repeats = true;
        for (const QString& k : ks) {
            const QString vn = contestref::MakeValue(k, table[size_t(n)]);
            if (!vn.isEmpty() && contestref::MakeValue(k, table[size_t(m)]) != vn) repeats = false;
        }
        if (repeats) return false;
    }
    return true;
}

std::vector<ErgRow> EvaluateQuadratic(const std::vector<TDS>& qsos, const std::vector<TRuleRow>& rules) {
    std::vector<ErgRow> table(1);
    for (size_t n = 0; n < qsos.size(); ++n) {
        if (n >= table.size()) table.emplace_back();
        FillErgRow(table[n], qsos[n], "JO31AB", Lookups());
        for (const TRuleRow& r : rules) {
            if (!IsNewQuadratic(r[rcNeu], table, int(n))) continue;
            if (!CheckConditions(r[rcBedingungen], table[n])) continue;
            const QString art = UpperAscii(r[rcArt]);
            const int col = art == "PKT" ? ecPkt : art == "MLT" ? ecMlt : -1;
            if (col < 0) continue;
            table[n][size_t(col)] = QString::number(contestref::ToInt(table[n][size_t(col)]) +
                                                    contestref::ToInt(contestref::MakeValue(r[rcWert], table[n])));
        }
    }
    return table;
}

TEST(Contest, NewQsoIndexGivesTheAnswersOfComparingWithEveryEarlierRow) {
    std::mt19937 rng(42);
    const char* calls[] = {"DL1ABC", "W1AW", "DL2XYZ", "OE1A", "G4ABC"};
    const char* bands[] = {"20m", "40m", "80m", ""};
    const char* doks[] = {"", "", "B01", "C22"};
    const std::vector<TRuleRow> rules = {
        {"", "1", "PKT", ""},
        {"fCall", "1", "MLT", ""},
        {"fPrefix;fBand", "1", "MLT", ""},
        {"fDok", "1", "MLT", ""},                 // an empty DOK matches any earlier row
        {"fDok;fBand;fMode", "2", "PKT", "fMode neq \"SSB\""},
        {"PKT;copy(fCall,1,2)", "1", "MLT", ""},  // keys that see this row's points so far
        {"fBand;fDok", "1", "PKT", ""},
        // The same keys again, alone and in other sets, and a key twice in one set.
        {"fCall", "2", "PKT", "fBand eq \"20m\""},
        {"fDok;fBand;fMode", "1", "MLT", ""},
        {"fBand;fCall", "1", "MLT", ""},
        {"fCall;fCall", "1", "PKT", ""},
        {"MLT", "1", "PKT", ""},
    };
    for (int round = 0; round < 30; ++round) {
        std::vector<TDS> qsos;
        const int count = 1 + int(rng() % 60);
        for (int i = 0; i < count; ++i) {
            TDS ds = Qso(calls[rng() % 5], bands[rng() % 4], rng() % 2 ? "CW" : "SSB", "", doks[rng() % 4]);
            ds[dsNr] = QString::number(i + 1);
            qsos.push_back(ds);
        }
        LogFixture f(qsos);
        TErgTable table;
        EvaluateContest(f.log, rules, "JO31AB", Lookups(), table);
        ASSERT_EQ(table.Rows(), EvaluateQuadratic(qsos, rules)) << "round " << round;
    }
}

// Keys that read no PKT or MLT and cannot fail let the rows be found new on their own, each set
// of keys apart and each row's rules on all cores: the answers stay those of comparing with
// every earlier row, empty keys, keys twice in a set and many keys in a set included.
TEST(Contest, NewRowsFoundApartGiveTheAnswersOfComparingWithEveryEarlierRow) {
    std::mt19937 rng(7);
    const char* calls[] = {"DL1ABC", "W1AW", "DL2XYZ", "OE1A", "G4ABC", "W2XX"};
    const char* bands[] = {"20m", "40m", "80m", ""};
    const char* doks[] = {"", "", "B01", "C22"};
    const char* locators[] = {"", "JO31AB", "JN58TD", "JO40"};
    const std::vector<TRuleRow> rules = {
        {"", "1", "PKT", ""},
        {"fCall", "1", "MLT", ""},
        {"fPrefix;fBand", "1", "MLT", "fMode eq \"CW\""},
        {"fDok", "3", "PKT", "fDok neq \"\""},
        {"fDok;fBand;fMode", "2", "PKT", "fMode neq \"SSB\";PKT eq \"1\""},
        {"copy(fCall,1,2);fLocator", "1", "MLT", ""},
        {"fCall;fCall", "1", "PKT", ""},
        {"fContinent;fDok;fBand;fMode;copy(fCall,2,1);length(fName);fGrdDistance;pos(\"L\",fCall)", "1", "MLT", ""},
        {"fBand", "-1", "xyz", "fBand eq \"20m\""},
    };
    for (int round = 0; round < 30; ++round) {
        std::vector<TDS> qsos;
        const int count = 1 + int(rng() % 80);
        for (int i = 0; i < count; ++i) {
            TDS ds = Qso(calls[rng() % 6], bands[rng() % 4], rng() % 2 ? "CW" : "SSB", locators[rng() % 4], doks[rng() % 4]);
            ds[dsName] = rng() % 2 ? "Hans" : "";
            ds[dsNr] = QString::number(i + 1);
            qsos.push_back(ds);
        }
        LogFixture f(qsos);
        for (const bool cores : {false, true}) {
            TContestLookups l = Lookups();
            if (cores) l.DistanceQuiet = [](const QString&, const QString&) { return true; };
            TErgTable table;
            EvaluateContest(f.log, rules, "JO31AB", l, table);
            ASSERT_EQ(table.Rows(), EvaluateQuadratic(qsos, rules)) << "round " << round << (cores ? ", on all cores" : "");
        }
    }
}

// Rules that may fail end the evaluation at the same row, with the same rows, totals, messages
// and error, as the evaluation in turn, which a rule whose key reads MLT (adding nothing)
// forces. A distance message after the failing row is never shown.
TEST(Contest, RulesThatMayFailEndAsTheEvaluationInTurn) {
    std::vector<TDS> qsos;
    const char* calls[] = {"DL1ABC", "W1AW", "DL2XYZ", "G4ABC"};
    for (int i = 0; i < 3000; ++i) qsos.push_back(Qso(calls[i % 4] + QString::number(i % 13), i % 3 ? "20m" : "40m", "CW", i % 7 ? "JO31AB" : ""));
    struct Case { const char* what; int row; const char* field; const char* value; bool messages; std::vector<TRuleRow> rules; };
    const std::vector<Case> cases = {
        {"a value that is no number", 2101, "rst", "$10", false,
         {{"", "1", "PKT", ""}, {"fBand", "2", "MLT", ""}, {"", "fRstTx", "PKT", "fBand eq \"20m\""}}},
        {"a condition that fails", 1500, "rst", "x", true, {{"", "2", "PKT", ""}, {"", "1", "MLT", "copy(fCall,fRstRx,2) eq \"DL\""}}},
        {"a ring distance that fails", 2500, "locator", "JOA1AB", false, {{"fCall", "fGrdDistance", "PKT", ""}, {"", "1", "MLT", ""}}},
        {"a message, then a failing value", 2600, "rst", "y", true, {{"", "fRstTx", "PKT", "fDistance neq \"\""}}},
        {"no failure, messages", -1, "", "", true, {{"", "fRstTx", "PKT", ""}, {"fPrefix", "1", "MLT", "fMode eq \"CW\""}}},
        {"no failure", -1, "", "", false, {{"", "fRstTx", "PKT", ""}, {"fPrefix", "1", "MLT", "fMode eq \"CW\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TDS> log = qsos;
        if (c.row >= 0) {
            if (QString(c.field) == "locator") log[size_t(c.row)][dsLocator] = c.value;
            else log[size_t(c.row)][dsRstTx] = log[size_t(c.row)][dsRstRx] = c.value;
        }
        if (c.messages) log[1800][dsLocator] = log[2700][dsLocator] = "XX99XX";  // a message each, on its turn
        LogFixture f(log);
        auto run = [&](bool inTurn, std::vector<QString>& messages, QString& error, int& rows) {
            TContestLookups l = Lookups();
            l.Distance = [&messages](const QString&, const QString& other) {
                if (other == "XX99XX") messages.push_back(other + QString::number(messages.size()));
                return other == "XX99XX" ? QString() : QString("1234 km");
            };
            l.DistanceQuiet = [](const QString&, const QString& other) { return other != "XX99XX"; };
            std::vector<TRuleRow> rules = c.rules;
            if (inTurn) rules.push_back({"MLT", "1", "keine", ""});
            TErgTable table;
            try {
                EvaluateContest(f.log, rules, "JO31AB", l, table, &rows);
            } catch (const platform::Exception& e) {
                error = e.Message();
            }
            return table.Rows();
        };
        std::vector<QString> passMessages, turnMessages;
        QString passError, turnError;
        int passRows = -1, turnRows = -2;
        const std::vector<ErgRow> pass = run(false, passMessages, passError, passRows);
        const std::vector<ErgRow> turn = run(true, turnMessages, turnError, turnRows);
        EXPECT_TRUE(pass == turn);
        EXPECT_EQ(passMessages, turnMessages);
        EXPECT_EQ(passError, turnError);
        EXPECT_EQ(passRows, turnRows);
        EXPECT_EQ(passError.isEmpty(), c.row < 0) << qPrintable(passError);
        EXPECT_EQ(pass.size(), c.row < 0 ? log.size() : size_t(c.row) + 1);
    }
}

// PKT and MLT kept as numbers come back as the texts they were; other texts stay texts.
TEST(ContestTable, TotalsAsNumbersOrTexts) {
    TErgTable t;
    ErgRow a;
    a[ecCall] = "DL1ABC";
    for (const char* pkt : {"0", "-7", "2147483647", "-2147483648", "007", "-0", "+1", "", "x", "2147483648", " 1"}) {
        a[ecPkt] = pkt;
        a[ecMlt] = "3";
        t.SetRow(0, a);
        EXPECT_EQ(t.Row(0), a) << pkt;
        EXPECT_EQ(t.Cell(0, ecPkt), pkt);
        EXPECT_EQ(t.Cell(0, ecMlt), "3");
        int v = 0;
        const bool number = QString::number(QString(pkt).toInt()) == pkt;
        EXPECT_EQ(t.Total(0, ecPkt, v), number) << pkt;
        EXPECT_EQ(t.SetTotals(0, 5, 6), number) << pkt;
        if (number) {
            EXPECT_EQ(t.Cell(0, ecMlt), "6");
        }
    }
    EXPECT_EQ(SumErgColumn(t, 1, ecMlt), 3);
}

// A rule's value, the points and multipliers so far read decimal text only.
TEST(Contest, RuleValuesAreDecimalText) {
    TDS hex = Qso("DL1ABC");
    hex[dsRstTx] = "$10";
    LogFixture f({hex});
    EXPECT_THROW(Evaluate(f, {{"", "fRstTx", "PKT", ""}}), EConvertError);
    EXPECT_THROW(Evaluate(f, {{"", "\"0x10\"", "MLT", ""}}), EConvertError);
    EXPECT_EQ(Evaluate(f, {{"", "fRstRx", "PKT", ""}}).points, 599);
}

// The result table keeps each cell as it was stored, whatever its characters and length.
TEST(ContestTable, CellsComeBackAsTheyWereStored) {
    TErgTable t;
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Row(0), ErgRow{});
    ErgRow a;
    a[ecNumber] = "1";
    a[ecCall] = "DL1ABC";
    a[ecName] = "J\u00fcrgen";
    a[ecQth] = "\u20acuro \U0001F600";                          // beyond Latin-1
    a[ecDok] = QString(QChar(0xd800)) + "x";                    // a lone surrogate
    a[ecComments] = "Zeile 1\r\nZeile 2" + QString(300, 'x');  // a length of two bytes
    a[ecMlt] = "-3";
    ErgRow b = a;
    b[ecCall] = QString(70000, QChar(0x0444));                  // three bytes of length
    t.SetRow(0, a);
    t.SetRow(1, b);
    t.SetRow(5, a);  // beyond the end: nothing
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Row(0), a);
    EXPECT_EQ(t.Row(1), b);
    EXPECT_EQ(t.Cell(0, ecQth), a[ecQth]);
    EXPECT_EQ(t.Cell(1, ecComments), a[ecComments]);
    EXPECT_EQ(t.Cell(0, kErgColumns), QString());
    // An edit that makes the row longer and one that makes it shorter; the others stay.
    t.SetCell(0, ecName, QString(1000, QChar(0xe4)));
    a[ecName] = QString(1000, QChar(0xe4));
    EXPECT_EQ(t.Row(0), a);
    t.SetCell(0, ecQth, "x");
    a[ecQth] = "x";
    EXPECT_EQ(t.Row(0), a);
    EXPECT_EQ(t.Row(1), b);
    t.Truncate(1);
    EXPECT_EQ(t.Rows(), std::vector<ErgRow>{a});
    t.Clear();
    EXPECT_EQ(t.Rows(), std::vector<ErgRow>(1));
}

// The result table of an evaluation holds less than three times the log it shows.
TEST(ContestTable, HoldsLessThanThreeTimesTheLog) {
    std::vector<TDS> qsos;
    const char* calls[] = {"DL1ABC", "W1AW", "OE1XYZ", "G4ABC"};
    for (int i = 0; i < 20000; ++i) qsos.push_back(Qso(calls[i % 4] + QString::number(i), "20m", "CW", "JO31AB"));
    LogFixture f(qsos);
    TErgTable table;
    EXPECT_EQ(EvaluateContest(f.log, {{"", "1", "PKT", ""}, {"fCall", "1", "MLT", ""}}, "JO31AB", Lookups(), table), 20000);
    EXPECT_EQ(table.Cell(19999, ecCall), "G4ABC19999");
    EXPECT_EQ(table.Cell(19999, ecComments), "Zeile 1\r\nZeile 2");
    EXPECT_LE(table.MemoryBytes(), 3 * QFileInfo(f.dir.file("contest.log")).size());
}

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_ADDRESS_SANITIZER 1
#endif
#endif

// Running out of memory ends the evaluation with its message, never the program: a child
// process evaluates, within a small address space, a log whose long comments are its keys.
TEST(Contest, RunningOutOfMemoryEndsTheEvaluationWithAMessage) {
#ifdef KIVO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#else
    std::unique_ptr<LogFixture> f;
    {
        std::vector<TDS> qsos;
        for (int i = 0; i < 700; ++i) {  // comments just within the longest line of a log
            TDS ds = Qso("DL1ABC");
            ds[dsComments] = QString(60000, QChar('a' + i % 26)) + QString::number(i);
            qsos.push_back(ds);
        }
        f = std::make_unique<LogFixture>(std::move(qsos));
    }
    for (const char* neu : {"fComments", ""}) {
        SCOPED_TRACE(neu);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            long vmKb = 0;
            QFile status("/proc/self/status");
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmSize:")) vmKb = line.mid(7).trimmed().split(' ')[0].toLong();
            const rlim_t limit = rlim_t(vmKb + 6 * 1024) * 1024;
            const rlimit lim{limit, limit};
            int code = 5;
            if (vmKb > 0 && setrlimit(RLIMIT_AS, &lim) == 0) {
                try {
                    TErgTable table;
                    EvaluateContest(f->log, {{neu, "1", "MLT", ""}}, "JO31AB", Lookups(), table);
                    code = 2;  // it all fitted
                } catch (const EOutOfMemory& e) {
                    code = e.Message().startsWith("Zu wenig Arbeitsspeicher: die Contest-Auswertung wurde beim QSO ") ? 0 : 3;
                } catch (...) {
                    code = 4;
                }
            }
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
#endif
}

TEST(Contest, EmptyKeyPieceIsAnErrorOnlyFromTheSecondQso) {
    LogFixture one({Qso("DL1ABC")});
    EXPECT_EQ(Evaluate(one, {{"fCall;", "1", "MLT", ""}}).multis, 1);
    LogFixture two({Qso("DL1ABC"), Qso("W1AW")});
    EXPECT_THROW(Evaluate(two, {{"fCall;", "1", "MLT", ""}}), EContestError);
}

// ---- rule files ----

TEST(ContestRuleFile, SaveAndLoadGiveTheSameTableEmptyRowsIncluded) {
    const std::vector<TRuleRow> rows = {{"fCall", "1", "MLT", ""}, {"", "", "", ""},
                                        {"", "length(fName)", "PKT", "fBand eq \"20m\";fMode eq \"CW\""},
                                        {"", "\"\u00e4\"", "", ""}};
    const QByteArray file = BuildRuleFile(rows);
    EXPECT_TRUE(file.startsWith("fCall|1|MLT|\r\n|||\r\n"));
    EXPECT_TRUE(file.contains("\"\xe4\""));  // Windows-1252
    const RuleFileContent back = ReadRuleFile(file);
    EXPECT_FALSE(back.tooManyColumns);
    EXPECT_EQ(back.rows, rows);
}

TEST(ContestRuleFile, ShortLinesTooManyColumnsAndLineEnds) {
    RuleFileContent c = ReadRuleFile("a|b\r\nx");
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0], (TRuleRow{"a", "b", "", ""}));
    EXPECT_EQ(c.rows[1], (TRuleRow{"x", "", "", ""}));

    c = ReadRuleFile("1|2|PKT|\na|b|c|d|e\r\nnot read\r\n");
    EXPECT_TRUE(c.tooManyColumns);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[1], (TRuleRow{"a", "b", "c", ""}));
    EXPECT_EQ(QString::fromLatin1(kTooManyColumnsMessage),
              "Beim Laden der Regeln trat ein Fehler auf: Die Eingabedatei hat zu viele Spalten (mehr als vier). Der Vorgang wird abgebrochen!");

    EXPECT_EQ(ReadRuleFile("").rows, std::vector<TRuleRow>(1));
    // Every byte but the line end, the separator and Ctrl+Z comes back as it was.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '|' && b != 0x1a) all += char(b);
    const RuleFileContent bytes = ReadRuleFile(all + "|x\r\n");
    EXPECT_EQ(BuildRuleFile(bytes.rows), all + "|x||\r\n");
    EXPECT_EQ(ReadRuleFile("a|b|c|d\r\n\x1a" "e|f").rows.size(), 1u);
}

// The sections beside the rules (the Cabrillo header) follow them; a file of rules only, as the
// original writes it, reads and writes as before.
TEST(ContestRuleFile, SectionsBesideTheRules) {
    const QByteArray rules = "|1|PKT|\r\nfCall|1|MLT|\r\n";
    const QByteArray section = "[Cabrillo]\r\nCONTEST: WAG\r\nSOAPBOX: a|b|c|d|e\r\n";
    RuleFileContent c = ReadRuleFile(rules + section);
    EXPECT_FALSE(c.tooManyColumns);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[1], (TRuleRow{"fCall", "1", "MLT", ""}));
    EXPECT_EQ(c.sections, section);
    EXPECT_EQ(BuildRuleFile(c.rows, c.sections), rules + section);

    c = ReadRuleFile(rules);
    EXPECT_TRUE(c.sections.isEmpty());
    EXPECT_EQ(BuildRuleFile(c.rows), rules);
    // A rule whose text is such a name is written with its separators and stays a rule.
    const std::vector<TRuleRow> odd = {{"[Cabrillo]", "", "", ""}};
    c = ReadRuleFile(BuildRuleFile(odd));
    EXPECT_EQ(c.rows, odd);
    EXPECT_TRUE(c.sections.isEmpty());
    for (const char* line : {"[Cabrillo]", "[X]"}) EXPECT_TRUE(IsRuleSectionLine(line)) << line;
    for (const char* line : {"[]", "[a|b]", "[Cabrillo]|||", "x[a]", "[a]]"}) EXPECT_FALSE(IsRuleSectionLine(line)) << line;
}

}  // namespace
