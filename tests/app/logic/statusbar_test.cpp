/*
 * Tests for the status bar text. Placeholders in a template are replaced from a context of log,
 * reference list, time and version facts, each on the text built so far. Also tested are the QSO
 * count of the log grid, whether the timer runs, and inserting a placeholder at the caret of the
 * template field.
 */
#include "app/logic/statusbar.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// An open log with a fixed time and tick count and a full path of which only the file name is
// shown; reference slots two and three are empty.
StatusBarContext OpenLog() {
    StatusBarContext c;
    c.now = EncodeDate(2026, 12, 15) + EncodeTime(9, 7, 30);
    c.tickCount = 4000000000u;
    c.logOpen = true;
    c.qsoCount = 1234;
    c.lastCall = "DL1ABC";
    c.logFileName = "/home/op/kivo/contest.log";
    c.refLogs = {"a.log", "", "", "d.log"};
    return c;
}

// Replacement ignores case. REF_LOG_n gives the n-th reference path and empty text for an empty
// slot, which leaves the double space. REF_COUNT is 0 while the reference list is hidden.
TEST(StatusBar, PlaceholdersAreReplacedInAnyCase) {
    const StatusBarContext c = OpenLog();
    EXPECT_EQ(BuildStatusBarText("Log LOG_FILE: QSO_COUNT QSOs, zuletzt LAST_CALL", c),
              "Log contest.log: 1234 QSOs, zuletzt DL1ABC");
    EXPECT_EQ(BuildStatusBarText("log_file / qso_count / Last_Call", c), "contest.log / 1234 / DL1ABC");
    EXPECT_EQ(BuildStatusBarText("ohne Variablen", c), "ohne Variablen");
    EXPECT_EQ(BuildStatusBarText("LONG_DATE|SHORT_DATE|TIME|TICK_COUNT", c),
              "Dienstag, 15. Dezember 2026|15.12.2026|09:07|4000000000");
    EXPECT_EQ(BuildStatusBarText("LIST_STATE REF_COUNT REF_LOG_1 REF_LOG_2 REF_LOG_4", c), "Log 0 a.log  d.log");
    EXPECT_EQ(BuildStatusBarText("KIVO_VERSION CALLBOOKACCESS_VERSION LOGFILEACCESS_VERSION LOGCONVERTER_VERSION", c),
              "0.8d 1.0 1.2 1.0");
}

// With no log open, the log placeholders stay exactly as typed, in their own case, while REF_COUNT
// still becomes 0.
TEST(StatusBar, WithoutALogTheLogFactsStayAsWritten) {
    StatusBarContext c = OpenLog();
    c.logOpen = false;
    EXPECT_EQ(BuildStatusBarText("QSO_COUNT LAST_CALL LOG_FILE list_state REF_COUNT", c),
              "QSO_COUNT LAST_CALL LOG_FILE list_state 0");
}

// LIST_STATE names the list on show, and REF_COUNT gives refCount only while the reference list is
// shown. RAC_VERSION stays as written until racVersion is set.
TEST(StatusBar, ReferenceListAndCallBookVersion) {
    StatusBarContext c = OpenLog();
    c.refListShown = true;
    c.refCount = 0;  // the reference list found nothing
    EXPECT_EQ(BuildStatusBarText("LIST_STATE REF_COUNT", c), "Ref-Logs 0");
    c.refCount = 17;
    EXPECT_EQ(BuildStatusBarText("REF_COUNT", c), "17");
    c.refListShown = false;
    EXPECT_EQ(BuildStatusBarText("REF_COUNT", c), "0");

    EXPECT_EQ(BuildStatusBarText("RAC_VERSION", c), "RAC_VERSION") << "no call-book library yet";
    c.racVersion = 312;
    EXPECT_EQ(BuildStatusBarText("rac_version", c), "312");
}

// Replacements run in the list's order, LONG_DATE to LOGCONVERTER_VERSION, eighteen in all. A
// value that holds a later placeholder is replaced again, while one holding an earlier placeholder
// keeps it.
TEST(StatusBar, EachReplacementWorksOnTheResultOfTheOnesBefore) {
    StatusBarContext c = OpenLog();
    c.lastCall = "ref_log_1";  // a later placeholder inside an earlier value is replaced
    c.refLogs[3] = "TIME";     // an earlier one inside a later value is not
    EXPECT_EQ(BuildStatusBarText("LAST_CALL REF_LOG_4", c), "a.log TIME");
    EXPECT_EQ(StatusBarPlaceholders().size(), 18);
    EXPECT_EQ(StatusBarPlaceholders().first(), "LONG_DATE");
    EXPECT_EQ(StatusBarPlaceholders().last(), "LOGCONVERTER_VERSION");
}

// The grid count is rows minus one, and 0 when the given text is empty, since an empty log keeps
// one empty row. The timer runs for any non-empty template, even a single space. The placeholder
// is trimmed and inserted at the caret, clamped to the text's end, and the caret lands after it: 5
// + 8 = 13.
TEST(StatusBar, GridCountsAndTheTemplateField) {
    EXPECT_EQ(GridQsoCount(2, ""), 0) << "an empty log keeps one empty row";
    EXPECT_EQ(GridQsoCount(2, "1"), 1);
    EXPECT_EQ(GridQsoCount(101, "1"), 100);
    EXPECT_EQ(GridQsoCount(1, ""), 0);

    EXPECT_FALSE(StatusBarTimerEnabled(""));
    EXPECT_TRUE(StatusBarTimerEnabled(" "));

    const TemplateInsert ins = InsertPlaceholder("Log: ", 5, " LOG_FILE ");
    EXPECT_EQ(ins.text, "Log: LOG_FILE");
    EXPECT_EQ(ins.caret, 13);
    EXPECT_EQ(InsertPlaceholder("ab", 1, "TIME").text, "aTIMEb");
    EXPECT_EQ(InsertPlaceholder("ab", 99, "TIME").text, "abTIME");
}

}  // namespace
