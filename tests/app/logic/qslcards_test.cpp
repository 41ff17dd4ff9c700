// Which QSOs still get a card, the "no QSL" mark, and a received card's date and time.
#include "app/logic/qslcards.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace kivo;

namespace {
// Builds a QSO from call, band, mode, date, comments and sent-card date. Every other field stays
// empty.
TDS Qso(const char* call, const char* band, const char* mode = "CW", const char* date = "01.05.2024",
        const char* comments = "", const char* qslOut = "") {
    TDS ds;
    ds[dsCall] = call;
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsDate] = date;
    ds[dsComments] = comments;
    ds[dsQslOut] = qslOut;
    return ds;
}

// A single rule sees the whole log in order, so each answer depends on the QSOs before it.
std::vector<bool> Cards(const QslCardOptions& o, const std::vector<TDS>& log) {
    QslCardRule rule(o);
    std::vector<bool> cards;
    for (const TDS& ds : log) cards.push_back(rule.NeedsCard(ds));
    return cards;
}
}  // namespace

TEST(QslCards, FirstQsoPerCallAndTheOptionsThatAreOn) {
    const std::vector<TDS> log = {Qso("DL1AB", "20m"), Qso("DL1AB", "40m"), Qso("DL1AB", "20m"),
                                  Qso("DL1AB", "40m", "SSB"), Qso("dl1ab", "20m")};
    // The options are positional. The first gives a card only to the first QSO of a call. The
    // second also gives one for a new band, and the third for a new mode.
    EXPECT_EQ(Cards({}, log), (std::vector<bool>{true, true, true, true, true})) << "every QSO";
    EXPECT_EQ(Cards({true}, log), (std::vector<bool>{true, false, false, false, true})) << "case of the call counts";
    // With band on: 20m and 40m get cards. The repeat 20m and the SSB QSO on an already seen 40m
    // get none. "dl1ab" gets one because calls compare case-sensitively.
    EXPECT_EQ(Cards({true, true}, log), (std::vector<bool>{true, true, false, false, true}));
    // Adding mode gives the 40m SSB QSO a card, since SSB is new there.
    EXPECT_EQ(Cards({true, true, true}, log), (std::vector<bool>{true, true, false, true, true}));
}

TEST(QslCards, SentCardsAndNoQslInAnyCaseGetNoneButCountAsEarlier) {
    const std::vector<TDS> log = {Qso("G4XYZ", "20m", "CW", "01.05.2024", "", "02.05.2024"),
                                  Qso("G4XYZ", "20m"), Qso("OE1ZZ", "20m", "CW", "01.05.2024", "pse No QsL"),
                                  Qso("OE1ZZ", "20m")};
    // With no options, a QSO with a sent date or a "no QSL" mark in any case gets no card; all the
    // others get one.
    EXPECT_EQ(Cards({}, log), (std::vector<bool>{false, true, false, true}));
    // Those QSOs still count as earlier ones for their calls, so with first-per-call on, no QSO
    // here gets a card.
    EXPECT_EQ(Cards({true}, log), (std::vector<bool>{false, false, false, false}));
}

TEST(QslCards, DayAndYearCompareTheDatesAsDates) {
    const std::vector<TDS> log = {Qso("DL1AB", "20m", "CW", "01.05.2024"), Qso("DL1AB", "20m", "CW", "1.5.2024"),
                                  Qso("DL1AB", "20m", "CW", "02.05.2024"), Qso("DL1AB", "20m", "CW", "01.01.2025")};
    // The fourth option separates days. "1.5.2024" is the same date as "01.05.2024", so it gets
    // none, while the next day and the next year each get one.
    EXPECT_EQ(Cards({true, false, false, true}, log), (std::vector<bool>{true, false, true, true}));
    // The fifth option separates years, so 02.05.2024 falls in a year already seen and gets none.
    EXPECT_EQ(Cards({true, false, false, false, true}, log), (std::vector<bool>{true, false, false, true}));
}

TEST(QslCards, NoQslToggles) {
    EXPECT_EQ(ToggleNoQsl("abc"), "abc / no QSL");
    EXPECT_EQ(ToggleNoQsl("abc / no QSL"), "abc");
    EXPECT_EQ(ToggleNoQsl(""), "no QSL");
    EXPECT_EQ(ToggleNoQsl("no QSL"), "");
    // The mark is matched only in its exact case. Any other spelling counts as text, and a mark is
    // appended after " / ".
    EXPECT_EQ(ToggleNoQsl("no qsl"), "no qsl / no QSL") << "the mark itself is written in one case";
}

TEST(QslCards, TypedDateAndTimeExpand) {
    struct Case { const char* typed; const char* date; const char* time; };
    // Four digits become day and month with the given year, and hours and minutes. Six digits add
    // the century to the year, and seconds to the time. Eight digits are a full date, while the
    // time stays as typed. Two digits change only the time, to a full hour. Anything else comes
    // back unchanged.
    const Case cases[] = {{"0512", "05.12.2026", "05:12"}, {"051204", "05.12.2004", "05:12:04"},
                          {"05122004", "05.12.2004", "05122004"}, {"14", "14", "14:00"},
                          {"5.12.04", "5.12.04", "5.12.04"}, {"14:30", "14:30", "14:30"}, {"12345", "12345", "12345"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandCardDate(c.typed, 2026), c.date) << c.typed;
        EXPECT_EQ(ExpandCardTime(c.typed), c.time) << c.typed;
    }
}

// The whole log at once, on all cores, answers as the rule fed one line after the other: over
// enough records for several threads, keys that repeat, marks in any case, dates that do not
// read, bytes outside ASCII and lines cut short.
TEST(QslCards, WholeLogAtOnceAnswersAsLineByLine) {
    const char* calls[] = {"DL1AB", "dl1ab", "G4XYZ", "OE1ZZ", "F5\x80Z", "", "DL1AB/P", "S5\x9a" "A"};
    const char* bands[] = {"20m", "40m", "", "2m"};
    const char* modes[] = {"CW", "SSB", "FT8"};
    const char* dates[] = {"01.05.2024", "1.5.2024", "02.05.2024", "01.01.2025", "31.02.2024", "", "xx", "01.05.24"};
    const char* comments[] = {"", "", "", "pse No QsL", "noqsl", "no  qsl", "NO QSL!", "tnx \x9cno qs"};
    const char* sent[] = {"", "", "", "02.05.2024"};
    // The fixed seed makes the generated log the same on every run.
    std::mt19937 random(38);
    auto pick = [&random](const auto& pool) { return pool[random() % std::size(pool)]; };
    std::vector<QByteArray> lines;
    for (int i = 0; i < 20000; ++i) {
        QByteArray line = QByteArray::number(i + 1) + ";" + pick(dates) + ";12:00;" + pick(bands) + ";" + pick(modes) + ";" +
                          pick(calls) + ";599;599;;;;;;" + pick(comments) + ";" + pick(sent) + ";";
        // Every 997th line, the first included, is cut at the first separator from offset 25
        // onward, which drops its later fields.
        if (i % 997 == 0) line.truncate(line.indexOf(';', 25));  // a line with fewer fields
        lines.push_back(line);
    }
    // lineOf is 1-based and returns a view into the stored bytes, which live for the whole test.
    auto lineOf = [&lines](int n) { return std::string_view(lines[size_t(n - 1)].constData(), size_t(lines[size_t(n - 1)].size())); };
    for (int bits = 0; bits < 32; ++bits) {
        // The 32 bit patterns cover every combination of the five options.
        const QslCardOptions o{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
        QslCardRule rule(o);
        std::vector<int> expected;
        for (int n = 1; n <= int(lines.size()); ++n)
            if (rule.NeedsCard(lineOf(n))) expected.push_back(n);
        // The reference is the rule fed one line at a time. QslCardPositions must return the same
        // 1-based positions in ascending order.
        EXPECT_EQ(QslCardPositions(o, int(lines.size()), lineOf), expected) << "options " << bits;
    }
    // A log of zero lines gives an empty result.
    EXPECT_TRUE(QslCardPositions({true}, 0, lineOf).empty());
}
