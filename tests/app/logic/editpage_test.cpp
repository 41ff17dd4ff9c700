/*
 * Checks the helpers behind the page that edits one stored record. Pure functions check label
 * colours, filter keys, keep the W unit on the power text and look up DOK names from an ini file.
 * EditValuesFromRecord and EditRecordFromValues convert between a stored record and the page's
 * values. LoadEditedRecord and SaveEditedRecord read and write a record by its position in a log
 * file, and EditReturnFor maps the caller's code to the page to return to.
 */
#include "app/logic/editpage.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The cases show at least two characters counting as long enough, an empty or six-character
// locator as acceptable, and a power as acceptable only with digits before its W.
TEST(EditLabels, ColoursFollowTheTextRules) {
    struct Case { QString text; bool longEnough, locator, txPwr; };
    const Case cases[] = {
        {"", false, true, false},
        {"W", false, false, false},
        {"5W", true, false, true},
        {"100", true, false, false},
        {"0,5W", true, false, true},
        {"JO31A", true, false, false},
        {"JO31AB", true, true, false},
        {"JO31ABC", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditTextLongEnough(c.text), c.longEnough) << c.text.toStdString();
        EXPECT_EQ(EditLocatorAcceptable(c.text), c.locator) << c.text.toStdString();
        EXPECT_EQ(EditTxPwrAcceptable(c.text), c.txPwr) << c.text.toStdString();
    }

    // The fields left false are those with one character, an empty text, a five-character locator
    // and a W without digits; all others keep the default.
    const EditLabelValidity v = EditValidity({"20m", "S", "DL1ABC", "59", "", "JO31A", "W"});
    EditLabelValidity expected;
    expected.mode = false;
    expected.rstRx = false;
    expected.locator = false;
    expected.txPwr = false;
    EXPECT_EQ(v, expected);
}

TEST(EditKeys, UpperCaseAndPowerFilter) {
    EXPECT_EQ(EditUpperKey(u'a'), QChar(u'A'));
    // Unlike the ASCII rule in the entry mask, this one upper-cases non-ASCII letters too.
    EXPECT_EQ(EditUpperKey(QChar(0xE4)), QChar(0xC4));  // ä
    EXPECT_EQ(EditUpperKey(u'/'), QChar(u'/'));
    EXPECT_EQ(EditUpperKey(u'Q'), QChar(u'Q'));

    // Only digits, the comma and backspace pass the power filter; W is refused because the page
    // adds it itself.
    for (QChar c : QString("0123456789,\b")) EXPECT_TRUE(EditTxPwrKeyAccepted(c)) << int(c.unicode());
    for (QChar c : QString("W.w- a")) EXPECT_FALSE(EditTxPwrKeyAccepted(c)) << int(c.unicode());
}

TEST(EditKeys, PowerGetsItsWBehindTheCaret) {
    // Typing 1, 0, 0 into an empty field: each keystroke's text goes through the rule.
    EditTextCaret t = EditTxPwrWithW("1", 1);
    EXPECT_EQ(t.text, "1W");
    EXPECT_EQ(t.caret, 1);
    t = EditTxPwrWithW("10W", 2);
    EXPECT_EQ(t.text, "10W");
    t = EditTxPwrWithW("100W", 3);
    EXPECT_EQ(t.text, "100W");
    EXPECT_EQ(t.caret, 3);
    // Deleting the W brings it back at once; an emptied field stays empty.
    t = EditTxPwrWithW("100", 3);
    EXPECT_EQ(t.text, "100W");
    EXPECT_EQ(t.caret, 3);
    EXPECT_EQ(EditTxPwrWithW("", 0).text, "");
}

// The OV section gives a DOK's name and the Distrikt section gives the district's; lower-case
// input finds the same entries.
TEST(EditLookups, DokLabelsFromTheIniFile) {
    testutil::TempAppDir dir;
    dir.write("DOK.ini", "[OV]\r\nB01=Aschaffenburg\r\n[Distrikt]\r\nB=Bayern-Ost\r\n");
    const TMemIniFile ini(dir.file("DOK.ini"));
    EXPECT_EQ(EditDokLookup("B01", "", ini), (EditDokLabels{"Aschaffenburg", "Bayern-Ost"}));
    EXPECT_EQ(EditDokLookup("b01", "", ini), (EditDokLabels{"Aschaffenburg", "Bayern-Ost"}));
    EXPECT_EQ(EditDokLookup("B0", "Bayern-Ost", ini), (EditDokLabels{})) << "short DOK clears both";
    // The second argument is the district shown now: an unknown DOK leaves it, while a short DOK
    // clears it.
    EXPECT_EQ(EditDokLookup("X99", "Bayern-Ost", ini), (EditDokLabels{"", "Bayern-Ost"}))
        << "unknown DOK keeps the district shown";

    // Lookups start at three characters for a call and at six for a locator.
    EXPECT_FALSE(EditCallLooksUp("DL"));
    EXPECT_TRUE(EditCallLooksUp("DL1"));
    EXPECT_FALSE(EditLocatorLooksUp("JO31A"));
    EXPECT_TRUE(EditLocatorLooksUp("JO31AB"));
}

// A complete record with CR LF in its comments and an empty QSL in, used both as stored data and
// as expected output.
TDS Stored() {
    TDS ds;
    ds[dsNr] = "3";
    ds[dsDate] = "05.03.2024";
    ds[dsUtc] = "13:05:09";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = "DL1ABC";
    ds[dsRstTx] = "59 001";
    ds[dsRstRx] = "57";
    ds[dsDok] = "B01";
    ds[dsName] = "Hans";
    ds[dsQth] = "Aschaffenburg";
    ds[dsLocator] = "JO40AA";
    ds[dsTxPwr] = "100W";
    ds[dsComments] = "erste\r\nzweite";
    ds[dsQslOut] = "10.03.2024";
    return ds;
}

// The page holds the comments with LF only; the empty QSL in date leaves its box unchecked and its
// picker on today. Converting back still gives the stored record field for field.
TEST(EditValues, ARecordComesBackUnchangedThroughThePage) {
    const TDateTime today = EncodeDate(2026, 12, 15);
    const EditValues v = EditValuesFromRecord(Stored(), today);
    EXPECT_EQ(v.date, EncodeDate(2024, 3, 5));
    EXPECT_EQ(v.time, EncodeTime(13, 5, 9));
    EXPECT_EQ(v.comments, "erste\nzweite");
    EXPECT_TRUE(v.qslOutChecked);
    EXPECT_FALSE(v.qslInChecked);
    EXPECT_EQ(v.qslIn, today);
    EXPECT_EQ(EditRecordFromValues(v), Stored());
}

// Only outer blanks are dropped from the call, with no case change; a lone CR and a lone LF each
// become CR LF.
TEST(EditValues, UncheckedQslDatesAreEmptyAndTextsStayAsTypedButTheCallsOuterBlanks) {
    EditValues v = EditValuesFromRecord(Stored(), EncodeDate(2026, 12, 15));
    v.qslOutChecked = false;  // the picker still shows 10.03.2024
    v.qslInChecked = true;
    v.qslIn = EncodeDate(2026, 1, 2);
    v.call = " dl1abc ";
    v.comments = "a\rb\nc";
    const TDS ds = EditRecordFromValues(v);
    EXPECT_EQ(ds[dsQslOut], "");
    EXPECT_EQ(ds[dsQslIn], "02.01.2026");
    EXPECT_EQ(ds[dsCall], "dl1abc");
    EXPECT_EQ(ds[dsComments], "a\r\nb\r\nc");
}

// A cleared page has a zero date and time and both QSL pickers unchecked on today.
TEST(EditValues, ClearedPage) {
    const TDateTime today = EncodeDate(2026, 12, 15);
    const EditValues v = EditClearedValues(today);
    EXPECT_EQ(v.number, "");
    EXPECT_EQ(v.date, 0);
    EXPECT_EQ(v.time, 0);
    EXPECT_FALSE(v.qslOutChecked);
    EXPECT_FALSE(v.qslInChecked);
    EXPECT_EQ(v.qslOut, today);
    EXPECT_EQ(v.qslIn, today);
}

// Today is 0 here because the conversion must throw before it uses it; the message holds both the
// bad text and the field's name.
TEST(EditValues, AnUnreadableDateNamesItsFieldAndFillsNothing) {
    struct Case { int field; const char* text; const char* named; };
    const Case cases[] = {{dsDate, "2024-03-05", "Date"}, {dsUtc, "13.05", "UTC"}, {dsQslIn, "ja", "QSL in"}};
    for (const Case& c : cases) {
        TDS ds = Stored();
        ds[c.field] = c.text;
        try {
            EditValuesFromRecord(ds, 0);
            ADD_FAILURE() << c.named;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(c.text)) << e.what();
            EXPECT_TRUE(e.Message().contains(c.named)) << e.what();
        }
    }
}

// Each test starts from a fresh log of three copies of Stored numbered 1 to 3, and opens its own
// TLogFile on the same path.
class EditSaveTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    QString path = dir.file("contest.log");
    void SetUp() override {
        TLogFile log(path);
        log.CreateNew();
        for (int i = 1; i <= 3; ++i) {
            TDS ds = Stored();
            ds[dsNr] = QString::number(i);
            log.AppendRecord(ds);
        }
    }
};

// Record 2 is replaced in place, and record 3 behind it keeps its contents.
TEST_F(EditSaveTest, WritesTheRecordInPlace) {
    TLogFile log(path);
    TDS ds = Stored();
    ds[dsNr] = "2";
    ds[dsCall] = "OE3XYZ";
    const EditSaveResult r = SaveEditedRecord(log, 2, ds);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Message(), "");
    TDS back;
    ASSERT_TRUE(log.ReadAt(back, 2));
    EXPECT_EQ(back, ds);
    ASSERT_TRUE(log.ReadAt(back, 3));
    EXPECT_EQ(back[dsCall], "DL1ABC");
}

// There are three records, so position 4 fails; the message holds the position and the path, and
// the file's bytes stay unchanged.
TEST_F(EditSaveTest, AMissingRecordIsAFailureThatNamesRecordAndLog) {
    const QByteArray before = testutil::ReadFile(path);
    TLogFile log(path);
    const EditSaveResult r = SaveEditedRecord(log, 4, Stored());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, EditSaveResult::RecordMissing);
    EXPECT_EQ(r.recordNo, 4);
    EXPECT_TRUE(r.Message().contains("4"));
    EXPECT_TRUE(r.Message().contains(path));
    EXPECT_EQ(testutil::ReadFile(path), before);

    // Position 0 means no record was loaded, which is a separate status and also writes nothing.
    const EditSaveResult none = SaveEditedRecord(log, 0, Stored());
    EXPECT_EQ(none.status, EditSaveResult::NoRecord);
    EXPECT_FALSE(none.Message().isEmpty());
    EXPECT_EQ(testutil::ReadFile(path), before);
}

// Codes 1 and 4 both return to Evaluations; codes outside 0 to 4 give no page and keep the code as
// the second member.
TEST(EditReturn, CodesAndTheScrollAfterSaving) {
    EXPECT_EQ(EditReturnFor(0), (EditReturn{EditReturnPage::List, 0}));
    EXPECT_EQ(EditReturnFor(1), (EditReturn{EditReturnPage::Evaluations, 0}));
    EXPECT_EQ(EditReturnFor(2), (EditReturn{EditReturnPage::Search, 0}));
    EXPECT_EQ(EditReturnFor(3), (EditReturn{EditReturnPage::Entry, 0}));
    EXPECT_EQ(EditReturnFor(4), (EditReturn{EditReturnPage::Evaluations, 0}));
    EXPECT_EQ(EditReturnFor(5), (EditReturn{EditReturnPage::None, 5}));
    EXPECT_EQ(EditReturnFor(-1), (EditReturn{EditReturnPage::None, -1}));

    // A saved row within the first screen scrolls to the top. Row 50 with 20 visible rows gives 50
    // - 20 + 1 = 31, leaving the row at the bottom.
    EXPECT_EQ(EditTopRowAfterSave(5, 20), 1);
    EXPECT_EQ(EditTopRowAfterSave(20, 20), 1);
    EXPECT_EQ(EditTopRowAfterSave(50, 20), 31);
}

}  // namespace

namespace {

// The position picks the record, and the label passed in is only shown as its number.
TEST_F(EditSaveTest, LoadingGivesTheRecordByPositionOrAClearedPageThatCannotBeSaved) {
    TLogFile log(path);
    const TDateTime today = EncodeDate(2026, 12, 15);

    EditLoadResult r = LoadEditedRecord(log, 2, "2", today);
    EXPECT_EQ(r.status, EditLoadResult::Loaded);
    EXPECT_EQ(r.recordNo, 2);
    EXPECT_EQ(r.values.number, "2");
    EXPECT_EQ(r.values.call, "DL1ABC");

    // A "#" label that is not the record's position: the page holds the record it read.
    TDS relabelled = Stored();
    relabelled[dsNr] = "7";
    ASSERT_TRUE(log.ReplaceRecord(relabelled, 1));
    r = LoadEditedRecord(log, 1, "7", today);
    EXPECT_EQ(r.recordNo, 1);
    EXPECT_EQ(r.values.number, "7");

    // An empty label gives a cleared page with position 0 even though position 1 exists.
    r = LoadEditedRecord(log, 1, "", today);
    EXPECT_EQ(r.status, EditLoadResult::Empty);
    EXPECT_EQ(r.recordNo, 0);
    EXPECT_EQ(r.values, EditClearedValues(today));

    r = LoadEditedRecord(log, 9, "9", today);
    EXPECT_EQ(r.status, EditLoadResult::RecordMissing);
    EXPECT_EQ(r.recordNo, 0);
    EXPECT_TRUE(r.message.contains("9"));
    EXPECT_TRUE(r.message.contains(path));

    TDS bad = Stored();
    bad[dsNr] = "3";
    bad[dsQslOut] = "gestern";
    ASSERT_TRUE(log.ReplaceRecord(bad, 3));
    // A stored date that cannot be read gives Unreadable, a cleared page and position 0. The
    // message names the bad text, and a save from that page then fails with NoRecord instead of
    // overwriting record 3.
    r = LoadEditedRecord(log, 3, "3", today);
    EXPECT_EQ(r.status, EditLoadResult::Unreadable);
    EXPECT_EQ(r.recordNo, 0);
    EXPECT_EQ(r.values, EditClearedValues(today));
    EXPECT_TRUE(r.message.contains("gestern"));
    EXPECT_EQ(SaveEditedRecord(log, r.recordNo, EditRecordFromValues(r.values)).status, EditSaveResult::NoRecord);
}

}  // namespace
