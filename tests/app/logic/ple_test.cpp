/*
 * Tests the PLE grammar. ApplyPleToken classifies one typed token, writes the fields it sets into
 * a TDS record and reports which fields they were. When a date or time does not read, it throws
 * EConvertError and leaves the record unchanged. The memo helpers keep an eight-line display of
 * the QSO. PleCommitRecord turns the QSO into a record only when the kept fields are complete, and
 * PleSetRangeAndRepair rewrites a range of records in a log file.
 */
#include "app/logic/ple.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace platform;

namespace {

class PleGrammar : public ::testing::Test {
protected:
    // Each test pins the clock to one fixed moment, so any reading that uses the current time
    // gives the same result. TearDown hands the real clock back to later tests.
    void SetUp() override { SetClockForTesting(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0)); }
    void TearDown() override { SetClockForTesting(std::nullopt); }
};

TEST_F(PleGrammar, CountCharsInSetTakesCapitalUmlautsOnly) {
    EXPECT_EQ(CountCharsInSet("abcXYZ", kPleLetters), 6);
    // Capital umlauts count as letters in kPleLetters.
    EXPECT_EQ(CountCharsInSet("\u00c4\u00d6\u00dc", kPleLetters), 3);
    // Small umlauts and the sharp s do not count.
    EXPECT_EQ(CountCharsInSet("\u00e4\u00f6\u00fc\u00df", kPleLetters), 0);
    // In "0,5w" the w is the only letter.
    EXPECT_EQ(CountCharsInSet("0,5w", kPleLetters), 1);
    // Only the six digits count; the hyphens, space and letters do not.
    EXPECT_EQ(CountCharsInSet("59-14 59-darc", kPleDigits), 6);
}

// One table of the grammar: a QSO whose UTC is set or not, the token, and what it sets.
TEST_F(PleGrammar, EveryClassInItsOrder) {
    struct Case {
        const char* token;
        bool utcSet;
        PleClass cls;
        std::vector<std::pair<int, QString>> set;
    };
    // Where a token could fit two classes, the row fixes which one wins. "45" is minutes only when
    // UTC is already set, and otherwise a call. "1230" is a call even with UTC set, because times
    // need a colon. "DL5W" is a call because a power token holds nothing but digits, a comma and
    // the W.
    const Case cases[] = {
        {"1.2.05", false, PleClass::Date, {{dsDate, "01.02.2005"}}},
        {"31.12.1999", false, PleClass::Date, {{dsDate, "31.12.1999"}}},
        {"12:30", false, PleClass::Utc, {{dsUtc, "12:30:00"}}},
        {"7:5:3", false, PleClass::Utc, {{dsUtc, "07:05:03"}}},
        {"45", true, PleClass::Minutes, {{dsUtc, "12:45:00"}}},
        {"45", false, PleClass::Call, {{dsCall, "45"}}},          // two digits before any time
        {"1230", true, PleClass::Call, {{dsCall, "1230"}}},       // times need a colon
        {"599", false, PleClass::Call, {{dsCall, "599"}}},        // three digits alone
        {"100W", false, PleClass::TxPwr, {{dsTxPwr, "100W"}}},
        {"0,5w", false, PleClass::TxPwr, {{dsTxPwr, "0,5W"}}},
        {"5W", false, PleClass::TxPwr, {{dsTxPwr, "5W"}}},
        {"DL5W", false, PleClass::Call, {{dsCall, "DL5W"}}},      // other letters besides the W
        {"20m", false, PleClass::Band, {{dsBand, "20m"}}},
        {"2M", false, PleClass::Band, {{dsBand, "2m"}}},
        {"cw", false, PleClass::Mode, {{dsMode, "CW"}}},
        {"pactor", false, PleClass::Mode, {{dsMode, "PACTOR"}}},
        {"59 57", false, PleClass::Reports22, {{dsRstTx, "59"}, {dsRstRx, "57"}}},
        {"599 579", false, PleClass::Reports33, {{dsRstTx, "599"}, {dsRstRx, "579"}}},
        {"59-14 59-darc", false, PleClass::ReportsExchange, {{dsRstTx, "59 14"}, {dsRstRx, "59 darc"}}},
        {"599-001 599-123", false, PleClass::ReportsExchange, {{dsRstTx, "599 001"}, {dsRstRx, "599 123"}}},
        {"b01", false, PleClass::Dok, {{dsDok, "B01"}}},
        {"\u00c412", false, PleClass::Dok, {{dsDok, "\u00c412"}}},
        {"\u00e412", false, PleClass::Call, {{dsCall, "\u00c412"}}},  // a small umlaut is no letter
        {"jo31ab", false, PleClass::Locator, {{dsLocator, "JO31AB"}}},
        {"#Tnx fer QSO", false, PleClass::Comments, {{dsComments, "Tnx fer QSO"}}},
        {"#", false, PleClass::Comments, {{dsComments, ""}}},
        {"+1.2.05", false, PleClass::QslOut, {{dsQslOut, "01.02.2005"}}},
        {"-3.4.2006", false, PleClass::QslIn, {{dsQslIn, "03.04.2006"}}},
        {"Hans@Berlin", false, PleClass::NameQth, {{dsName, "Hans"}, {dsQth, "Berlin"}}},
        {"Hans@", false, PleClass::NameQth, {{dsName, "Hans"}}},
        {"@Berlin", false, PleClass::NameQth, {{dsQth, "Berlin"}}},
        {"@", false, PleClass::NameQth, {}},
        {"a@b@c", false, PleClass::Call, {{dsCall, "A@B@C"}}},
        {"dl1abc/p", false, PleClass::Call, {{dsCall, "DL1ABC/P"}}},
        {"1-2.3.4", false, PleClass::Call, {{dsCall, "1-2.3.4"}}},
    };
    for (const Case& c : cases) {
        TDS qso;
        // Only rows with utcSet start from a time. That is what turns a bare two-digit token into
        // minutes: "45" on "12:30:00" gives "12:45:00".
        if (c.utcSet) qso[dsUtc] = "12:30:00";
        TDS expected = qso;
        const PleTokenResult r = ApplyPleToken(QString::fromUtf8(c.token), qso);
        EXPECT_EQ(r.cls, c.cls) << c.token;
        std::vector<int> fields;
        for (const auto& [f, v] : c.set) {
            expected[f] = v;
            fields.push_back(f);
        }
        // The fields must come back in the order the row lists them. The record must equal its
        // start plus exactly those values, so a token that writes any other field fails.
        EXPECT_EQ(r.fields, fields) << c.token;
        EXPECT_EQ(qso, expected) << c.token;
    }
}

TEST_F(PleGrammar, ADateOrTimeThatDoesNotReadLeavesTheQsoAsItWas) {
    TDS qso;
    qso[dsCall] = "DL1ABC";
    qso[dsUtc] = "12:30:00";
    const TDS before = qso;
    // The tokens fail for these reasons: day 32, month 13, hour 25, a bad date after the QSL-out
    // and QSL-in signs, and "99" read as minutes because UTC is set.
    for (const char* t : {"32.1.05", "1.13.05", "25:00", "+32.1.05", "-0.1.05", "99"}) {
        try {
            ApplyPleToken(t, qso);
            ADD_FAILURE() << t << " read";
        } catch (const EConvertError& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << t;
        }
        // The record is compared after each throw, so a failing token must write nothing, not even
        // part of its fields.
        EXPECT_EQ(qso, before) << t;
    }
}

TEST_F(PleGrammar, MemoFixedLinesInPlaceOptionalLinesInTypingOrder) {
    QStringList memo = PleEmptyMemo();
    // Date and Call have fixed lines, 0 and 5. Dok, Locator and QTH are appended after the eighth
    // line in the order they first appear, which gives eleven lines here.
    ASSERT_EQ(memo.size(), 8);
    PleShowField(memo, dsCall, "DL1ABC");
    PleShowField(memo, dsDok, "B01");
    PleShowField(memo, dsLocator, "JO31AB");
    PleShowField(memo, dsDok, "C02");       // found again by its beginning
    PleShowField(memo, dsQth, "Berlin");    // a first QTH comes after the lines already there
    PleShowField(memo, dsDate, "01.02.2005");
    // dsNr has no line, so the memo stays as it was.
    PleShowField(memo, dsNr, "7");          // no line
    EXPECT_EQ(memo, (QStringList{"Date:\t01.02.2005", "", "", "", "", "Call:\tDL1ABC", "", "", "Dok:\tC02",
                                 "Locator:\tJO31AB", "QTH:\tBerlin"}));
}

TEST_F(PleGrammar, CommitNeedsTheFiveKeptFieldsAndKeepsOnlyThem) {
    TDS qso;
    for (const char* t : {"1.2.05", "20m", "cw", "12:30", "DL1ABC", "B01", "Hans@Berlin", "#x", "+2.2.05"})
        ApplyPleToken(t, qso);
    // Every field except the power has been set, so the missing power alone makes the commit
    // return no record.
    EXPECT_FALSE(PleCommitRecord(qso, "59", "59", "4")) << "no power yet";
    ApplyPleToken("100W", qso);
    // No report token was typed, so the passed reports are used. The last argument becomes the
    // record number in dsNr.
    const std::optional<TDS> rec = PleCommitRecord(qso, "599", "579", "4");
    ASSERT_TRUE(rec);
    EXPECT_EQ((*rec)[dsNr], "4");
    EXPECT_EQ((*rec)[dsRstTx], "599");
    EXPECT_EQ((*rec)[dsRstRx], "579");
    EXPECT_EQ((*rec)[dsCall], "DL1ABC");

    const TDS kept = PleKeptFields(qso);
    TDS expected;
    for (int f : {dsDate, dsUtc, dsBand, dsMode, dsTxPwr}) expected[f] = qso[f];
    EXPECT_EQ(kept, expected);
    // After a commit the memo uses a tab without a colon. It lists the five kept values and pads
    // with three empty lines up to eight.
    EXPECT_EQ(PleMemoAfterCommit(kept), (QStringList{"Date\t01.02.2005", "Band\t20m", "Mode\tCW", "TX Pwr\t100W",
                                                     "UTC\t12:30:00", "", "", ""}));
    // The call may be empty; typed reports win over the defaults.
    ApplyPleToken("57 55", expected);
    // This record holds only the kept fields plus the typed "57 55". It still commits without a
    // call, and the typed 57 beats the default 59.
    const std::optional<TDS> second = PleCommitRecord(expected, "59", "59", "5");
    ASSERT_TRUE(second);
    EXPECT_TRUE((*second)[dsCall].isEmpty());
    EXPECT_EQ((*second)[dsRstTx], "57");
}

TEST_F(PleGrammar, RangeButtonOnlyForOneColumnOutsideNumberDateUtcCall) {
    // Each of the 16 columns is tried alone. Only columns 0, 1, 2 and 5 refuse, and a two-column
    // range or column -1 refuses too.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(PleRangeSetAllowed(c, c), c != 0 && c != 1 && c != 2 && c != 5) << c;
    EXPECT_FALSE(PleRangeSetAllowed(3, 4));
    EXPECT_FALSE(PleRangeSetAllowed(-1, -1));
}

TEST_F(PleGrammar, RangeSettingRewritesTheLogOnceAndTheRepairNormalises) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("r.log"));
    log.CreateNew();
    for (int i = 1; i <= 5; ++i) {
        TDS ds;
        ds[dsNr] = QString::number(i + 6);  // the repair numbers them again
        ds[dsDate] = "01.05.2024";
        ds[dsUtc] = "10:00:00";
        ds[dsBand] = "40m";
        ds[dsMode] = "CW";
        ds[dsCall] = QString("DL%1ABC").arg(i);
        ds[dsTxPwr] = "5W";
        // A CR LF inside the comments must survive every rewrite below.
        ds[dsComments] = "a\r\nb";
        log.AppendRecord(ds);
    }
    const std::vector<TDS> before = testutil::ReadAllRecords(log);
    // Positions 2 to 4 are 1-based and inclusive, so three records change and 3 is returned. The
    // repair stores "20M" as "20m".
    EXPECT_EQ(PleSetRangeAndRepair(log, dsBand, 2, 4, "20M"), 3);
    EXPECT_TRUE(dir.copies().isEmpty());
    std::vector<TDS> after = testutil::ReadAllRecords(log);
    ASSERT_EQ(after.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        TDS expected = before[size_t(i)];
        // The repair renumbers every record, changed or not, from 7 to 11 down to 1 to 5.
        expected[dsNr] = QString::number(i + 1);
        if (i >= 1 && i <= 3) expected[dsBand] = "20m";
        EXPECT_EQ(after[size_t(i)], expected) << i;
    }
    // A range that starts past the fifth record sets nothing and leaves the file equal to before.
    EXPECT_EQ(PleSetRangeAndRepair(log, dsBand, 6, 9, "x"), 0);  // past the end: nothing set
    EXPECT_EQ(testutil::ReadAllRecords(log), after);
    // A value is taken as a write stores it before the repair reads it: separators go first,
    // so "1;00" is the power 100, not a text for the comments.
    PleSetRangeAndRepair(log, dsName, 1, 1, "Ha;ns");
    PleSetRangeAndRepair(log, dsTxPwr, 1, 1, "1;00");
    after = testutil::ReadAllRecords(log);
    // The stray separator in "Ha;ns" is dropped, giving "Hans".
    EXPECT_EQ(after[0][dsName], "Hans");
    EXPECT_EQ(after[0][dsTxPwr], "100W");
    // The comments keep their CR LF, so neither value spilled into another field.
    EXPECT_EQ(after[0][dsComments], "a\r\nb");
}

}  // namespace
