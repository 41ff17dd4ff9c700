/*
 * Checks the logic of the mask where new QSOs are entered. The band and mode tables map list
 * indexes to texts, and their last item asks for a free text through a FreeTextQuery callback.
 * DecideEnter moves the focus along the visible fields and saves at the last one. The exit checks
 * tell the caller what to change, mark or look up when a field is left. The power editor functions
 * filter keys, step values and keep the W unit. Building and planning a save turn the mask values
 * into a record, a row and the next number, with the contest number kept apart from it.
 */
#include "app/logic/entrymask.h"

#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kivo;
using platform::EncodeDate;
using platform::EncodeTime;

namespace {

// An input box that records what it was asked and answers from its script.
struct FakeInput {
    // Decides whether the fake box is confirmed or cancelled.
    bool ok = true;
    QString typed;
    QString caption, presetSeen;
    int prompt = -1;
    int calls = 0;
    // The returned callback captures this, so the FakeInput must outlive every call of it. On
    // cancel it leaves the value alone, which keeps the preset.
    FreeTextQuery query() {
        return [this](const QString& c, int p, QString& value) {
            ++calls;
            caption = c;
            prompt = p;
            presetSeen = value;
            if (ok) value = typed;
            return ok;
        };
    }
};

}  // namespace

// There are 13 items: indexes 0 to 11 are fixed bands and 12 is the free item. Any text not found
// exactly, apart from case, lands on 12, blanks at either end included.
TEST(BandTable, LookupIgnoresCaseAndEverythingElseIsFree) {
    struct Case { const char* text; int index; };
    const Case cases[] = {{"13cm", 0}, {"20m", 7}, {"20M", 7}, {"160m", 11}, {"6m", 12},
                          {"", 12},    {" 20m", 12}, {"20m ", 12}, {"...", 12}};
    for (const Case& c : cases) EXPECT_EQ(TextToBandIndex(c.text), c.index) << c.text;
    // An empty callback is enough here, since fixed indexes never ask.
    for (int i = 0; i < kBandCount; ++i) EXPECT_EQ(TextToBandIndex(BandIndexToText(i, "x", {})), i);
    EXPECT_EQ(BandListItems().size(), 13);
    EXPECT_EQ(BandListItems().last(), "...");
}

TEST(BandTable, FreeItemAsksAndKeepsThePresetOnCancel) {
    FakeInput in;
    in.typed = "6M";
    // The caption, prompt and preset the box saw are checked below; the preset is the current band
    // text.
    EXPECT_EQ(BandIndexToText(kFreeBandIndex, "20m", in.query()), "6M");  // as typed, no case change
    EXPECT_EQ(in.caption, "Band");
    EXPECT_EQ(in.prompt, kBandPromptUiText);
    EXPECT_EQ(in.presetSeen, "20m");

    in.ok = false;
    EXPECT_EQ(BandIndexToText(kFreeBandIndex, "20m", in.query()), "20m");

    in.calls = 0;
    // Indexes outside the list give an empty text without asking, which the call count of 0 shows.
    EXPECT_EQ(BandIndexToText(-1, "20m", in.query()), "");
    EXPECT_EQ(BandIndexToText(13, "20m", in.query()), "");
    EXPECT_EQ(in.calls, 0);
}

// Item 9 is shown as PACTOR but written as Pactor; the case-blind lookup brings Pactor back to
// item 9.
TEST(ModeTable, PactorIsListedUpperAndTakenMixed) {
    EXPECT_EQ(ModeListItems()[9], "PACTOR");
    EXPECT_EQ(ModeListItems().last(), "...");
    EXPECT_EQ(ModeIndexToText(9, "SSB", {}), "Pactor");
    // Opening the editor again on "Pactor" selects the PACTOR item.
    EXPECT_EQ(TextToModeIndex("Pactor"), 9);
    struct Case { const char* text; int index; };
    // USB is not in the list, so it maps to the free item 11, like an empty text.
    const Case cases[] = {{"CW", 0}, {"ssb", 1}, {"FAX", 10}, {"USB", 11}, {"", 11}, {"...", 11}};
    for (const Case& c : cases) EXPECT_EQ(TextToModeIndex(c.text), c.index) << c.text;
    for (int i = 0; i < kModeCount; ++i) EXPECT_EQ(TextToModeIndex(ModeIndexToText(i, "", {})), i);
}

TEST(ModeTable, FreeItemAsksWithItsOwnCaptionAndPrompt) {
    FakeInput in;
    in.typed = "JT65";
    EXPECT_EQ(ModeIndexToText(kFreeModeIndex, "SSB", in.query()), "JT65");
    EXPECT_EQ(in.caption, "Mode");
    EXPECT_EQ(in.prompt, kModePromptUiText);
    in.ok = false;
    EXPECT_EQ(ModeIndexToText(kFreeModeIndex, "SSB", in.query()), "SSB");
    // 12 is past the free item and gives an empty text without asking.
    EXPECT_EQ(ModeIndexToText(12, "SSB", in.query()), "");
}

// The sender is the control's name. Call, RST, DOK and locator upper-case ASCII letters, the name
// field upper-cases only when its text is empty, and the other fields keep the key as typed.
TEST(Typing, UpperCaseFieldsAndTheNamesFirstLetter) {
    struct Case { const char* sender; QChar typed; const char* text; QChar expected; };
    const Case cases[] = {
        {"CallEdit", 'd', "", 'D'},        {"RstTxEdit", 'a', "59", 'A'},  {"RstRxEdit", 'z', "", 'Z'},
        {"DokEdit", 'b', "", 'B'},         {"LocatorEdit", 'j', "JO", 'J'},
        {"CallEdit", QChar(0xE4), "", QChar(0xE4)},  // umlauts stay: ASCII only
        {"CallEdit", '/', "DL1", '/'},
        {"NameEdit", 'h', "", 'H'},        {"NameEdit", 'a', "H", 'a'},
        {"QthEdit", 'b', "", 'b'},         {"CommentsMemo", 'x', "", 'x'}, {"QslOutPicker", 'x', "", 'x'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedChar(c.sender, c.typed, c.text), c.expected) << c.sender << " " << c.text;
}

// The walk starts at the call field and follows each MoveFocus target until a Save comes. With DOK
// and locator hidden, the path skips them and has QTH before Name.
TEST(EnterOrder, SkipsHiddenFieldsAndSavesInTheLastVisible) {
    auto visibleExcept = [](std::initializer_list<MaskField> hidden) {
        std::vector<MaskField> h(hidden);
        return [h](MaskField f) { return std::find(h.begin(), h.end(), f) == h.end(); };
    };
    const auto noDokLocator = visibleExcept({MaskField::Dok, MaskField::Locator});
    std::vector<MaskField> path;
    int tag = FieldTag(MaskField::Call);
    for (;;) {
        const EnterStep s = DecideEnter(tag, noDokLocator, {});
        EXPECT_TRUE(s.consume);
        if (s.kind != EnterStep::MoveFocus) {
            EXPECT_EQ(s.kind, EnterStep::Save);
            break;
        }
        path.push_back(s.target);
        tag = FieldTag(s.target);
    }
    EXPECT_EQ(path, (std::vector<MaskField>{MaskField::RstTx, MaskField::RstRx, MaskField::Qth, MaskField::Name,
                                            MaskField::Comments, MaskField::QslOut, MaskField::QslIn}));

    // The call field's Tag 1 is its skip flag and still goes to RST TX.
    EXPECT_EQ(DecideEnter(1, noDokLocator, {}).target, MaskField::RstTx);

    // Each field's control name maps back to the same field, while a control that is not a field
    // gives no value.
    for (int i = 0; i < kMaskFieldCount; ++i) {
        const auto f = MaskField(i);
        EXPECT_EQ(FieldByControlName(FieldControlName(f)), f);
    }
    EXPECT_FALSE(FieldByControlName("BandLabel").has_value());

    const auto nameLast = visibleExcept({MaskField::Comments, MaskField::QslOut, MaskField::QslIn});
    // With the three last fields hidden, Enter in Name saves at once.
    EXPECT_EQ(DecideEnter(FieldTag(MaskField::Name), nameLast, {}).kind, EnterStep::Save);
}

// The marks are given for call, RST TX and RST RX. From the last field, Enter goes to the first
// marked one in that order instead of saving.
TEST(EnterOrder, LastFieldGoesToTheFirstMarkedField) {
    const auto all = [](MaskField) { return true; };
    const int last = FieldTag(MaskField::QslIn);
    EnterStep s = DecideEnter(last, all, {false, true, true});
    EXPECT_EQ(s.kind, EnterStep::FocusMarked);
    EXPECT_EQ(s.target, MaskField::RstTx);
    EXPECT_TRUE(s.consume);
    EXPECT_EQ(DecideEnter(last, all, {true, true, false}).target, MaskField::Call);
    EXPECT_EQ(DecideEnter(last, all, {false, false, true}).target, MaskField::RstRx);
    // A mark does not hold up an Enter that moves on.
    EXPECT_EQ(DecideEnter(FieldTag(MaskField::RstTx), all, {true, true, true}).kind, EnterStep::MoveFocus);
}

// The contest text is trimmed and added after one blank unless it already occurs in the RST. The
// result is marked when shorter than two characters: "5" and "" are marked, while " 001" is not.
TEST(ExitChecks, RstTxGetsTheContestTextAndTheMark) {
    struct Case { const char* rst; const char* contest; const char* text; bool mark; };
    const Case cases[] = {
        {"", "001", " 001", false},      // 4 characters: not marked
        {"59 001", "001", "59 001", false},
        {"59", " 001 ", "59 001", false},
        {"59  ", "001", "59 001", false},
        {"599001", "001", "599001", false},  // occurs anywhere
        {"5", "", "5", true},
        {"", "   ", "", true},
        {"59", "", "59", false},
    };
    for (const Case& c : cases) {
        const ExitCheck r = RstTxExitCheck(0, false, c.rst, c.contest);
        EXPECT_TRUE(r.checked);
        EXPECT_EQ(r.text, c.text) << c.rst << "|" << c.contest;
        EXPECT_EQ(r.textChanged, r.text != c.rst);
        EXPECT_EQ(r.markInvalid, c.mark) << c.rst << "|" << c.contest;
    }
}

// Tag 1 means skip: the flag is reset and nothing is checked. Leaving for the list keeps the text
// and the flag as they are and marks nothing.
TEST(ExitChecks, SkipFlagAndListFocusStopEveryCheck) {
    const ExitCheck skipped = RstTxExitCheck(1, false, "", "001");
    EXPECT_TRUE(skipped.resetSkipFlag);
    EXPECT_FALSE(skipped.checked);
    EXPECT_EQ(skipped.text, "");
    EXPECT_FALSE(skipped.markInvalid);

    const ExitCheck toList = RstTxExitCheck(0, true, "5", "001");
    EXPECT_FALSE(toList.resetSkipFlag);
    EXPECT_EQ(toList.text, "5");
    EXPECT_FALSE(toList.markInvalid);

    for (bool list : {false, true}) {
        const ExitCheck c = CallExitCheck(1, list, "D");
        EXPECT_TRUE(c.resetSkipFlag);
        EXPECT_FALSE(c.markInvalid || c.lookForDuplicate);
        EXPECT_FALSE(RstRxExitCheck(1, list, "").markInvalid);
    }
    EXPECT_FALSE(CallExitCheck(0, true, "D").lookForDuplicate);
    EXPECT_FALSE(RstRxExitCheck(0, true, "").markInvalid);
}

// A one-letter call is marked but still looked up; an empty call is marked and not looked up.
TEST(ExitChecks, CallIsMarkedShortAndLookedUpUnlessEmpty) {
    const ExitCheck one = CallExitCheck(0, false, "D");
    EXPECT_TRUE(one.markInvalid);
    EXPECT_TRUE(one.lookForDuplicate);
    const ExitCheck empty = CallExitCheck(0, false, "");
    EXPECT_TRUE(empty.markInvalid);
    EXPECT_FALSE(empty.lookForDuplicate);
    const ExitCheck full = CallExitCheck(0, false, "DL1ABC");
    EXPECT_FALSE(full.markInvalid);
    EXPECT_TRUE(full.lookForDuplicate);
    EXPECT_TRUE(RstRxExitCheck(0, false, "5").markInvalid);
    EXPECT_FALSE(RstRxExitCheck(0, false, "59").markInvalid);
}

// Refused keys may carry a notice number, and -1 means none; only lower-case m, k and upper-case M
// have one.
TEST(PowerEditor, TypedCharactersAndTheirNotices) {
    struct Case { QChar c; bool accept; int notice; };
    const Case cases[] = {{'0', true, -1}, {'9', true, -1}, {',', true, -1}, {QChar(8), true, -1},
                          {'m', false, 3}, {'k', false, 4}, {'M', false, 5}, {'K', false, -1},
                          {'W', false, -1}, {'.', false, -1}, {' ', false, -1}, {'-', false, -1}};
    for (const Case& c : cases) {
        const PowerKey k = TxPwrKeyPress(c.c);
        EXPECT_EQ(k.accept, c.accept) << int(c.c.unicode());
        EXPECT_EQ(k.noticeUiText, c.notice) << int(c.c.unicode());
    }
}

// Stepping clamps at both ends: 2 and 1 stay put going down, 0 goes up to 2, and INT_MAX stays
// without overflowing.
TEST(PowerEditor, ArrowStepsWithTheirThresholds) {
    struct Case { int from; PowerArrow arrow; int to; };
    const Case cases[] = {
        {100, PowerArrow::Down, 90}, {25, PowerArrow::Down, 23}, {25, PowerArrow::Up, 35},
        {2, PowerArrow::Down, 2},    {1, PowerArrow::Down, 1},   {0, PowerArrow::Up, 2},
        {18, PowerArrow::Up, 20},    {20, PowerArrow::Up, 30},   {30, PowerArrow::Down, 20},
        {29, PowerArrow::Down, 27},  {INT_MAX, PowerArrow::Up, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(TxPwrStep(c.from, c.arrow), c.to) << c.from;

    // The walks from 2 up to 40 and back show steps of 2 below 20 and of 10 from 20 upward.
    std::vector<int> up{2}, down{40};
    while (up.back() < 40) up.push_back(TxPwrStep(up.back(), PowerArrow::Up));
    while (down.back() > 2) down.push_back(TxPwrStep(down.back(), PowerArrow::Down));
    EXPECT_EQ(up, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 30, 40}));
    EXPECT_EQ(down, (std::vector<int>{40, 30, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2}));
    EXPECT_EQ(TxPwrText(90), "90W");
}

// A W is added whenever the text does not end in one, with the caret left in place. The step value
// is the whole number before the W, and 0 when the text holds more, as with "0,5W" and "5W0".
TEST(PowerEditor, TextKeepsItsUnitAndGivesTheStepValue) {
    struct Case { const char* text; int caret; const char* fixed; int fixedCaret; int step; };
    const Case cases[] = {
        {"100W", 4, "100W", 4, 100},
        {"10", 1, "10W", 1, 10},  // the W deleted: back at once, caret where it was
        {"", 0, "W", 0, 0},       // emptied at once: the unit alone, digits typed land before it
        {"0,5W", 4, "0,5W", 4, 0},
        {"5W0", 3, "5W0W", 3, 0},
    };
    for (const Case& c : cases) {
        const PowerTextFix f = TxPwrTextChanged(c.text, c.caret);
        EXPECT_EQ(f.text, c.fixed) << c.text;
        EXPECT_EQ(f.changed, f.text != c.text);
        EXPECT_EQ(f.caret, c.fixedCaret) << c.text;
        EXPECT_EQ(f.stepValue, c.step) << c.text;
    }
    // A digit typed into the emptied edit gives a power again.
    EXPECT_EQ(TxPwrTextChanged("5W", 1).stepValue, 5);
}

TEST(MaskClock, LocalTimePlusTheOffsetAcrossMidnight) {
    // TDateTime counts days, so a date plus a time of day gives one point in time.
    const auto at = [](int y, int m, int d, int h, int n, int s) { return EncodeDate(y, m, d) + EncodeTime(h, n, s); };
    struct Case { platform::TDateTime local; double hours; const char* date; const char* utc; };
    const Case cases[] = {
        {at(2026, 12, 16, 0, 30, 0), -1, "15.12.2026", "23:30:00"},
        {at(2026, 7, 1, 10, 0, 0), -2, "01.07.2026", "08:00:00"},
        {at(2026, 12, 31, 20, 0, 0), 5.5, "01.01.2027", "01:30:00"},
        {at(2026, 3, 1, 12, 34, 56), 0, "01.03.2026", "12:34:56"},
        {at(2024, 3, 1, 0, 0, 1), -1, "29.02.2024", "23:00:01"},
    };
    for (const Case& c : cases) {
        // The offset is passed in days, so each case's hours are divided by 24. For the first
        // case, 00:30 on 16.12 with -1 hour gives 23:30 on 15.12.
        const MaskClock k = AutoDateTime(c.local, c.hours / 24);
        EXPECT_EQ(k.date, c.date) << c.hours;
        EXPECT_EQ(k.utc, c.utc) << c.hours;
    }
}

TEST(MaskClock, EditorDatesAndTimesFromAndToTheLabels) {
    // Labels use dd.MM.yyyy and hh:mm:ss; any other form throws EConvertError.
    EXPECT_EQ(DateFromLabel("05.03.2026"), QDate(2026, 3, 5));
    EXPECT_EQ(TimeFromLabel("23:59:58"), QTime(23, 59, 58));
    EXPECT_EQ(MaskDateText(QDate(2026, 3, 5)), "05.03.2026");
    EXPECT_EQ(MaskTimeText(QTime(7, 8, 9)), "07:08:09");
    EXPECT_THROW(DateFromLabel("2026-03-05"), platform::EConvertError);
    EXPECT_THROW(TimeFromLabel("abc"), platform::EConvertError);
}

TEST(ClearMask, DefaultsInTheirOrderAndEmptyWhenAbsent) {
    testutil::TempAppDir dir;
    // The keys are read from the Vorgaben section regardless of their case, as rstrx shows, and a
    // key present with no value gives an empty text.
    dir.write("Kivo.ini", "[Vorgaben]\r\nCall=DL\r\nRstTx=59\r\nrstrx=57\r\nName=\r\nComments=a b\r\n");
    platform::TMemIniFile ini(dir.file("Kivo.ini"));
    // Gives eight field and value pairs in a fixed order, with an empty text for each key that is
    // not in the file.
    const auto values = ClearMaskValues(ini);
    const std::vector<std::pair<MaskField, QString>> expected = {
        {MaskField::Call, "DL"},     {MaskField::RstTx, "59"}, {MaskField::RstRx, "57"},
        {MaskField::Dok, ""},        {MaskField::Locator, ""}, {MaskField::Qth, ""},
        {MaskField::Name, ""},       {MaskField::Comments, "a b"},
    };
    EXPECT_EQ(values, expected);
}

namespace {

// A full mask whose call has outer blanks and whose QSL in date is unset.
MaskValues SampleMask() {
    MaskValues v;
    v.number = "12";
    v.date = "15.12.2026";
    v.utc = "08:30:00";
    v.band = "6m";
    v.mode = "Pactor";
    v.call = " dl1abc ";  // taken unchanged
    v.rstTx = "59 001";
    v.rstRx = "57";
    v.dok = "B01";
    v.name = "Hans";
    v.qth = "Berlin";
    v.locator = "JO62QM";
    v.txPwr = "100W";
    v.comments = "first\nsecond";
    v.qslOut = QDate(2026, 12, 20);
    return v;
}

}  // namespace

// The record has 16 fields in field order, and the unset QSL in is an empty text.
TEST(Save, RecordInFieldOrderWithCrLfComments) {
    const TDS ds = BuildMaskRecord(SampleMask());
    // Texts as typed, only the call without blanks at its ends.
    const QStringList expected = {"12", "15.12.2026", "08:30:00", "6m", "Pactor", "dl1abc", "59 001", "57", "B01",
                                  "Hans", "Berlin", "JO62QM", "100W", "first\r\nsecond", "20.12.2026", ""};
    EXPECT_EQ(QStringList(ds.f.begin(), ds.f.end()), expected);

    MaskValues v = SampleMask();
    // CR LF, a lone CR and a lone LF all become CR LF.
    v.comments = "a\r\nb\rc\n";
    EXPECT_EQ(BuildMaskRecord(v)[dsComments], "a\r\nb\r\nc\r\n");
}

TEST(Save, TheRecordComesBackFromTheLogAsBuilt) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("test.log"));
    log.CreateNew();
    // The planned record is written and read back, so every field must survive the log format
    // unchanged.
    const SavePlan plan = PlanSave(SampleMask());
    log.AppendRecord(plan.record);
    TDS back;
    ASSERT_TRUE(log.ReadAt(back, 1));
    EXPECT_EQ(back, plan.record);
}

TEST(Save, PlanNamesTheRowAndTheNextNumber) {
    const SavePlan plan = PlanSave(SampleMask());
    // The row is the number read as an integer, and the next number is one more.
    EXPECT_EQ(plan.row, 12);
    EXPECT_EQ(plan.nextNumber, "13");
    MaskValues v = SampleMask();
    v.number = "0099";
    // "0099" reads as 99, so the next number is 100, with no padding kept.
    EXPECT_EQ(PlanSave(v).nextNumber, "100");  // no leading zeros

    // A number with other characters throws, and the message quotes the text.
    v.number = "12a";
    try {
        PlanSave(v);
        FAIL() << "no error";
    } catch (const platform::EConvertError& e) {
        EXPECT_TRUE(e.Message().contains("12a")) << e.Message().toStdString();
    }
}

TEST(ContestNumber, CountsUpWithAtLeastThreeDigits) {
    struct Case { const char* text; const char* next; };
    // The result is padded to at least three digits, with a minus sign before the padding: -5
    // gives -004. 2147483647 gives 2147483648, so counting does not stop at the int limit.
    const Case cases[] = {{"009", "010"}, {"007", "008"}, {"999", "1000"}, {"1", "002"},
                          {"0", "001"},   {"0041", "042"}, {"-5", "-004"}, {"2147483647", "2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(NextContestNumber(c.text), c.next) << c.text;
    EXPECT_THROW(NextContestNumber("A1"), platform::EConvertError);
    EXPECT_THROW(NextContestNumber(""), platform::EConvertError);
}

TEST(ContestNumber, SettingsOfTheContestText) {
    testutil::TempAppDir dir;
    // A fresh ini file gives an empty contest text and numbering off; both are read from the
    // ErgRstTx section.
    platform::TMemIniFile ini(dir.file("Kivo.ini"));
    EXPECT_EQ(ContestText(ini), "");
    EXPECT_FALSE(ContestNumbering(ini));
    ini.WriteString("ErgRstTx", "Text", "009");
    ini.WriteBool("ErgRstTx", "Nummer", true);
    EXPECT_EQ(ContestText(ini), "009");
    EXPECT_TRUE(ContestNumbering(ini));
}

TEST(DxccCaption, NameWithTheShortcutOrNothing) {
    // The name gets the shortcut hint appended, while an empty name gives an empty caption with no
    // hint.
    EXPECT_EQ(DxccValueCaption("Germany"), "Germany  ([Strg]+[D]XCC)");
    EXPECT_EQ(DxccValueCaption(""), "");
}
