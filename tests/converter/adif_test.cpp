// ADIF writing and reading of single records, and the import into a log.
#include "formats/AdifFormat.h"
#include "converter/ConverterOps.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"
#include "support/testutil.h"

#include <QDir>
#include <map>
#include <gtest/gtest.h>

using namespace converter;
using namespace platform;

namespace {

// ReadAll pulls records from an AdifReader over bytes in memory until Next returns false. It
// reuses one TDS, and push_back stores a copy of each record.
std::vector<TDS> ReadAll(const QByteArray& adif) {
    AdifReader r(adif);
    std::vector<TDS> out;
    TDS ds;
    while (r.Next(ds)) out.push_back(ds);
    return out;
}

// Sample is a full record in the log's own forms: a dd.mm.yyyy date, an hh:mm:ss time, a power
// with its W, and a QSL-out date. The write tests compare its ADIF forms against these.
TDS Sample() {
    TDS ds;
    ds[dsNr] = "17";
    ds[dsDate] = "01.02.2004";
    ds[dsUtc] = "12:34:56";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = "QQ0ABC";
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsName] = "Hans";
    ds[dsLocator] = "JO40AB";
    ds[dsTxPwr] = "100W";
    ds[dsQslOut] = "05.02.2004";
    return ds;
}

// kMin holds exactly the five items that HasRequiredFields checks, with a four-digit time. The
// read tests append items to it and mostly close it with <EOR>.
const QByteArray kMin = "<QSO_DATE:8>20040201<TIME_ON:4>1234<BAND:3>20m<MODE:2>CW<CALL:6>QQ0ABC";

}  // namespace

// The date becomes yyyymmdd, the time loses its colons and the power loses its W. The QSL-out date
// gives QSLSDATE with QSL_SENT Y, and the missing received date gives QSL_RCVD N. The record
// number "17" is not written. The record ends after <EOR> on the fourth CRLF line.
TEST(AdifWrite, FourLinesPerRecord) {
    QByteArray out;
    AppendAdifRecord(out, Sample());
    EXPECT_EQ(out,
              "<QSO_DATE:8>20040201<TIME_ON:6>123456<BAND:3>20m<MODE:3>SSB<CALL:6>QQ0ABC\r\n"
              "<RST_SENT:2>59<RST_RCVD:2>57<NAME:4>Hans\r\n"
              "<GRIDSQUARE:6>JO40AB<TX_PWR:3>100\r\n"
              "<QSLSDATE:8>20040205<QSL_SENT:1>Y<QSL_RCVD:1>N<EOR>\r\n");
}

// A mode that ADIF names as a submode goes out as MODE with SUBMODE, and the import takes the
// SUBMODE back as the log's mode unless the MODE is one of the mask's own (SSB over USB, PSK
// over PSK31); modes of their own stay as they were.
TEST(AdifWrite, SubmodesUnderTheirMode) {
    // Each case holds the log's mode, bytes the output must contain and the mode read back. A
    // "<CALL" right after MODE proves that no SUBMODE was written. Lower-case "ft4" is written as
    // FT4, and "Pactor" is written as given but comes back upper-cased.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"FT4", "<MODE:4>MFSK<SUBMODE:3>FT4", "FT4"}, {"ft4", "<MODE:4>MFSK<SUBMODE:3>FT4", "FT4"},
        {"USB", "<MODE:3>SSB<SUBMODE:3>USB", "SSB"}, {"PSK31", "<MODE:3>PSK<SUBMODE:5>PSK31", "PSK"},
        {"JT65A", "<MODE:4>JT65<SUBMODE:5>JT65A", "JT65A"}, {"Q65", "<MODE:4>MFSK<SUBMODE:3>Q65", "Q65"},
        {"SSB", "<MODE:3>SSB<CALL", "SSB"}, {"FT8", "<MODE:3>FT8<CALL", "FT8"}, {"PSK", "<MODE:3>PSK<CALL", "PSK"},
        {"Pactor", "<MODE:6>Pactor<CALL", "PACTOR"}, {"MFSK", "<MODE:4>MFSK<CALL", "MFSK"}};
    for (auto [mode, written, readBack] : cases) {
        TDS ds = Sample();
        ds[dsMode] = mode;
        QByteArray out;
        AppendAdifRecord(out, ds);
        EXPECT_TRUE(out.contains(written)) << mode << " " << out.constData();
        // "<EOH>" goes in front so the reader takes the written bytes as a record after a header.
        const std::vector<TDS> back = ReadAll("<EOH>" + out);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0][dsMode], readBack) << mode;
    }
}

// Another program's record: the SUBMODE before or after its MODE; a MODE of the mask's table
// keeps its place, any other gives way to the SUBMODE; an empty SUBMODE changes nothing.
TEST(AdifRead, SubmodeOnlyUnderAModeTheMaskHasNot) {
    const QByteArray head = "<QSO_DATE:8>20040201<TIME_ON:4>1234<BAND:3>20m<CALL:6>QQ0ABC";
    // PAC with PAC2 gives PAC2, and SSBX with USB gives USB, while PACTOR and SSB keep their
    // place; so only exact table names hold against a SUBMODE. An empty SUBMODE leaves MFSK, and a
    // lone SUBMODE becomes the mode.
    const std::pair<QByteArray, const char*> cases[] = {
        {"<MODE:3>SSB<SUBMODE:3>USB", "SSB"}, {"<MODE:3>ssb<SUBMODE:3>LSB", "SSB"},
        {"<SUBMODE:3>USB<MODE:3>SSB", "SSB"}, {"<MODE:3>PSK<SUBMODE:7>8PSK125", "PSK"},
        {"<MODE:2>CW<SUBMODE:3>PCW", "CW"}, {"<MODE:4>RTTY<SUBMODE:4>ASCI", "RTTY"},
        {"<MODE:6>PACTOR<SUBMODE:4>PAC2", "PACTOR"}, {"<MODE:3>PAC<SUBMODE:4>PAC2", "PAC2"},
        {"<MODE:4>MFSK<SUBMODE:3>FT4", "FT4"}, {"<SUBMODE:3>ft4<MODE:4>MFSK", "FT4"},
        {"<MODE:4>JT65<SUBMODE:5>JT65A", "JT65A"}, {"<MODE:4>MFSK<SUBMODE:0>", "MFSK"},
        {"<SUBMODE:3>FT4", "FT4"}, {"<MODE:3>JT9<SUBMODE:9>JT9E FAST", "JT9"},  // no mode the log keeps
        {"<MODE:4>SSBX<SUBMODE:3>USB", "USB"}};
    for (const auto& [items, want] : cases) {
        const std::vector<TDS> got = ReadAll(head + items + "<EOR>");
        ASSERT_EQ(got.size(), 1u) << items.constData();
        EXPECT_EQ(got[0][dsMode], want) << items.constData();
    }
    // A SUBMODE is the record's own: the next record keeps its MODE.
    EXPECT_EQ(ReadAll(head + "<MODE:4>MFSK<SUBMODE:3>FT4<EOR>" + kMin + "<EOR>")[1][dsMode], "CW");
    // CW is a table mode, so the SUBMODE after it does not replace it.
    EXPECT_EQ(ReadAll(kMin + "<SUBMODE:3>FT4<EOR>")[0][dsMode], "CW");
}

// The shared Log4OM file: every SSB QSO (111 of them with SUBMODE USB or LSB) stays SSB.
TEST(AdifRead, Log4OmSsbStaysSsb) {
    // modes["SSB"] inserts a key, so the other modes are checked with count, which does not add
    // entries.
    std::map<QString, int> modes;
    for (const TDS& ds : ReadAll(platform::ReadWholeFile(testutil::TestDataDir() + "adif/Log4OM.adi"))) ++modes[ds[dsMode]];
    EXPECT_EQ(modes["SSB"], 111);
    EXPECT_EQ(modes.count("USB") + modes.count("LSB"), 0u);
}

TEST(AdifWrite, EmptyPowerCommentsAndUnreadableDate) {
    // The clock is fixed because an unreadable date is written as the clock's date: both the
    // yyyy-mm-dd date and "kaputt" come out as 20260304. It is reset right after the write so
    // later tests see the real clock.
    SetClockForTesting(EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7));
    TDS ds = Sample();
    ds[dsTxPwr].clear();
    ds[dsDate] = "2004-02-01";
    ds[dsComments] = QStringLiteral("a\r\nb <c> & \u00e4");
    ds[dsQslIn] = "kaputt";
    QByteArray out;
    AppendAdifRecord(out, ds);
    SetClockForTesting(std::nullopt);
    EXPECT_TRUE(out.startsWith("<QSO_DATE:8>20260304"));
    // The empty power is still written as a zero-length TX_PWR. The comment's CRLF becomes one
    // blank, <, > and & stay, and ä goes out as the single byte 0xE4. That makes 11 bytes: a,
    // blank, b, blank, <, c, >, blank, &, blank, ä.
    EXPECT_TRUE(out.contains("<TX_PWR:0><COMMENT:11>a b <c> & \xe4\r\n")) << out.constData();
    // An unreadable received date still gives QSL_RCVD Y, dated by the clock.
    EXPECT_TRUE(out.contains("<QSLRDATE:8>20260304<QSL_RCVD:1>Y<EOR>"));
    EXPECT_EQ(AdifHeader("https://h.example"), "This log was created with Kivo LogConverter - https://h.example<EOH>\r\n\r\n");
}

TEST(AdifRead, ValuesByDeclaredLength) {
    struct Case { const char* what; QByteArray text; int field; QString want; };
    // Lengths count bytes, but a value stops at a following item. For example, COMMENT:9 over
    // "ab\ncd\n<NA" ends before "<NAME", its trailing line break is trimmed, and NAME is still
    // read. A six-digit date is converted without a check, giving ".02.2004", and a two-digit time
    // gives "12::00". Upper-case BAND values are lowered.
    const Case cases[] = {
        {"< inside a value", kMin + "<COMMENT:9>a<b> <c>d<EOR>", dsComments, "a<b> <c>d"},
        {"blanks and remarks between items", "<CALL:5>N5ILQ // remark\r\n <BAND:3>20M\r\n<QSO_DATE:8>20220602 <TIME_ON:6>182054<MODE:2>CW<EOR>", dsCall, "N5ILQ"},
        {"band in lower case", "<CALL:5>N5ILQ // remark\r\n <BAND:3>20M\r\n<QSO_DATE:8>20220602 <TIME_ON:6>182054<MODE:2>CW<EOR>", dsBand, "20m"},
        {"multi-line value keeps its lines", kMin + "<COMMENT:8>ab\r\ncd\r\n<EOR>", dsComments, "ab\r\ncd\r\n"},
        {"no length: up to the next <", kMin + "<NAME>Fritz \r\n<EOR>", dsName, "Fritz"},
        {"length running into the next item", kMin + "<COMMENT:9>ab\ncd\n<NAME:3>Udo<EOR>", dsComments, "ab\ncd"},
        {"... which is still read", kMin + "<COMMENT:9>ab\ncd\n<NAME:3>Udo<EOR>", dsName, "Udo"},
        {"length beyond the end", kMin + "<NAME:30>Udo", dsName, "Udo"},
        {"typed item", kMin + "<NAME:3:S>Udo<EOR>", dsName, "Udo"},
        {"tag names in any case", "<call:4>dl1a<Band:2>2M<mode:2>fm<qso_date:8>20200101<time_on:4>0102<eor>", dsCall, "DL1A"},
        {"time of four digits", kMin + "<EOR>", dsUtc, "12:34:00"},
        {"date", kMin + "<EOR>", dsDate, "01.02.2004"},
        {"short date converted unchecked", kMin + "<QSO_DATE:6>200402<EOR>", dsDate, ".02.2004"},
        {"time of six digits", kMin + "<TIME_ON:6>123456<EOR>", dsUtc, "12:34:56"},
        {"time of five digits", kMin + "<TIME_ON:5>12345<EOR>", dsUtc, "12:34:00"},
        {"time of two digits", kMin + "<TIME_ON:2>12<EOR>", dsUtc, "12::00"},
        {"QSO_DATE_OFF is not the date", kMin + "<QSO_DATE_OFF:8>20040202<EOR>", dsDate, "01.02.2004"},
        {"BAND_RX is not the band", kMin + "<BAND_RX:3>40m<EOR>", dsBand, "20m"},
        {"GRIDSQUARE_EXT is not the locator", kMin + "<GRIDSQUARE:4>jo40<GRIDSQUARE_EXT:2>xa<EOR>", dsLocator, "JO40"},
        {"COMMENT_INTL", kMin + "<COMMENT:1>x<COMMENT_INTL:1>y<EOR>", dsComments, "x"},
        {"NAME_INTL", kMin + "<NAME:1>x<NAME_INTL:1>y<EOR>", dsName, "x"},
        {"QTH_INTL", kMin + "<QTH:1>x<QTH_INTL:1>y<EOR>", dsQth, "x"},
        {"QSL_SENT_VIA", kMin + "<QSL_SENT_VIA:1>Y<EOR>", dsQslOut, ""},
        {"QSL_RCVD_VIA", kMin + "<QSL_RCVD_VIA:1>Y<EOR>", dsQslIn, ""},
        {"QSL_SENT Y alone", kMin + "<QSL_SENT:1>Y<EOR>", dsQslOut, "01.01.1901"},
        {"QSL_SENT Y keeps an earlier date", kMin + "<QSLSDATE:8>20040205<QSL_SENT:1>Y<EOR>", dsQslOut, "05.02.2004"},
        {"QSL_RCVD y sets nothing", kMin + "<QSL_RCVD:1>y<EOR>", dsQslIn, ""},
        {"QSLRDATE", kMin + "<QSLRDATE:8>20040206<EOR>", dsQslIn, "06.02.2004"},
        {"no power: 1W", kMin + "<EOR>", dsTxPwr, "1W"},
        {"empty power: W", kMin + "<TX_PWR:0><EOR>", dsTxPwr, "W"},
        {"power gets W", kMin + "<TX_PWR:3>100<EOR>", dsTxPwr, "100W"},
        {"later item of the same tag wins", kMin + "<CALL:4>DL1B<EOR>", dsCall, "DL1B"},
        {"Windows-1252", kMin + "<NAME:4>Jos\xe9<EOR>", dsName, QStringLiteral("Jos\u00e9")},
        {"UTF-8, length in bytes", kMin + "<NAME:5>Jos\xc3\xa9<QTH:1>X<EOR>", dsName, QStringLiteral("Jos\u00e9")},
        {"UTF-8 beyond 16 bits: one ?", kMin + "<NAME:6>A\xf0\x9f\x98\x80" "B<EOR>", dsName, "A?B"},
        {"BOM skipped", "\xEF\xBB\xBF" + kMin + "<NAME:5>Jos\xc3\xa9<EOR>", dsName, QStringLiteral("Jos\u00e9")},
    };
    for (const Case& c : cases) {
        const auto recs = ReadAll(c.text);
        ASSERT_EQ(recs.size(), 1u) << c.what;
        EXPECT_EQ(recs[0][c.field], c.want) << c.what;
        // The reader never fills the record number; the import numbers records by position.
        EXPECT_TRUE(recs[0][dsNr].isEmpty());
    }
}

// Mends of the reading: a length past the end once kept the file's last line break in the
// value; a UTF-8 writer that counted characters lost the value's last character.
TEST(AdifRead, ValuesAtTheEndAndCharacterCountedLengths) {
    struct Case { const char* what; QByteArray text; int field; QString want; };
    // Some writers count UTF-8 lengths in characters. "Jürgen" is 6 characters but 7 bytes, so
    // NAME:6 taken as bytes would stop at "Jürge" with "n<QTH" left over; the reader then takes
    // the count as characters. A byte count that fits, as in QTH:9 over "Bad Tölz " before
    // "<NAME", stays bytes. Windows-1252 text is always cut by bytes.
    const Case cases[] = {
        {"length past the end: no line break", kMin + "<CALL:20>QQ0ABC\r\n", dsCall, "QQ0ABC"},
        {"exact length up to the end: no blanks", kMin + "<CALL:9>QQ0ABC \r\n", dsCall, "QQ0ABC"},
        {"UTF-8 counted in characters", kMin + "<NAME:6>J\xc3\xbcrgen<QTH:4>K\xc3\xb6ln<EOR>", dsName, QStringLiteral("J\u00fcrgen")},
        {"... the next value too", kMin + "<NAME:6>J\xc3\xbcrgen<QTH:4>K\xc3\xb6ln<EOR>", dsQth, QStringLiteral("K\u00f6ln")},
        {"UTF-8 counted in bytes", kMin + "<NAME:7>J\xc3\xbcrgen <QTH:5>K\xc3\xb6ln\r\n<EOR>", dsName, QStringLiteral("J\u00fcrgen")},
        {"UTF-8 counted in bytes, no blank", kMin + "<NAME:7>J\xc3\xbcrgen<QTH:5>K\xc3\xb6ln<EOR>", dsQth, QStringLiteral("K\u00f6ln")},
        {"Windows-1252 keeps its bytes", kMin + "<NAME:5>J\xfcrgen<EOR>", dsName, QStringLiteral("J\u00fcrge")},
        // The common form of such writers: a blank or a line end after each value.
        {"characters, blank after", kMin + "<NAME:6>J\xc3\xbcrgen <QTH:7>M\xc3\xbcnchen <EOR>", dsName, QStringLiteral("J\u00fcrgen")},
        {"... the next value too", kMin + "<NAME:6>J\xc3\xbcrgen <QTH:7>M\xc3\xbcnchen <EOR>", dsQth, QStringLiteral("M\u00fcnchen")},
        {"characters, line end after", kMin + "<QTH:8>Bad T\xc3\xb6lz\r\n<EOR>", dsQth, QStringLiteral("Bad T\u00f6lz")},
        {"characters, up to the end of the file", kMin + "<NAME:6>J\xc3\xbcrgen", dsName, QStringLiteral("J\u00fcrgen")},
        {"bytes, blank after, stay bytes", kMin + "<QTH:9>Bad T\xc3\xb6lz <NAME:2>Jo<EOR>", dsQth, QStringLiteral("Bad T\u00f6lz")},
    };
    for (const Case& c : cases) {
        const auto recs = ReadAll(c.text);
        ASSERT_EQ(recs.size(), 1u) << c.what;
        EXPECT_EQ(recs[0][c.field], c.want) << c.what;
    }
}

// A decimal power ("0.5" in ADIF) lands in the log as the log writes numbers, and goes out
// with a point again.
TEST(AdifImport, DecimalPowerTakesTheLogsComma) {
    testutil::TempAppDir dir;
    // A comma-free "1.5k" is not taken as a power: the log gets 1W, and the value, upper-cased
    // with a W, goes into the comment after " / ".
    dir.write("x.adi", "<EOH>" + kMin + "<TX_PWR:3>0.5<EOR>" + kMin + "<TX_PWR:4>1.5k<EOR>");
    ImportAdif(dir.file("x.adi"), dir.file("a.log"));
    const auto got = testutil::ReadAllRecords(dir.file("a.log"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][dsTxPwr], "0,5W");
    EXPECT_EQ(got[1][dsTxPwr], "1W");
    EXPECT_EQ(got[1][dsComments], " / 1.5KW");
    QByteArray out;
    AppendAdifRecord(out, got[0]);
    // The log's comma decimal is written back with a point.
    EXPECT_TRUE(out.contains("<TX_PWR:3>0.5")) << out.constData();
}

// ADIF's power is a number of watts: a power with a unit prefix once went out as "1.5K".
TEST(AdifExport, PrefixedPowersInWattsReadBackByTheImport) {
    struct Case { const char* log; const char* adif; const char* back; };
    // Each case holds the log's power, the ADIF value in watts and the power the import gives
    // back. Both 500mW and 0,0005kW scale to 0.5 and return as 0,5W. A comma or a point, a k or a
    // K, and a blank before the unit are all accepted.
    const Case cases[] = {
        {"1,5KW", "1500", "1500W"},   {"1,5kW", "1500", "1500W"},   {"2KW", "2000", "2000W"},
        {"1,25kW", "1250", "1250W"},  {"0,0005kW", "0.5", "0,5W"},  {"500mW", "0.5", "0,5W"},
        {"0,5mW", "0.0005", "0,0005W"}, {"1.5kW", "1500", "1500W"}, {"1,5 kW", "1500", "1500W"},
        {"100W", "100", "100W"},      {"2,5W", "2.5", "2,5W"},
    };
    testutil::TempAppDir dir;
    QByteArray adif = AdifHeader("https://h.example");
    for (const Case& c : cases) {
        TDS ds = Sample();
        ds[dsTxPwr] = c.log;
        QByteArray rec;
        AppendAdifRecord(rec, ds);
        // The expected item carries the value's byte length, so "1500" gives <TX_PWR:4>1500. CRLF
        // follows because the power ends the record's third line.
        const QByteArray item = "<TX_PWR:" + QByteArray::number(qstrlen(c.adif)) + ">" + c.adif + "\r\n";
        EXPECT_TRUE(rec.contains(item)) << c.log << ": " << rec.constData();
        adif += rec;
    }
    dir.write("x.adi", adif);
    ImportAdif(dir.file("x.adi"), dir.file("a.log"));
    const auto got = testutil::ReadAllRecords(dir.file("a.log"));
    // The import keeps the cases in order, and unlike the unparsable power above, none of them
    // leaves text in the comment.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i][dsTxPwr], cases[i].back) << cases[i].log;
        EXPECT_TRUE(got[i][dsComments].isEmpty()) << cases[i].log;
    }
}

TEST(AdifRead, HeadersAndRecordBoundaries) {
    struct Case { const char* what; QByteArray text; int records; };
    // Text before a header needs <EOH>: free text without it yields no records, while leading
    // blanks alone let records start at once. Items before <EOH> are header, and a last record
    // without <EOR> still counts.
    const Case cases[] = {
        {"header up to <EOH>", "Exported\r\n<PROGRAMID:4>Test<EOH>\r\n" + kMin + "<EOR>\r\n" + kMin + "<EOR>", 2},
        {"lower-case eoh and eor", "free text\n<eoh>\n" + kMin + "<eor>\n", 1},
        {"record on the header's line", "x <EOH>" + kMin + "<EOR>", 1},
        {"no header at all", "  \r\n" + kMin + "<EOR>" + kMin + "<EOR>", 2},
        {"header of items, leading blank", " <ADIF_VER:5>3.1.6<CALL:4>XX1X<EOH>\r\n" + kMin + "<EOR>", 1},
        {"header text without <EOH>", "Some header\r\n" + kMin + "<EOR>", 0},
        {"last record without <EOR>", "h<EOH>" + kMin + "<EOR>\r\n" + kMin + "\r\n", 2},
        {"empty lines and text after the last <EOR>", "h<EOH>" + kMin + "<EOR> ignored text\r\n\r\n\r\n", 1},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(int(ReadAll(c.text).size()), c.records) << c.what;
    const auto recs = ReadAll(" <ADIF_VER:5>3.1.6<CALL:4>XX1X<EOH>\r\n" + kMin + "<EOR>");
    // The CALL inside the header does not carry over into the first record.
    EXPECT_EQ(recs[0][dsCall], "QQ0ABC");
}

TEST(AdifRead, RequiredFields) {
    EXPECT_TRUE(AdifReader::HasRequiredFields(ReadAll(kMin + "<EOR>")[0]));
    // Each required tag is renamed with an X_ prefix, so only that one field goes missing while
    // the others are still read.
    for (const char* drop : {"QSO_DATE", "TIME_ON", "BAND", "MODE", "CALL"}) {
        QByteArray text = kMin;
        text.replace(drop, "X_" + QByteArray(drop));
        EXPECT_FALSE(AdifReader::HasRequiredFields(ReadAll(text + "<EOR>")[0])) << drop;
    }
    // An empty date is no date.
    EXPECT_FALSE(AdifReader::HasRequiredFields(ReadAll("<QSO_DATE:0><TIME_ON:4>1234<BAND:3>20m<MODE:2>CW<CALL:2>XX<EOR>")[0]));
}

// Through ADIF and back, every field of both records returns unchanged: the DOK, Köln, the
// received date and the empty sent date. Only two things differ: the numbers become 1 and 2 by
// position, and the comment's CRLF becomes a blank.
TEST(AdifImport, RoundTripThroughALog) {
    testutil::TempAppDir dir;
    TDS a = Sample();
    TDS b = Sample();
    b[dsCall] = "DL1XYZ";
    b[dsDok] = "A01";
    b[dsQth] = QStringLiteral("K\u00f6ln");
    b[dsComments] = "erste Zeile\r\nzweite <b> & Zeile";
    b[dsQslOut].clear();
    b[dsQslIn] = "07.03.2004";
    b[dsTxPwr] = "5W";
    QByteArray adif = AdifHeader("https://h.example");
    AppendAdifRecord(adif, a);
    AppendAdifRecord(adif, b);
    dir.write("x.adi", adif);
    const ImportResult r = ImportAdif(dir.file("x.adi"), dir.file("new.log"));
    EXPECT_EQ(r.appended, 2);
    const auto got = testutil::ReadAllRecords(dir.file("new.log"));
    ASSERT_EQ(got.size(), 2u);
    a[dsNr] = "1";
    b[dsNr] = "2";
    b[dsComments] = "erste Zeile zweite <b> & Zeile";
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
}

// The existing record 7 is renumbered to 1 and the new one gets 2. The second source record has
// only a CALL, so it is dropped. "1,5k", with a comma, becomes 1500W.
TEST(AdifImport, AppendsToAnExistingLogAndRepairs) {
    testutil::TempAppDir dir;
    dir.write("a.log", QByteArray(kLogHeader) + "\r\n7;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;5W;;;\r\n");
    dir.write("x.adi", "<EOH>" + kMin + "<TX_PWR:4>1,5k<EOR>" + "<CALL:2>XX<EOR>");
    const ImportResult r = ImportAdif(dir.file("x.adi"), dir.file("a.log"));
    EXPECT_EQ(r.appended, 1);
    EXPECT_EQ(r.dropped, 1);
    const auto got = testutil::ReadAllRecords(dir.file("a.log"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][dsNr], "1");
    EXPECT_EQ(got[1][dsNr], "2");
    EXPECT_EQ(got[1][dsTxPwr], "1500W");
}

TEST(AdifImport, FailuresLeaveTheLogAsItWas) {
    testutil::TempAppDir dir;
    // The record number "abc" makes the import throw EConvertError. The log is then compared byte
    // for byte, to show it was written before nothing changed. A missing source throws EInOutError
    // instead.
    const QByteArray log = QByteArray(kLogHeader) + "\r\nabc;01.01.2001;10:00:00;40m;CW;DL1A;599;599;;;;;5W;;;\r\n";
    dir.write("a.log", log);
    dir.write("x.adi", "<EOH>" + kMin + "<EOR>");
    EXPECT_THROW(ImportAdif(dir.file("x.adi"), dir.file("a.log")), EConvertError);
    EXPECT_EQ(dir.read("a.log"), log);
    EXPECT_THROW(ImportAdif(dir.file("missing.adi"), dir.file("b.log")), EInOutError);
}

// A file that gives no QSO (no ADIF at all, no header end, only incomplete records) once
// left a new empty log, or repaired an existing one, and reported nothing. The target is now
// not touched; the wizard says so.
TEST(AdifImport, NoQsoLeavesTheTargetAlone) {
    testutil::TempAppDir dir;
    // The existing log uses other forms (010106, 1234), so a repair would change its bytes. The
    // comparison would show that.
    const QByteArray log = QByteArray(kLogHeader) + "\r\n5;010106;1234;20M;ssb;dl1a;59;59;;;;;100;;;\r\n";
    dir.write("a.log", log);
    const QByteArray sources[] = {
        QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0\x01<\x01\x01\0H\0H\0\0\xff\xdb", 24),
        "header without end\r\n" + kMin + "<EOR>",
        "<EOH><CALL:4>DL1A<BAND:3>20m<EOR>",
        "",
    };
    for (const QByteArray& src : sources) {
        dir.write("x.adi", src);
        const ImportResult r = ImportAdif(dir.file("x.adi"), dir.file("a.log"));
        EXPECT_EQ(r.appended, 0);
        EXPECT_EQ(dir.read("a.log"), log);
        EXPECT_EQ(ImportAdif(dir.file("x.adi"), dir.file("new.log")).appended, 0);
        // Only the two files that were there are left, hidden ones included, so the import to
        // new.log created nothing.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.log", "x.adi"}));
    }
}

// The import reads its file a window of bytes at a time: wherever a window ends (inside a
// specifier, a value, a UTF-8 character, the header), the records are those of the whole file.
TEST(AdifRead, AFileReadAWindowAtATimeGivesTheSameRecords) {
    testutil::TempAppDir dir;
    // The texts put item specifiers, values, UTF-8 characters, the BOM and the header across
    // window ends of 16, 17, 23, 64 and 4096 bytes.
    QList<QByteArray> texts = {
        "header text <EOH>\r\n" + kMin + "<COMMENT:9>a<b> <c>d<EOR>\r\n" + kMin + "<NAME>Fritz \r\n<EOR>",
        kMin + "<COMMENT:9>ab\ncd\n<NAME:3>Udo<EOR>" + kMin + "<NAME:30>Udo",
        kMin + "<CALL:20>QQ0ABC\r\n",
        kMin + "<CALL:9>QQ0ABC \r\n",
        kMin + "<NAME:6>J\xc3\xbcrgen<QTH:4>K\xc3\xb6ln<EOR>" + kMin + "<NAME:6>J\xc3\xbcrgen",
        "\xEF\xBB\xBF" + kMin + "<NAME:5>Jos\xc3\xa9<EOR>",
        "\xEF\xBB\xBF" + kMin + "<EOR>",
        kMin + "<EOR>" + QByteArray(100, ' ') + kMin + "<NAME:4>Jos\xe9<EOR>",  // Windows-1252, late
        kMin + "<COMMENT:200>" + QByteArray(150, 'x') + "<EOR>" + kMin + "<EOR>",
        "no header end " + kMin + "<EOR>",
        kMin + "<QSL_SENT:1>Y<QSLSDATE:8>20040205<SUBMODE:3>FT4<EOR><EOH>" + kMin + "<CALL",
        "",
        "   ",
    };
    // UTF-8 from the middle on, over many windows; and the same with one byte that is none.
    QByteArray utf8 = kMin + "<EOR>" + QByteArray(100, ' ');
    // Forty records with multibyte characters follow the blanks, so UTF-8 appears only after the
    // first windows. The second variant then adds a lone 0xFC byte, which is not UTF-8.
    for (int i = 0; i < 40; ++i) utf8 += kMin + "<NAME:6>J\xc3\xbcrgen<QTH:9>\xe2\x82\xac K\xc3\xb6ln<EOR>\r\n";
    texts << utf8 << utf8 + "<NAME:1>\xfc<EOR>";
    for (const char* name : {"ADIF_316_test_QSOs_2025_08_27.adi", "Log4OM.adi", "lotwreport.adi", "qrz.adi",
                             "skcc-logger.adi"})
        texts << testutil::ReadFile(testutil::TestDataDir() + "adif/" + name);
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const std::vector<TDS> whole = ReadAll(texts[t]);
        const bool large = texts[t].size() > 4096;
        for (const qsizetype window : {16, 17, 23, 64, 4096}) {
            if (large && window < 64) continue;  // every boundary is met at 64 bytes as well
            dir.write("in.adi", texts[t]);
            AdifReader r(dir.file("in.adi"), window);
            std::vector<TDS> streamed;
            TDS ds;
            while (r.Next(ds)) streamed.push_back(ds);
            EXPECT_EQ(streamed, whole) << "text " << t << ", window " << window;
            // The streamed reader must reach the same UTF-8 verdict as a reader over the whole
            // text, even when the deciding byte comes late.
            EXPECT_EQ(r.IsUtf8(), AdifReader(texts[t]).IsUtf8()) << "text " << t;
        }
    }
    EXPECT_THROW(AdifReader(dir.file("missing.adi")), EInOutError);
}

// The export writes most lines straight from their bytes: every line gives the record that the
// log's reader reads from it, written as such.
TEST(AdifExport, EachLineAsTheRecordReadFromIt) {
    testutil::TempAppDir dir;
    // The clock is fixed because unreadable dates, such as 01.13.2004, are exported as the clock's
    // date. The export and the expected bytes are both built under that same date.
    SetClockForTesting(EncodeDate(2026, 12, 15) + EncodeTime(9, 8, 7));
    // The lines bring bytes 0x80 to 0x9D, leap days, 24:00:00, "#13#10" and a lone CR in comments,
    // a padded mode, short and empty lines, and edge dates.
    const QList<QByteArray> lines = {
        "1;01.02.2004;12:34:56;20m;SSB;QQ0ABC;59;57;B23;Hans;Berlin;JO62QM;100W;tnx;05.02.2004;06.02.2004",
        "2;29.02.2024;23:59:59;2m;FM;DL1AB;;;;J\xfcrgen \x80 \x81\x8d\x8f\x90\x9d;M\xfcnchen;;0,5W;;;",
        "3;29.02.2023;24:00:00;20m;ft4;dl1ab;599;599;;;;;1,5KW;a#13#10b;01.13.2004;x",
        "4;1.2.2004;1234;20m;FT4;DL1AB;;;;;;;100;lone\rcr;;",
        "5;01.02.2004;12:34:56;20m;USB;DL1AB;;;;;;;;;;",
        "6;01.02.2004;12:34:56;20m; SSB;DL1AB;;;;;;;W;;;",
        "7;01.02.2004;12:34",
        "8",
        "",
        "9;01.02.2004;12:34:56;20m;CW;DL1AB;;;;;;;100mW;;31.12.9999;01.01.0001",
        "10;00.02.2004;12:34:56;20m;CW;DL1AB;;;;;;;1.5W;;;",
    };
    QByteArray log = QByteArray(kLogHeader) + "\r\n";
    for (const QByteArray& l : lines) log += l + "\r\n";
    dir.write("in.log", log);
    ExportAdif(dir.file("out.adi"), {dir.file("in.log")}, "https://kivo.example.org");
    QByteArray want = AdifHeader("https://kivo.example.org");
    // The expected bytes come from reading the same log with its record reader and writing each
    // record through AppendAdifRecord. The export must match that path byte for byte, for whatever
    // records the reader yields.
    for (const TDS& ds : testutil::ReadAllRecords(dir.file("in.log"))) AppendAdifRecord(want, ds);
    EXPECT_EQ(dir.read("out.adi"), want);
    SetClockForTesting(std::nullopt);
}
