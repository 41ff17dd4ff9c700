/*
 * Checks duplicate search over a log's rows and the notice built for a duplicate. FindDuplicate
 * takes a row source and a query of call, band, mode, date and an option mask, and gives the first
 * matching row number or 0. The call is always compared, and the mask adds band, mode and date.
 * Rows are numbered from 1 because row 0 of each source is its heading, which the search never
 * reads. The key and answer helpers turn a pressed key into a result code and that code into the
 * user's choice.
 */
#include "app/logic/dupcheck.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Fixes the UTC, RST TX and QSL out values, so the records differ only in number, date, band, mode
// and call; the notice test below expects these fixed values.
TDS Qso(const char* nr, const char* date, const char* band, const char* mode, const char* call) {
    TDS ds;
    ds[dsNr] = nr;
    ds[dsDate] = date;
    ds[dsUtc] = "12:00:00";
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsCall] = call;
    ds[dsRstTx] = "59";
    ds[dsQslOut] = "02.01.2027";
    return ds;
}

// Rows kept as Latin-1 bytes and decoded into one scratch buffer that every read overwrites:
// a check that held one field while reading the next would compare garbage.
class ScratchRows : public TDupRows {
public:
    explicit ScratchRows(const std::vector<TDS>& records) {
        for (const TDS& ds : records) {
            std::vector<QByteArray> row;
            for (const QString& f : ds.f) row.push_back(f.toLatin1());
            rows_.push_back(row);
        }
    }
    // The heading counts as a row, so five records give 6 and records sit at rows 1 to 5, the
    // numbers FindDuplicate returns.
    int RowCount() const override { return int(rows_.size()) + 1; }
    QStringView Field(int row, int column) const override {
        ++reads;
        scratch_ = row == 0 ? QString("heading") : QString::fromLatin1(rows_[size_t(row - 1)][size_t(column)]);
        return scratch_;
    }
    // Mutable so the const Field can count its calls; the heading test resets it and compares it
    // with the number of records.
    mutable int reads = 0;

private:
    std::vector<std::vector<QByteArray>> rows_;
    mutable QString scratch_;
};

class DupCheck : public ::testing::Test {
protected:
    // Rows 1 to 5: row 2 has the call in lower case, row 3 has band 20M and mode ssb, row 4 has a
    // one-letter call, and row 5 has a /P suffix.
    std::vector<TDS> log{
        Qso("1", "01.12.2026", "20m", "SSB", "DL1ABC"),
        Qso("2", "02.12.2026", "40m", "CW", "dl1abc"),
        Qso("3", "03.12.2026", "20M", "ssb", "DL1ABC"),
        Qso("4", "03.12.2026", "2m", "FM", "X"),
        Qso("5", "04.12.2026", "20m", "SSB", "DL1ABC/P"),
    };
};

}  // namespace

// Row 0 means no match, and only the first match is given: the call-only case finds row 1 although
// rows 2 and 3 hold the same call. The cases show calls and modes compared without regard to case,
// while bands are compared exactly.
TEST_F(DupCheck, MatchesAsTheOptionsSay) {
    struct Case { const char* call; const char* band; const char* mode; const char* date; unsigned mask; int row; };
    const Case cases[] = {
        {"dl1abc", "80m", "AM", "09.09.2026", 0, 1},            // call only, without regard to case: the first
        {"DL1ABC", "40m", "CW", "", dcBand | dcMode, 2},
        {"DL1ABC", "20m", "SSB", "03.12.2026", dcBand | dcDate, 0},  // 20M never matches 20m
        {"DL1ABC", "20M", "", "03.12.2026", dcBand | dcDate, 3},
        {"DL1ABC", "", "SSB", "03.12.2026", dcMode | dcDate, 3},    // ssb matches SSB
        {"DL1ABC", "", "cw", "", dcMode, 2},
        {"dl1abc", "", "", "02.12.2026", dcDate, 2},
        {"DL1ABC", "20m", "SSB", "01.12.2026", dcBand | dcMode | dcDate, 1},
        {"DL1ABC", "20m", "SSB", "05.12.2026", dcBand | dcMode | dcDate, 0},
        {"x", "", "", "", 0, 4},                                  // one character is still looked up
        {"DL1ABC ", "", "", "", 0, 0},                            // whole texts, untrimmed
        {"DL1AB", "", "", "", 0, 0},
        {"dl1abc/p", "", "", "", 0, 5},
        {"", "", "", "", 0, 0},
    };
    // Every case runs against the fixture log through the plain row source.
    const TRecordRows rows(log);
    for (const Case& c : cases)
        EXPECT_EQ(FindDuplicate(rows, {c.call, c.band, c.mode, c.date, c.mask}), c.row)
            << c.call << " " << c.band << " " << c.mode << " " << c.date << " mask " << c.mask;
}

// A row 6 is added whose call starts with a Latin-1 capital letter.
TEST_F(DupCheck, CaseIsFoldedForAsciiOnly) {
    log.push_back(Qso("6", "05.12.2026", "20m", "SSB", ""));
    log.back()[dsCall] = QString::fromLatin1("\xD6" "Z1A");  // Ö
    const TRecordRows rows(log);
    // ö is not folded to Ö, so there is no match, while the ASCII rest z1a still matches Z1A in
    // the next query.
    EXPECT_EQ(FindDuplicate(rows, {QString::fromLatin1("\xF6" "z1a"), {}, {}, {}, 0}), 0);  // ö
    EXPECT_EQ(FindDuplicate(rows, {QString::fromLatin1("\xD6" "z1a"), {}, {}, {}, 0}), 6);
}

TEST_F(DupCheck, EmptyListsFindNothing) {
    const std::vector<TDS> none;
    EXPECT_EQ(FindDuplicate(TRecordRows(none), {"DL1ABC", {}, {}, {}, 0}), 0);
    // A log without records shows one empty row 1.
    const std::vector<TDS> emptyRow(1);
    // A single default record has an empty call, so even with every option set no row matches.
    EXPECT_EQ(FindDuplicate(TRecordRows(emptyRow), {"DL1ABC", {}, {}, {}, dcBand | dcMode | dcDate}), 0);
}

// Each Field call overwrites the one buffer, so these full-mask matches only come out right if
// each compared value is used before the next field is read.
TEST_F(DupCheck, RunsOnAModelThatReusesOneBuffer) {
    const ScratchRows rows(log);
    EXPECT_EQ(FindDuplicate(rows, {"DL1ABC", "20M", "SSB", "03.12.2026", dcBand | dcMode | dcDate}), 3);
    EXPECT_EQ(FindDuplicate(rows, {"dl1abc", "40m", "cw", "02.12.2026", dcBand | dcMode | dcDate}), 2);
    // The heading row is never read.
    rows.reads = 0;
    // Row 0's text is "heading", so a match here could only come from reading it.
    EXPECT_EQ(FindDuplicate(rows, {"heading", {}, {}, {}, 0}), 0);
    // Five reads for five rows: with the call different in every row, band, mode and date are
    // never read.
    EXPECT_EQ(rows.reads, int(log.size()));  // one read per row while the call differs
}

// Record 2 gives 16 label and value pairs in field order, empty fields included.
TEST_F(DupCheck, NoticeListsAllSixteenFields) {
    const TRecordRows rows(log);
    const auto values = DuplicateNoticeValues(rows, 2);
    const std::vector<std::pair<QString, QString>> expected = {
        {"#", "2"},        {"Date", "02.12.2026"}, {"UTC", "12:00:00"}, {"Band", "40m"},
        {"Mode", "CW"},    {"Call", "dl1abc"},     {"RST TX", "59"},    {"RST RX", ""},
        {"DOK", ""},       {"Name", ""},           {"QTH", ""},         {"Locator", ""},
        {"TX Pwr", ""},    {"Comments", ""},       {"QSL Out", "02.01.2027"}, {"QSL In", ""},
    };
    EXPECT_EQ(values, expected);
    // The heading row spells this label "QSL in", while the notice uses "QSL In", so the notice
    // does not take its labels from row 0.
    EXPECT_EQ(rows.Field(0, 15), u"QSL in");
    EXPECT_TRUE(rows.Field(9, 0).isEmpty());  // outside the list
}

// Only the keys 1, 2 and 3 give a result. Any other result, 0 included, maps to GoOn, so a closed
// notice goes on as if the first choice was made.
TEST(DupNotice, KeysAndAnswers) {
    EXPECT_EQ(DupNoticeKeyResult('1'), 1);
    EXPECT_EQ(DupNoticeKeyResult('2'), 2);
    EXPECT_EQ(DupNoticeKeyResult('3'), 3);
    for (QChar c : {QChar('4'), QChar('0'), QChar('a'), QChar(13), QChar(27)}) EXPECT_EQ(DupNoticeKeyResult(c), 0);
    EXPECT_EQ(DupAnswerFromResult(1), DupAnswer::GoOn);
    EXPECT_EQ(DupAnswerFromResult(2), DupAnswer::Discard);
    EXPECT_EQ(DupAnswerFromResult(3), DupAnswer::Correct);
    for (int r : {0, -1, 4, 99}) EXPECT_EQ(DupAnswerFromResult(r), DupAnswer::GoOn);
}
