// Cabrillo logs: the hand-written golden files of tests/data/cabrillo written byte for byte and
// read back to the same QSOs, the column layout of the universal template, the band and mode
// tables, logs of other programs and the errors that name the line.
#include "formats/CabrilloFormat.h"
#include "platform/application.h"
#include "platform/fileio.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

using namespace cabrillo;

namespace {

// Reads a golden log whole as raw bytes, so the comparison with the writer covers the CRLF line
// ends and every padding blank.
QByteArray Golden(const char* name) { return platform::ReadWholeFile(testutil::TestDataDir() + "cabrillo/" + name); }

// Dates go in as dd.mm.yyyy and times with seconds; the writer turns "26.11.2000" and "07:11:00"
// into "2000-11-26" and "0711". DOK and locator default to empty, so only the logs whose exchange
// carries them set them.
TDS Qso(const char* nr, const char* date, const char* utc, const char* band, const char* mode, const char* call,
        const char* rstTx, const char* rstRx, const char* dok = "", const char* locator = "") {
    TDS ds;
    ds[dsNr] = nr;
    ds[dsDate] = date;
    ds[dsUtc] = utc;
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsCall] = call;
    ds[dsRstTx] = rstTx;
    ds[dsRstRx] = rstRx;
    ds[dsDok] = dok;
    ds[dsLocator] = locator;
    return ds;
}

// One golden file: its name under cabrillo/, the header settings, the score passed to BuildHeader
// and the QSOs in log order.
struct Case {
    const char* file;
    TSettings settings;
    QString score;
    std::vector<TDS> qsos;
};

// Other tests take these cases by position, [0] for serial numbers and [1] for the DOK log, so the
// order of the returned list must stay.
std::vector<Case> Cases() {
    TSettings serial;
    serial.contest = "CQ-WPX-CW";
    serial.callsign = "N6TW";
    serial.categoryOperator = "SINGLE-OP";
    serial.categoryAssisted = "NON-ASSISTED";
    serial.categoryBand = "ALL";
    serial.categoryMode = "CW";
    serial.categoryPower = "HIGH";
    serial.categoryTransmitter = "ONE";
    serial.operators = "N6TW";
    serial.name = "Steve Merchant";
    serial.address = {"1234 Test Street", "Anytown, CA 94000"};
    serial.soapbox = {"Put your comments here.", "Use multiple lines if needed."};

    TSettings dok;
    dok.contest = "WAG";
    dok.callsign = "DL1ABC";
    dok.location = "DX";
    dok.categoryOperator = "SINGLE-OP";
    dok.categoryBand = "ALL";
    dok.categoryMode = "MIXED";
    dok.categoryPower = "LOW";
    dok.name = "Hans Meier";
    dok.exchange = TExchange::RstDok;
    // The constant sent exchange: the DOK QSOs below hold only "599" or "59" in RST TX, so the
    // line takes B01 from here.
    dok.sentExchange = "B01";

    TSettings vhf;
    vhf.contest = "ARRL-VHF-JAN";
    vhf.callsign = "K1TTT";
    vhf.categoryOperator = "SINGLE-OP";
    vhf.categoryBand = "ALL";
    vhf.categoryPower = "HIGH";
    vhf.exchange = TExchange::RstLocator;
    vhf.sentExchange = "FN32";

    return {
        {"serial.log", serial, "18",
         {Qso("1", "26.11.2000", "07:11:00", "80m", "CW", "K9QZO", "599 001", "599 001"),
          Qso("2", "26.11.2000", "07:12:00", "20m", "CW", "W1AW", "599 002", "599 1234"),
          Qso("3", "26.11.2000", "08:30:00", "10m", "CW", "JA1ABC", "579 003", "599 12")}},
        // The own DOK from the header where RST TX holds none after the report.
        {"dok.log", dok, "12",
         {Qso("1", "19.10.2024", "15:00:00", "40m", "CW", "DK2XY", "599", "599", "Z74"),
          Qso("2", "19.10.2024", "15:01:00", "80m", "SSB", "DL5ZZ", "59", "57", "C12"),
          Qso("3", "20.10.2024", "02:30:00", "160m", "CW", "DF3QQ", "599", "599", "P55")}},
        {"vhf.log", vhf, "12",
         {Qso("1", "22.01.2005", "17:00:00", "2m", "SSB", "W1KM", "59", "59", "", "FN42"),
          Qso("2", "22.01.2005", "17:12:00", "70cm", "FM", "K1JT", "59", "59", "", "FN20"),
          Qso("3", "22.01.2005", "18:45:00", "23cm", "CW", "W2SZ", "599", "599", "", "FN32")}},
    };
}

// The header always names the program as "Kivo 9.9", and that text is part of each golden file's
// expected bytes.
QByteArray Write(const Case& c) {
    QByteArray out = BuildHeader(c.settings, c.score, "Kivo 9.9");
    for (const TDS& ds : c.qsos) out += BuildQsoLine(c.settings, ds);
    return out + kEndOfLog;
}

// What a log gives back through Cabrillo: no number, seconds or fields it does not carry.
TDS Carried(TDS ds) {
    // Only these nine fields are compared after reading; dsNr is dropped, and dsUtc keeps its
    // seconds only because every golden QSO has zero seconds, since a time like 09:05:30 is
    // written as 0905.
    TDS out;
    for (int f : {dsDate, dsUtc, dsBand, dsMode, dsCall, dsRstTx, dsRstRx, dsDok, dsLocator}) out[f] = ds[f];
    return out;
}

}  // namespace

TEST(Cabrillo, GoldenFilesWrittenByteForByteAndReadBack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Write(c), Golden(c.file));
        // Reads the golden file rather than the written bytes, so a read failure is reported apart
        // from a write mismatch.
        const TLog back = ReadLog(Golden(c.file));
        ASSERT_EQ(back.qsos.size(), c.qsos.size());
        // The index after << names the QSO whose fields differ.
        for (size_t i = 0; i < c.qsos.size(); ++i) EXPECT_EQ(back.qsos[i], Carried(c.qsos[i])) << i;
        EXPECT_EQ(back.tags.first(), (QPair<QString, QString>("CONTEST", c.settings.contest)));
    }
}

TEST(Cabrillo, SentExchangeFromRstTxBeforeTheHeader) {
    // What the contest numbering appended to RST TX is sent; the header's text only where it
    // appended nothing. Read back, the header's text is not put into RST TX.
    const Case c = Cases()[1];
    TDS numbered = c.qsos[0];
    // RST TX ending in the same text as the header's B01 gives the very line a bare "599" gives.
    numbered[dsRstTx] = "599 B01";
    EXPECT_EQ(BuildQsoLine(c.settings, numbered), BuildQsoLine(c.settings, c.qsos[0]));
    numbered[dsRstTx] = "599 B36";
    const QByteArray line = BuildQsoLine(c.settings, numbered);
    // B36 from RST TX is sent instead of the header's B01, padded to the exchange column before
    // the call.
    EXPECT_TRUE(line.contains("599 B36    DK2XY"));
    const TLog back = ReadLog(BuildHeader(c.settings, "1", "Kivo") + line + kEndOfLog);
    // Read back, RST TX holds just what the line carried, "599 B36", while the dok.log QSOs read
    // back as "599" with no B01 added.
    EXPECT_EQ(back.qsos.at(0)[dsRstTx], "599 B36");
}

TEST(Cabrillo, QsoLineColumnsOfTheUniversalTemplate) {
    // tlf's UNIVERSAL: FREQ,5;MODE,2;DATE,10;TIME,4;MYCALL,13;RST_S,3;EXC_S,6;HISCALL,13;RST_R,3;EXCH,6,
    // one blank between them: each part starts at a fixed column (from 1).
    const Case c = Cases()[0];
    // trimmed drops the trailing CRLF before the columns are counted.
    const QString line = QString::fromLatin1(BuildQsoLine(c.settings, c.qsos[0])).trimmed();
    // The frequency is right-aligned in five columns: "3500" has four characters, so after "QSO: "
    // one pad puts it at column 7; each later part starts one blank after the width of the part
    // before.
    const std::pair<int, const char*> columns[] = {{1, "QSO:"}, {7, "3500"}, {12, "CW"}, {15, "2000-11-26"}, {26, "0711"},
                                                   {31, "N6TW"}, {45, "599"}, {49, "001"}, {56, "K9QZO"}, {70, "599"}, {74, "001"}};
    // mid is zero-based, so each one-based column is lowered by one.
    for (auto [col, text] : columns) EXPECT_EQ(line.mid(col - 1, qsizetype(strlen(text))), text) << col;
    // A value wider than its column pushes the rest on and keeps one blank.
    TDS wide = c.qsos[0];
    // Fourteen characters against the 13-column call field, so RST_R moves from column 70 to 71.
    wide[dsCall] = "VP2E/W1ABCDEFG";
    EXPECT_TRUE(QString::fromLatin1(BuildQsoLine(c.settings, wide)).contains("VP2E/W1ABCDEFG 599 001"));
}

TEST(Cabrillo, BandsAndModes) {
    const std::pair<const char*, const char*> bands[] = {
        {"160m", "1810"}, {"80m", "3500"}, {"40m", "7000"}, {"30m", "10100"}, {"20m", "14000"}, {"17m", "18068"},
        {"15m", "21000"}, {"12m", "24890"}, {"10m", "28000"}, {"6m", "50"}, {"2m", "144"}, {"70cm", "432"},
        {"23cm", "1.2G"}, {"13cm", "2.3G"}, {"3cm", "10G"}, {"20M", "14000"}};
    // The last row checks that band names are matched without regard to case; the way back always
    // gives the lower-case name.
    for (auto [band, freq] : bands) {
        EXPECT_EQ(FrequencyOfBand(band), freq) << band;
        EXPECT_EQ(BandOfFrequency(freq), QString(band).toLower()) << freq;
    }
    // A band with no Cabrillo frequency gives empty text, which is what makes the writer refuse an
    // 11m QSO below.
    EXPECT_EQ(FrequencyOfBand("11m"), "");
    // Frequencies of other programs: the band designator 1800, real frequencies, US phone bands.
    const std::pair<const char*, const char*> freqs[] = {{"1800", "160m"}, {"3799", "80m"}, {"3950", "80m"}, {"7250", "40m"},
                                                         {"14025", "20m"}, {"50125", "6m"}, {"144300", "2m"}, {"222", "1,25m"},
                                                         {"1234", ""}, {"LIGHT", ""}, {"", ""}};
    // Any kHz value inside a band maps to it, so 3799 and 3950 both give 80m; 222 gives the comma
    // name "1,25m", while 1234, words and empty text give no band.
    for (auto [freq, band] : freqs) EXPECT_EQ(BandOfFrequency(freq), band) << freq;

    // Several log modes fall into one Cabrillo mode, SSB and AM into PH and all digital modes into
    // DG, so reading back cannot restore them.
    const std::pair<const char*, const char*> modes[] = {{"CW", "CW"}, {"SSB", "PH"}, {"AM", "PH"}, {"FM", "FM"}, {"RTTY", "RY"},
                                                         {"PSK", "DG"}, {"FT8", "DG"}, {"Pactor", "DG"}, {"", ""}};
    for (auto [mode, cab] : modes) EXPECT_EQ(ModeOfLogMode(mode), cab) << mode;
    const std::pair<const char*, const char*> back[] = {{"CW", "CW"}, {"PH", "SSB"}, {"FM", "FM"}, {"RY", "RTTY"}, {"DG", "DIG"}, {"SSB", ""}};
    // PH comes back as SSB and DG as DIG; "SSB" is not a Cabrillo mode and gives empty text.
    for (auto [cab, mode] : back) EXPECT_EQ(LogModeOfMode(cab), mode) << cab;
}

TEST(Cabrillo, FieldListAndTheNumberSplitFromTheReports) {
    TSettings s;
    s.callsign = "DL1ABC";
    s.exchange = TExchange::Fields;
    s.fields = {"RST", "Nr", "Name"};
    // RST TX "599 014 HANS" is split over the RST, Nr and Name fields of the sent side, RST RX
    // over the received report and number, and the received name comes from dsName.
    TDS ds = Qso("7", "01.03.2025", "09:05:30", "20m", "CW", "dk2xy", "599 014 HANS", "579 022");
    ds[dsName] = "EVA";
    const QByteArray line = BuildQsoLine(s, ds);
    // The lower-case call is written as DK2XY, and the seconds of 09:05:30 are dropped.
    EXPECT_EQ(line, "QSO: 14000 CW 2025-03-01 0905 DL1ABC        599 014    HANS   DK2XY         579 022    EVA\r\n");
    const TLog back = ReadLog(BuildHeader(s, "0", "Kivo") + line + kEndOfLog);
    ASSERT_EQ(back.qsos.size(), 1u);
    // The sent parts are joined back into RST TX with single blanks.
    EXPECT_EQ(back.qsos[0][dsRstTx], "599 014 HANS");
    EXPECT_EQ(back.qsos[0][dsRstRx], "579 022");
    EXPECT_EQ(back.qsos[0][dsName], "EVA");
}

TEST(Cabrillo, WhatCannotBeWrittenNamesTheQso) {
    const Case c = Cases()[0];
    struct Bad { int field; const char* value; const char* named; };
    // Each row changes one field of the first serial QSO; the error must begin with that QSO's
    // number "1" and contain the named text.
    const Bad bad[] = {
        {dsBand, "11m", "11m"}, {dsMode, "", "kein Mode"}, {dsDate, "31.02.2000", "31.02.2000"}, {dsUtc, "25:00:00", "25:00:00"},
        {dsRstTx, "599", "gesendet"},           // no number and no constant sent exchange
        {dsRstRx, "599", "empfangen"},          // no received number
        {dsRstRx, "599 12 34", "empfangen"},    // two words where one belongs
        {dsCall, "", "Rufzeichen"},
    };
    for (const Bad& b : bad) {
        TDS ds = c.qsos[0];
        ds[b.field] = b.value;
        try {
            // Writing must throw; returning at all is a failure, and only EConvertError is caught.
            BuildQsoLine(c.settings, ds);
            ADD_FAILURE() << b.value;
        } catch (const platform::EConvertError& e) {
            EXPECT_TRUE(e.Message().startsWith("QSO 1 (")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(b.named)) << e.Message().toStdString();
        }
    }
}

TEST(Cabrillo, LogOfAnotherProgramIsReadByWhatItsPartsLookLike) {
    // A transmitter column, tabs, a lower-case end tag, "X-QSO:" (a QSO the robot leaves out).
    const QByteArray other =
        "START-OF-LOG: 3.0\r\nCONTEST: DARC-10M\r\nCALLSIGN: DL1ABC\r\nCREATED-BY: N1MM Logger+\r\n"
        "QSO: 28012 CW 2025-01-12 0901 DL1ABC        599 001    DK2XY         599 005 Z74   0\r\n"
        "QSO: 28450\tPH 2025-01-12 0910 DL1ABC 59 002 OE1XYZ 59 007 1\r\n"
        "X-QSO:   144 DG 2025-01-12 1000 DL1ABC JO62 SP1ABC JO73\r\n"
        "end-of-log:\r\n";
    // The lower-case end tag is accepted, and the X-QSO line is read as a QSO too, which makes
    // three.
    const TLog log = ReadLog(other);
    ASSERT_EQ(log.qsos.size(), 3u);
    EXPECT_EQ(log.qsos[0][dsRstTx], "599 001");
    EXPECT_EQ(log.qsos[0][dsCall], "DK2XY");
    EXPECT_EQ(log.qsos[0][dsRstRx], "599 005");
    // The trailing "0" of the transmitter column is not taken into the DOK.
    EXPECT_EQ(log.qsos[0][dsDok], "Z74");
    EXPECT_EQ(log.qsos[1][dsBand], "10m");
    EXPECT_EQ(log.qsos[1][dsMode], "SSB");
    EXPECT_EQ(log.qsos[1][dsRstRx], "59 007");
    EXPECT_EQ(log.qsos[2][dsLocator], "JO73");
    // On the X-QSO line the own locator JO62 lands in RST TX and the received JO73 in the locator
    // field; with no report, RST RX stays empty.
    EXPECT_EQ(log.qsos[2][dsRstTx], "JO62");
    EXPECT_EQ(log.qsos[2][dsRstRx], "");
    EXPECT_EQ(log.qsos[2][dsMode], "DIG");
}

TEST(Cabrillo, WhatCannotBeReadNamesTheLineInTheToolkitLanguage) {
    const QByteArray head = "START-OF-LOG: 3.0\r\nCALLSIGN: DL1ABC\r\n";
    const QByteArray qso = "QSO: 14000 CW 2025-01-12 0901 DL1ABC 599 001 DK2XY 599 005\r\n";
    const std::pair<QByteArray, const char*> bad[] = {
        {"CALLSIGN: DL1ABC\r\n", "Zeile 1: "},
        {head + "QSO: 14000 CW 2025-01-12 0901 DL1ABC 599 001 DK2XY 599 005\r\nthis is no tag\r\nEND-OF-LOG:\r\n", "Zeile 4: "},
        {head + qso + "QSO: 14000 CW 2025-13-12 0901 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n", "Zeile 4: "},
        {head + "QSO: 14000 CW 2025-01-12 2460 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n", "Zeile 3: "},
        {head + "QSO: 4444 CW 2025-01-12 0901 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n", "Zeile 3: "},
        {head + "QSO: 14000 SSB 2025-01-12 0901 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n", "Zeile 3: "},
        {head + "QSO: 14000 CW 2025-01-12 0901 DL1ABC 599 001 599 002\r\nEND-OF-LOG:\r\n", "Zeile 3: "},  // no call
        {head + "QSO: 14000 CW 2025-01-12\r\nEND-OF-LOG:\r\n", "Zeile 3: "},
        {head + qso, "END-OF-LOG"},  // cut off: the QSOs after the cut would be missing unseen
        {head + "X-KIVO-EXCHANGE: RST-NR\r\nQSO: 14000 CW 2025-01-12 0901 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n", "Zeile 4: "},
    };
    for (const auto& [data, named] : bad) {
        try {
            ReadLog(data);
            ADD_FAILURE() << data.toStdString();
        } catch (const platform::EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(named)) << e.Message().toStdString();
        }
    }
    // Switching the toolkit language changes "Zeile" to "Line"; it is set back to "de" so later
    // tests see the German messages.
    platform::SetToolkitLanguage("en");
    try {
        ReadLog(head + "QSO: 14000 XX 2025-01-12 0901 DL1ABC 599 DK2XY 599\r\nEND-OF-LOG:\r\n");
        ADD_FAILURE();
    } catch (const platform::EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith("Line 3: ")) << e.Message().toStdString();
    }
    platform::SetToolkitLanguage("de");
}

TEST(Cabrillo, SectionOfTheRuleFileKeepsEverySetting) {
    TSettings s = Cases()[0].settings;
    s.exchange = TExchange::Fields;
    s.fields = {"RST", "Name", "QTH"};
    s.sentExchange = "HANS BERLIN";
    const QByteArray section = BuildSection(s);
    EXPECT_TRUE(section.startsWith("[Cabrillo]\r\nCONTEST: CQ-WPX-CW\r\n"));
    // Settings must survive the section round trip whole, including the field list and a sent
    // exchange with a blank in it.
    EXPECT_EQ(ReadSection(section), s);
    EXPECT_TRUE(TSettings{}.IsEmpty());
    EXPECT_FALSE(s.IsEmpty());
}

// Each header line holds at most 75 characters: a longer SOAPBOX text or OPERATORS list goes on
// over further lines of its tag, broken between words, and reads back word for word.
TEST(Cabrillo, LongSoapboxAndOperatorsGoOnOverFurtherLines) {
    TSettings s;
    s.contest = "DARC-10M";
    s.callsign = "DL0XX";
    QStringList ops;
    // Thirty calls DL0ABC to DL29ABC, well past what one 75-character OPERATORS line holds.
    for (int i = 0; i < 30; ++i) ops << QString("DL%1ABC").arg(i);
    s.operators = ops.join(' ');
    const QString soap = "Thanks to everyone who called, conditions were poor on Saturday but "
                         "excellent on Sunday morning, see you next year! 73";
    const QString longWord = QString(100, 'x');
    s.soapbox = {soap, "short", longWord};
    const QByteArray header = BuildHeader(s, "1", "Kivo");
    QStringList soapLines, opLines;
    for (const QByteArray& line : header.split('\n')) {
        // The CR is cut off so that the 75 counts only the text of the line.
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        EXPECT_LE(l.size(), 75) << l.constData();
        if (l.startsWith("SOAPBOX: ")) soapLines << QString::fromLatin1(l.mid(9));
        if (l.startsWith("OPERATORS: ")) opLines << QString::fromLatin1(l.mid(11));
    }
    EXPECT_GT(opLines.size(), 1);
    EXPECT_EQ(opLines.join(' '), s.operators);
    // The text breaks at a blank into two lines; the 100 x hold no blank, so they are cut inside
    // the word, at most 66 after the 9-character tag.
    EXPECT_EQ(soapLines.size(), 5);  // two for the text, one short, two for the 100 x
    // Lines broken between words join back with one blank, while the cut word joins with none.
    EXPECT_EQ(soapLines[0] + ' ' + soapLines[1], soap);
    EXPECT_EQ(soapLines[2], "short");
    EXPECT_EQ(soapLines[3] + soapLines[4], longWord);
    EXPECT_TRUE(header.contains("SOAPBOX: short\r\n"));
    // A short list stays one line, an empty SOAPBOX line stays.
    s.operators = "DL1ABC DL2XYZ";
    s.soapbox = {"", "73"};
    EXPECT_TRUE(BuildHeader(s, "1", "Kivo").contains("OPERATORS: DL1ABC DL2XYZ\r\n"));
    // An empty SOAPBOX entry is written as the bare tag with no trailing blank.
    EXPECT_TRUE(BuildHeader(s, "1", "Kivo").contains("SOAPBOX:\r\nSOAPBOX: 73\r\n"));
}

// The QSO lines go by date and time, QSOs of one moment in the log's order.
TEST(Cabrillo, ChronologicalOrderIsStable) {
    const std::vector<TDS> qsos = {Qso("1", "02.05.2024", "10:00:00", "20m", "CW", "A1A", "599", "599"),
                                   Qso("2", "01.05.2024", "23:59:00", "20m", "CW", "B1B", "599", "599"),
                                   Qso("3", "02.05.2024", "09:00:00", "20m", "CW", "C1C", "599", "599"),
                                   Qso("4", "01.05.2024", "23:59:00", "20m", "CW", "D1D", "599", "599"),
                                   Qso("5", "02.05.2024", "10:00:00", "20m", "CW", "E1E", "599", "599"),
                                   Qso("6", "kaputt", "10:00:00", "20m", "CW", "F1F", "599", "599")};
    const std::vector<int> order = ChronologicalOrder(int(qsos.size()), [&](int i) { return qsos[size_t(i)]; });
    // Indices 1 and 3 share 01.05 23:59 and stay in log order, then index 2 at 09:00, then 0 and 4
    // at 10:00; index 5, whose date does not read, comes first.
    EXPECT_EQ(order, (std::vector<int>{5, 1, 3, 2, 0, 4}));
    EXPECT_TRUE(ChronologicalOrder(0, [&](int i) { return qsos[size_t(i)]; }).empty());
}
