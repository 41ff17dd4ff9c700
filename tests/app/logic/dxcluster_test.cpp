/*
 * Checks the DX cluster line handling and the rotator helpers. TLineSplitter turns raw node bytes
 * into text lines, drops telnet and escape sequences, keeps any unfinished line pending between
 * Feed calls and collects the telnet replies it owes. ParseSpotLine reads a spot line into time,
 * frequency in hertz, call, comment and spotter, and SpotMode picks a mode from the comment or the
 * frequency. TSpotMarker holds the log's records by position and marks a spot's call and band
 * against them through an entity lookup it is given. The rotator functions read rigctl answers for
 * azimuth or a set result, and they build commands and bearing texts.
 */
#include "app/logic/dxcluster.h"
#include "app/logic/rotator.h"

#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace cluster;

namespace {

// A literal with its NUL and 0xff bytes.
template <size_t N> QByteArray B(const char (&s)[N]) { return QByteArray(s, qsizetype(N - 1)); }

// A line without its newline stays pending in the splitter and is not returned here, so a stream
// ending in mid-line loses that last part.
QStringList Split(const QByteArray& bytes) {
    TLineSplitter s;
    QStringList lines;
    s.Feed(bytes, lines);
    return lines;
}

}  // namespace

// Each data line holds fields split by " | ": a spot line, then "-" when the line must not parse,
// or else five expected values: UTC, kHz text, call, comment and spotter. Lines that are empty or
// start with # are skipped.
TEST(ClusterSpotLines, RealLinesOfTheNodesReadAsTheirSpots) {
    QFile file(testutil::TestDataDir() + "cluster/spot_lines.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int cases = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString entry = QString::fromLatin1(raw);
        if (entry.isEmpty() || entry.startsWith('#')) continue;
        const QStringList f = entry.split(" | ");
        ASSERT_GE(f.size(), 2) << entry.toStdString();
        const auto spot = ParseSpotLine(f[0]);
        ++cases;
        if (f[1] == "-") {
            EXPECT_FALSE(spot) << f[0].toStdString();
            continue;
        }
        ASSERT_EQ(f.size(), 6) << entry.toStdString();
        ASSERT_TRUE(spot) << f[0].toStdString();
        EXPECT_EQ(spot->utc, f[1]) << f[0].toStdString();
        EXPECT_EQ(KHzText(spot->hz), f[2]) << f[0].toStdString();
        EXPECT_EQ(spot->call, f[3]) << f[0].toStdString();
        EXPECT_EQ(spot->comment, f[4]) << f[0].toStdString();
        EXPECT_EQ(spot->spotter, f[5]) << f[0].toStdString();
    }
    // At least 30 cases, so a missing or truncated data file cannot pass unnoticed.
    EXPECT_GE(cases, 30);
}

// The spot frequency is in kHz and is kept as whole hertz: 10489540.25 kHz gives 10489540250 Hz.
TEST(ClusterSpotLines, FrequencyKeepsItsFractionToTheHertz) {
    EXPECT_EQ(ParseSpotLine(u"DX de DL1ABC: 10489540.25 DL0QO CW 1234Z")->hz, 10489540250);
    EXPECT_EQ(ParseSpotLine(u"DX de DL1ABC: 1840 JA1XYZ 1234Z")->hz, 1840000);
    // 300000000.0 kHz is 300 GHz, which is refused.
    EXPECT_FALSE(ParseSpotLine(u"DX de DL1ABC: 300000000.0 JA1XYZ 1234Z"));  // 300 GHz and more
    // 14025.0000001 kHz would be 14025000.0001 Hz, a fraction of a hertz, so the line is refused
    // rather than rounded.
    EXPECT_FALSE(ParseSpotLine(u"DX de DL1ABC: 14025.0000001 JA1XYZ 1234Z"));
}

TEST(ClusterLines, TelnetAnsiAndControlBytesAreDroppedAndRefusalsOwed) {
    TLineSplitter s;
    QStringList lines;
    // IAC DO ECHO, IAC WILL SGA, a sub-negotiation, colour codes around the call, BEL, CR LF.
    s.Feed(B("\xff\xfd\x01\xff\xfb\x03\xff\xfa\x18\x01\xff\xf0"
             "DX de \x1b[1;31mDL1ABC\x1b[0m:  14025.0  JA1XYZ  CW  1234Z\x07\x07\r\n"),
           lines);
    ASSERT_EQ(lines, QStringList{"DX de DL1ABC:  14025.0  JA1XYZ  CW  1234Z"});
    // The replies hold the answers to the negotiation bytes fed above; the sub-negotiation gets
    // none.
    EXPECT_EQ(s.TakeReplies(), B("\xff\xfc\x01\xff\xfe\x03"));
    EXPECT_TRUE(s.TakeReplies().isEmpty());  // taken once
    // A tab stays; other escape forms go; a sequence cut by the line end ends with it.
    EXPECT_EQ(Split("a\tb\x1b(Bc\x1b[12\nnext\n"), (QStringList{"a\tbc", "next"}));
}

// Feeding the stream in two pieces, cut at every byte, gives the same lines as one Feed. That
// includes cuts inside the telnet command, the escape sequence and the CR LF pair, so the splitter
// has to carry partial state across calls.
TEST(ClusterLines, ALineSplitOverPiecesIsJoinedWhereverItIsCut) {
    const QByteArray stream = "login: DL1ABC\r\n\xff\xfd\x01Hello\x1b[0m\r\nDX de X1AB: 7005.0 JA1XYZ 1234Z\r\n";
    const QStringList whole = Split(stream);
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        TLineSplitter s;
        QStringList lines;
        s.Feed(stream.left(cut), lines);
        s.Feed(stream.mid(cut), lines);
        EXPECT_EQ(lines, whole) << "cut at " << cut;
    }
    EXPECT_EQ(whole, (QStringList{"login: DL1ABC", "Hello", "DX de X1AB: 7005.0 JA1XYZ 1234Z"}));
}

TEST(ClusterLines, EndlessLinesAndSubNegotiationsStayBounded) {
    TLineSplitter s;
    QStringList lines;
    const QByteArray piece(100000, 'x');
    // 20 pieces of 100000 bytes make 2000000 bytes with no newline; no line is given out, and the
    // pending text stops growing at kMaxLine.
    for (int i = 0; i < 20; ++i) s.Feed(piece, lines);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(s.Pending().size(), TLineSplitter::kMaxLine);
    // The newline gives out the capped text as one line of exactly kMaxLine characters, and the
    // rest of the stream reads normally.
    s.Feed("\nnext\n", lines);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), TLineSplitter::kMaxLine);
    EXPECT_EQ(lines[1], "next");
    // A sub-negotiation without its end swallows a bounded part, not the rest of the stream.
    lines.clear();
    s.Feed("\xff\xfa" + QByteArray(1000, 'q') + "\nvisible\n", lines);
    // last() is used because the bounded part may itself give lines; only the line after it is
    // checked.
    EXPECT_EQ(lines.last(), "visible");
}

TEST(ClusterLines, LoginPromptsOfTheNodes) {
    // Prompts are recognised with or without a trailing blank and in any case.
    for (const char* prompt : {"login: ", "Please enter your call: ", "Your call:", "callsign:", "LOGIN:"})
        EXPECT_TRUE(IsLoginPrompt(prompt)) << prompt;
    // The prompt answered ends its line: the node's next text is a line of its own.
    TLineSplitter s;
    QStringList lines;
    s.Feed("Welcome\r\nlogin: ", lines);
    EXPECT_TRUE(IsLoginPrompt(s.Pending()));
    // EndLine hands out the pending prompt as a line, so the spot that follows starts a line of
    // its own and is not appended to "login: ".
    s.EndLine(lines);
    s.Feed("DX de DK9IP:  7005.5  VK2AA  CW  1235Z\r\n", lines);
    EXPECT_EQ(lines, (QStringList{"Welcome", "login: ", "DX de DK9IP:  7005.5  VK2AA  CW  1235Z"}));
    for (const char* other : {"", "Hello DL1ABC", "DL1ABC de DB0SUE-7  16-Dec-2026 1234Z dxspider >", "login failed, bye"})
        EXPECT_FALSE(IsLoginPrompt(other)) << other;
}

// A mode word in the comment wins over the band plan, for example CW 599 at 14195000. With no
// word, the frequency decides, and 145500000 without a comment gives no mode.
TEST(ClusterSpotMode, FromTheCommentElseFromTheBandPlan) {
    struct Case { qint64 hz; const char* comment; const char* mode; };
    const Case cases[] = {
        {14025000, "", "CW"},          {14074000, "", "DIG"},          {14195000, "", "SSB"},
        {7074000, "", "DIG"},          {7150000, "up 5", "SSB"},       {3525000, "", "CW"},
        {14195000, "CW 599", "CW"},    {14025000, "FT8 -12 dB", "DIG"}, {21300000, "usb", "SSB"},
        {14085000, "RTTY test", "RTTY"}, {28500000, "AM", "AM"},      {145500000, "FM", "FM"},
        {145500000, "", ""},           {10136000, "", "DIG"},          {10110000, "", "CW"},
        {14195000, "CWB", "SSB"},      // a word, not a part of one
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpotMode(TSpot{"12:00", c.hz, "JA1XYZ", c.comment, "DL1ABC"}), c.mode) << c.hz << " " << c.comment;
}

namespace {
// Entities by the first two letters of the call.
QString Entity(const QString& call) {
    // Entities come from the call's start only and are case-sensitive, so Mark and EntityOf must
    // upper-case and trim a call before the lookup.
    if (call.startsWith("DL") || call.startsWith("DK")) return "Germany";
    if (call.startsWith("JA")) return "Japan";
    if (call.startsWith("VK")) return "Australia";
    if (call.startsWith("3B9")) return "Rodrigues";
    return QString();
}
}  // namespace

// SetRecord takes a position, call, band and a date; a non-empty date counts as a confirmation.
// The cases show that Confirmed needs the band worked and any confirmed QSO of the entity: DL5ZZ
// on 20m is Confirmed through the unconfirmed DL1ABC and the confirmed dk2xy on 40m.
TEST(ClusterMarks, AgainstTheLogAndFollowingItsChanges) {
    int lookups = 0;
    TSpotMarker m([&](const QString& call) {
        ++lookups;
        return Entity(call);
    });
    m.SetRecord(1, "DL1ABC", "20m", "");
    m.SetRecord(2, "dk2xy ", "40M", "01.02.2026");  // case and blanks as logs hold them
    m.SetRecord(3, "JA1XYZ", "20m", "");
    m.SetRecord(4, "JA1XYZ", "15m", "");
    // Only 4 records are held, so position 9 is not appended; position 5 later is.
    m.SetRecord(9, "VK2AA", "20m", "");  // no such position: nothing
    EXPECT_EQ(m.RecordCount(), 4);

    struct Case { const char* call; const char* band; TSpotMark mark; };
    const Case before[] = {
        {"VK2AA", "20m", TSpotMark::NewEntity},  {"JA7AA", "40m", TSpotMark::NewBand},
        {"JA7AA", "20m", TSpotMark::Worked},     {"DL5ZZ", "40m", TSpotMark::Confirmed},
        {"DL5ZZ", "20m", TSpotMark::Confirmed},  {"DL5ZZ", "10m", TSpotMark::NewBand},
        {"ZZ9ZZ", "20m", TSpotMark::Unknown},    {"JA", "20m", TSpotMark::Unknown},
        {"DL5ZZ", "", TSpotMark::NewBand},       // a frequency outside the bands
    };
    for (const Case& c : before) EXPECT_EQ(m.Mark(c.call, c.band), c.mark) << c.call << " " << c.band;
    EXPECT_EQ(m.EntityOf("ja7aa"), "Japan");

    // A new QSO, a card that came in, a QSO moved to another band.
    m.SetRecord(5, "VK3BB", "20m", "");
    m.SetRecord(3, "JA1XYZ", "20m", "03.03.2026");
    m.SetRecord(4, "JA1XYZ", "17m", "");
    EXPECT_EQ(m.Mark("VK2AA", "20m"), TSpotMark::Worked);
    EXPECT_EQ(m.Mark("VK2AA", "40m"), TSpotMark::NewBand);
    EXPECT_EQ(m.Mark("JA7AA", "20m"), TSpotMark::Confirmed);
    EXPECT_EQ(m.Mark("JA7AA", "15m"), TSpotMark::NewBand);
    EXPECT_EQ(m.Mark("JA7AA", "17m"), TSpotMark::Confirmed);
    // The only German QSO becomes one of Japan: Germany is needed again.
    m.SetRecord(1, "JA2QQ", "20m", "");
    m.SetRecord(2, "JA2QQ", "20m", "");
    EXPECT_EQ(m.Mark("DL5ZZ", "20m"), TSpotMark::NewEntity);
    m.Clear();
    EXPECT_EQ(m.RecordCount(), 0);
    EXPECT_EQ(m.Mark("JA7AA", "20m"), TSpotMark::NewEntity);
}

// 20000 distinct unknown calls are marked, and the memory figure must not change.
TEST(ClusterMarks, SpotCallsAreNotKeptSoAFloodOfNewCallsDoesNotGrowTheIndex) {
    TSpotMarker m(Entity);
    m.SetRecord(1, "DL1ABC", "20m", "");
    const qint64 before = m.MemoryBytes();
    for (int i = 0; i < 20000; ++i) m.Mark(QString("JA%1XYZ").arg(i), "20m");
    EXPECT_EQ(m.MemoryBytes(), before);
}

// Only a get_pos answer ending in RPRT 0 with a readable, finite azimuth gives a value. -90 and
// 450 are kept as read, while a comma decimal, nan and 1e9 give none.
TEST(RotatorAnswers, AzimuthOnlyFromACompleteGoodPositionAnswer) {
    using platform::rigctl::TAnswer;
    using platform::rigctl::TAnswerReader;
    struct Case { const char* bytes; std::optional<double> az; };
    const Case cases[] = {
        {"get_pos:\nAzimuth: 25.42\nElevation: 0.00\nRPRT 0\n", 25.42},
        {"get_pos:\nAzimuth: -90.00\nElevation: 0.00\nRPRT 0\n", -90.0},
        {"get_pos:\nAzimuth: 450.00\nElevation: 0.00\nRPRT 0\n", 450.0},
        {"get_pos:\nAzimuth: 25,42\nElevation: 0.00\nRPRT 0\n", std::nullopt},
        {"get_pos:\nAzimuth: nan\nElevation: 0.00\nRPRT 0\n", std::nullopt},
        {"get_pos:\nAzimuth: 1e9\nElevation: 0.00\nRPRT 0\n", std::nullopt},
        {"get_pos:\nRPRT -1\n", std::nullopt},
        {"get_pos:\nAzimuth: 25.42\nRPRT -5\n", std::nullopt},
        {"set_pos: 90 0\nRPRT 0\n", std::nullopt},
        {"get_freq:\nFrequency: 14250000\nRPRT 0\n", std::nullopt},
    };
    for (const Case& c : cases) {
        TAnswerReader r;
        ASSERT_TRUE(r.Feed(c.bytes)) << c.bytes;
        TAnswer a;
        ASSERT_TRUE(r.Next(a)) << c.bytes;
        const auto az = rotator::AzimuthOf(a);
        ASSERT_EQ(az.has_value(), c.az.has_value()) << c.bytes;
        if (az) {
            EXPECT_DOUBLE_EQ(*az, *c.az) << c.bytes;
        }
    }
    TAnswerReader r;
    // Two answers in one feed are read one after the other with Next.
    r.Feed("set_pos: 90 0\nRPRT 0\nset_pos: 500 0\nRPRT -1\n");
    TAnswer a;
    // Starts at 9, so the asserts show that PositionSet writes the RPRT code both on success (0)
    // and on failure (-1).
    int result = 9;
    ASSERT_TRUE(r.Next(a));
    EXPECT_TRUE(rotator::PositionSet(a, result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(r.Next(a));
    EXPECT_FALSE(rotator::PositionSet(a, result));
    EXPECT_EQ(result, -1);
}

TEST(RotatorCommands, BearingsAndTheirCommands) {
    // The bearing is rounded to two decimals and sent with elevation 0; NaN gives no command.
    EXPECT_EQ(rotator::SetPositionCommand(123.456), "+P 123.46 0\n");
    EXPECT_EQ(rotator::SetPositionCommand(std::nan("")), "");
    // Bearings wrap into 0 to 360: -10 becomes 350 and 720 becomes 0, while an infinite bearing
    // gives no value.
    EXPECT_DOUBLE_EQ(*rotator::NormalBearing(-10), 350);
    EXPECT_DOUBLE_EQ(*rotator::NormalBearing(720), 0);
    EXPECT_FALSE(rotator::NormalBearing(std::numeric_limits<double>::infinity()));
    // The long path is the bearing plus 180, wrapped: 270 gives 90.
    EXPECT_DOUBLE_EQ(rotator::LongPathBearing(45), 225);
    EXPECT_DOUBLE_EQ(rotator::LongPathBearing(270), 90);
    // The text is rounded to whole degrees, and 359.6 rounds to 360, which is shown as 0°.
    EXPECT_EQ(rotator::BearingText(359.6), QString::fromUtf8("0°"));
    EXPECT_EQ(rotator::BearingText(45.4), QString::fromUtf8("45°"));
}
