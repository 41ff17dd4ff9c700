// The DDE conversation carried to rigctld: the reader of its answers, the translation of modes
// and macros, and the conversation against the dummy radio and an in-process server.
#include "platform/dde.h"
#include "platform/rigctl.h"

#include "support/eventually.h"
#include "support/rigserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>
#include <unistd.h>

using namespace platform;
using namespace platform::rigctl;

namespace {

// Takes every finished answer out of the reader in order. Next returns false once no complete
// block is left.
QList<TAnswer> ReadAll(TAnswerReader& r) {
    QList<TAnswer> out;
    TAnswer a;
    while (r.Next(a)) out << a;
    return out;
}

// Five rigctld answers in extended form: a command line ending in a colon, key-colon-value lines,
// and an RPRT line with the result code. The last value holds a control character, a tab and a CR.
const QByteArray kStream =
    "get_freq:\nFrequency: 14250000\nRPRT 0\n"
    "get_mode:\nMode: CWR\nPassband: 500\nRPRT 0\n"
    "set_freq: 7000000\nRPRT 0\n"
    "get_freq:\nRPRT -5\n"
    "get_mode:\nMode: \x01U\tSB\r\nRPRT 0\n";

}  // namespace

TEST(RigctlReader, SplitsTheStreamIntoBlocksWhereverItIsCut) {
    TAnswerReader whole;
    // Feed returns true as long as the reader has not failed. The answers are then taken out with
    // Next.
    ASSERT_TRUE(whole.Feed(kStream));
    const QList<TAnswer> a = ReadAll(whole);
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0].command, "get_freq");
    EXPECT_EQ(a[0].Value("Frequency"), "14250000");
    EXPECT_EQ(a[0].result, 0);
    EXPECT_EQ(a[1].Value("Mode"), "CWR");
    EXPECT_EQ(a[1].Value("Passband"), "500");
    EXPECT_EQ(a[2].command, "set_freq");
    EXPECT_TRUE(a[2].values.isEmpty());
    EXPECT_EQ(a[3].result, -5);
    // A key that is not present gives an empty text.
    EXPECT_EQ(a[3].Value("Frequency"), "");
    EXPECT_EQ(a[4].Value("Mode"), "\x01U\tSB\r") << "control characters are kept";

    TAnswerReader bytewise;
    // Feeding one byte at a time must give the same blocks, so the reader has to keep partial
    // lines between calls.
    for (char c : kStream) ASSERT_TRUE(bytewise.Feed(QByteArray(1, c)));
    const QList<TAnswer> b = ReadAll(bytewise);
    ASSERT_EQ(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].command, a[i].command);
        EXPECT_EQ(b[i].values, a[i].values);
        EXPECT_EQ(b[i].result, a[i].result);
    }
    TAnswer rest;
    ASSERT_TRUE(bytewise.Feed("get_freq:\nFrequency: 1"));
    EXPECT_FALSE(bytewise.Next(rest)) << "an unfinished block is not an answer";
}

TEST(RigctlReader, RefusesWhatCannotBeRigctld) {
    struct Case { const char* what; QByteArray bytes; bool ok; };
    QByteArray manyLines = "get_freq:\n";
    // kMaxLines value lines follow the command line with no RPRT, so the block passes the line
    // limit before it can end.
    for (int i = 0; i < TAnswerReader::kMaxLines; ++i) manyLines += "x\n";
    // A line of exactly kMaxLine bytes is accepted, while one byte more fails even before its
    // newline arrives. A NUL byte fails. An RPRT line whose code is not a plain number counts as a
    // value, so the block ends at the next RPRT 0.
    const Case cases[] = {
        {"longest line", QByteArray(TAnswerReader::kMaxLine, 'x') + "\nRPRT 0\n", true},
        {"line too long", QByteArray(TAnswerReader::kMaxLine + 1, 'x'), false},
        {"block without end", manyLines, false},
        {"NUL byte", QByteArray("get_freq:\nFre\0q", 15), false},
        {"RPRT with garbage is a value line", "get_freq:\nRPRT 0x\nRPRT 0\n", true},
    };
    for (const Case& c : cases) {
        TAnswerReader r;
        EXPECT_EQ(r.Feed(c.bytes), c.ok) << c.what;
        EXPECT_EQ(r.Failed(), !c.ok) << c.what;
        if (!c.ok) {
            // Once failed, the reader stays failed: further input is refused, no answer comes out
            // and Error gives a reason.
            EXPECT_FALSE(r.Feed("RPRT 0\n")) << c.what << ": nothing more is taken";
            TAnswer a;
            EXPECT_FALSE(r.Next(a)) << c.what;
            EXPECT_FALSE(r.Error().isEmpty()) << c.what;
        }
    }
}

TEST(RigctlTranslation, ModesAndMacros) {
    // The Hamlib mode names on the left map to the radio program's names, and both packet
    // sidebands become DIG.
    const std::pair<const char*, const char*> modes[] = {
        {"USB", "USB"}, {"LSB", "LSB"}, {"CW", "CW"}, {"CWR", "CW-R"}, {"RTTYR", "RTTY-R"},
        {"PKTUSB", "DIG"}, {"PKTLSB", "DIG"}, {"PKTFM", "PKT"}, {"SAM", "SAM"}, {"", ""},
    };
    for (const auto& [rig, radio] : modes) EXPECT_EQ(ModeToRadioProgram(rig), radio) << rig;

    // A valid macro is "freq" with digits or "mode" with a known radio name, and it becomes one
    // rigctld command ending in a newline, with passband 0. Frequencies beyond 32 bits pass
    // through as text. An unknown or lower-case mode, a missing or non-digit frequency, an
    // embedded newline that would add a second command, or a capitalised keyword gives an empty
    // command.
    const std::pair<const char*, QByteArray> macros[] = {
        {"freq 14000000", "+F 14000000\n"},
        {"freq 24000000000", "+F 24000000000\n"},
        {"mode LSB", "+M LSB 0\n"},
        {"mode CW-R", "+M CWR 0\n"},
        {"mode DIG", "+M PKTUSB 0\n"},
        {"mode FSK-R", "+M RTTYR 0\n"},
        {"mode PSK", ""},
        {"mode cw", ""},
        {"freq ", ""},
        {"freq 14.000", ""},
        {"freq 1\n+F 2", ""},
        {"mode USB\n+F 1", ""},
        {"Freq 14000000", ""},
        {"tune", ""},
    };
    for (const auto& [macro, command] : macros) EXPECT_EQ(MacroCommand(macro), command) << macro;
}

// ---- the conversation ----------------------------------------------------------------------

class DdeConvTest : public ::testing::Test {
protected:
    TDdeClientConv conv;
    TDdeClientItem hertz{&conv, "HRD_HERTZ"};
    TDdeClientItem mode{&conv, "HRD_MODE"};
    // The spies record from construction on, so counts within a test include every open and close
    // of the fixture's conversation.
    QSignalSpy opened{&conv, &TDdeClientConv::OnOpen};
    QSignalSpy closed{&conv, &TDdeClientConv::OnClose};
    QSignalSpy failed{&conv, &TDdeClientConv::OnOpenFailed};
    QSignalSpy hertzChanged{&hertz, &TDdeClientItem::OnChange};

    // The server and link are set before OpenLink, which starts the connection and returns without
    // waiting.
    void Open(int port, const QString& service = "HRD_RADIO_000") {
        conv.SetRadioServer("127.0.0.1", port);
        conv.SetLink(service, "HRD_CAT");
        conv.OpenLink();
    }
};

TEST_F(DdeConvTest, FollowsTheDummyRadioAndTunesIt) {
    testutil::RigctldProcess rig;
    if (testutil::RigctldProcess::Binary().isEmpty()) GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    ASSERT_TRUE(rig.Start());
    Open(rig.port());
    EXPECT_TRUE(conv.IsOpening()) << "opening returns at once";
    EXPECT_EQ(opened.count(), 0);
    // The wait ends on either the open or the failure signal, so a failure is reported with its
    // message rather than as a timeout.
    ASSERT_EVENTUALLY(opened.count() == 1 || failed.count() > 0, 5000);
    ASSERT_EQ(failed.count(), 0) << failed.at(0).at(0).toString().toStdString();
    ASSERT_EQ(opened.count(), 1);
    // The dummy radio starts at 145 MHz in FM, and the values arrive through the conversation's
    // polling.
    ASSERT_EVENTUALLY_EQ(hertz.Text(), QString("145000000"), 5000);
    ASSERT_EVENTUALLY_EQ(mode.Text(), QString("FM"), 5000);

    // A second client changes the radio directly, so the conversation has to notice the change by
    // polling.
    testutil::RigClient hand;
    ASSERT_TRUE(hand.Connect(rig.port()));
    hand.Ask("F 10368000000");
    hand.Ask("M CWR 0");
    ASSERT_EVENTUALLY_EQ(hertz.Text(), QString("10368000000"), 5000);
    ASSERT_EVENTUALLY_EQ(mode.Text(), QString("CW-R"), 5000);
    // Only changes are events: several readings of the same value add none.
    const int changes = int(hertzChanged.count());
    // Two changes are expected: the first reading of 145 MHz and the new 10368 MHz. Waiting four
    // poll periods must add none.
    EXPECT_EQ(changes, 2);
    QTest::qWait(4 * TDdeClientConv::kPollMs);
    EXPECT_EQ(hertzChanged.count(), changes);

    EXPECT_TRUE(conv.ExecuteMacro("freq 3500000"));
    EXPECT_TRUE(conv.ExecuteMacro("mode LSB"));
    // A macro that translates to no command is refused with false.
    EXPECT_FALSE(conv.ExecuteMacro("mode PSK"));
    ASSERT_EVENTUALLY_EQ(hertz.Text(), QString("3500000"), 5000);
    ASSERT_EVENTUALLY_EQ(mode.Text(), QString("LSB"), 5000);
    // The hand client reads the radio itself, confirming that the macros reached it and not only
    // the conversation's values.
    EXPECT_EQ(hand.Value("f", "Frequency"), "3500000");
    EXPECT_EQ(hand.Value("m", "Mode"), "LSB");

    // Stopping the server ends the link from the far side. That emits OnClose, not OnOpenFailed,
    // and macros are refused afterwards.
    rig.Stop();
    ASSERT_EVENTUALLY_EQ(closed.count(), 1, 5000);
    EXPECT_FALSE(conv.IsOpen());
    EXPECT_FALSE(conv.ExecuteMacro("freq 7000000"));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(DdeConvTest, OpeningFailsWithoutAnAnsweringServer) {
    struct Case { const char* what; int port; const char* service; };
    testutil::FakeRigServer silent;
    silent.silent = true;
    // Four ways an opening fails: a port nobody listens on, the service HRD_RADIO_001, a server
    // that accepts but never answers, and port 0.
    const Case cases[] = {
        {"nobody listens", testutil::FreePort(), "HRD_RADIO_000"},
        {"no such service", silent.port(), "HRD_RADIO_001"},
        {"no answer", silent.port(), "HRD_RADIO_000"},
        {"no port", 0, "HRD_RADIO_000"},
    };
    for (const Case& c : cases) {
        failed.clear();
        Open(c.port, c.service);
        // Waiting up to three open timeouts gives the silent-server cases time to fail through the
        // timeout.
        ASSERT_EVENTUALLY_EQ(failed.count(), 1, 3 * TDdeClientConv::kOpenTimeoutMs);
        EXPECT_FALSE(conv.IsOpen()) << c.what;
        EXPECT_FALSE(conv.IsOpening()) << c.what;
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty()) << c.what;
    }
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EVENTUALLY_EQ(silent.ended, 1, 5000);  // the unanswered connection was given up
}

TEST_F(DdeConvTest, TextsArriveAsSentAndEitherSideEndsTheConversation) {
    testutil::FakeRigServer server;
    // Tabs and control characters in the frequency text reach the item unchanged.
    server.frequency = "14\t250 kHz\x01";
    Open(server.port());
    ASSERT_EVENTUALLY_EQ(hertz.Text(), QString("14\t250 kHz\x01"), 5000);

    // CloseLink emits its close event before returning, and a second call adds none. The server
    // then sees the connection end.
    conv.CloseLink();
    EXPECT_EQ(closed.count(), 1) << "the close event runs inside CloseLink";
    conv.CloseLink();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EVENTUALLY_EQ(server.ended, 1, 5000);

    Open(server.port());
    ASSERT_EVENTUALLY_EQ(opened.count(), 2, 5000);
    // A connection dropped by the server also emits OnClose.
    server.DropClients();
    ASSERT_EVENTUALLY_EQ(closed.count(), 2, 5000);
    EXPECT_FALSE(conv.IsOpen());

    // A conversation destroyed while open ends its connection without a close event.
    Open(server.port());
    ASSERT_EVENTUALLY_EQ(opened.count(), 3, 5000);
    auto other = std::make_unique<TDdeClientConv>();
    QSignalSpy otherOpened(other.get(), &TDdeClientConv::OnOpen);
    QSignalSpy otherClosed(other.get(), &TDdeClientConv::OnClose);
    other->SetRadioServer("127.0.0.1", server.port());
    other->SetLink("HRD_RADIO_000", "HRD_CAT");
    other->OpenLink();
    ASSERT_EVENTUALLY_EQ(otherOpened.count(), 1, 5000);
    // Destroying the second conversation ends only its own connection, and the first stays open.
    other.reset();
    EXPECT_EQ(otherClosed.count(), 0);
    ASSERT_EVENTUALLY_EQ(server.ended, 3, 5000);
    EXPECT_TRUE(conv.IsOpen());
}

namespace {
// The resident memory of this process in bytes.
qint64 ResidentBytes() {
    // /proc/self/statm gives sizes in pages, and its second field is the resident count,
    // multiplied here by the page size. An unreadable file gives 0.
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
}  // namespace

TEST_F(DdeConvTest, AServerThatSendsMoreThanItWasAskedIsDropped) {
    QSignalSpy dropped(&conv, &TDdeClientConv::OnDropped);
    struct Case { const char* what; int extra; QByteArray garbage; TDdeClientConv::TDrop why; };
    // An extra answer, or the start of one, counts as too much, and bytes that are no answer give
    // NoAnswer. Each case must end in one OnDropped and one OnClose.
    const Case cases[] = {
        {"one answer too many", 1, "", TDdeClientConv::TDrop::TooMuch},
        {"the start of one more", 0, "get_freq:\n", TDdeClientConv::TDrop::TooMuch},
        {"bytes that are no answer", 0, QByteArray("RPRT \0", 6), TDdeClientConv::TDrop::NoAnswer},
    };
    for (const Case& c : cases) {
        testutil::FakeRigServer server;
        Open(server.port());
        ASSERT_EVENTUALLY_EQ(conv.IsOpen(), true, 5000);
        // Set only once the conversation is open, so the misbehaviour meets an open link.
        server.extraAnswers = c.extra;
        server.garbage = c.garbage;
        const int closes = int(closed.count());
        ASSERT_EVENTUALLY_EQ(dropped.count(), 1, 5000);
        EXPECT_EQ(dropped.at(0).at(0).value<TDdeClientConv::TDrop>(), c.why) << c.what;
        EXPECT_EQ(closed.count(), closes + 1) << c.what;
        EXPECT_FALSE(conv.IsOpen()) << c.what;
        ASSERT_EVENTUALLY_EQ(server.ended, 1, 5000);
        dropped.clear();
    }
    // Drops of an open link never count as failed openings.
    EXPECT_EQ(failed.count(), 0);

    // While opening, such a server makes the opening fail.
    testutil::FakeRigServer eager;
    // Here the extra answer comes while opening, which gives OnOpenFailed and no OnDropped.
    eager.extraAnswers = 1;
    Open(eager.port());
    ASSERT_EVENTUALLY_EQ(failed.count(), 1, 5000);
    EXPECT_FALSE(conv.IsOpen());
    EXPECT_EQ(dropped.count(), 0);
}

TEST_F(DdeConvTest, AFloodOfValidAnswersEndsTheConversationAndHoldsLittle) {
    QSignalSpy dropped(&conv, &TDdeClientConv::OnDropped);
    // The flood begins with the answer to a tuning command, once the conversation is open.
    testutil::FloodRigServer server("+F 7000000");
    Open(server.port());
    ASSERT_EVENTUALLY_EQ(conv.IsOpen(), true, 5000);

    // Watched at every turn of the event loop while the flood runs.
    const qint64 before = ResidentBytes();
    qint64 peak = before, held = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        peak = std::max(peak, ResidentBytes());
        // findChild finds the socket only if it is a QObject child of the conversation. Otherwise
        // held stays 0.
        if (auto* socket = conv.findChild<QTcpSocket*>()) held = std::max(held, socket->bytesAvailable());
    });
    turn.start();
    ASSERT_TRUE(conv.ExecuteMacro("freq 7000000"));
    // The bound is what the test may wait, not what it expects: the flood ends the link at
    // its first answer too many.
    ASSERT_EVENTUALLY_EQ(dropped.count(), 1, 30000);
    turn.stop();
    EXPECT_EQ(dropped.at(0).at(0).value<TDdeClientConv::TDrop>(), TDdeClientConv::TDrop::TooMuch);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(conv.IsOpen());
    EXPECT_TRUE(server.Flooding());
    ASSERT_EVENTUALLY(server.ClientGone(), 5000);
    // Having sent 256 MiB would mean the whole flood was read; a smaller count shows the drop
    // stopped the reading.
    EXPECT_LT(server.Sent(), qint64(256) << 20) << "the server was stopped, not read to its end";
    EXPECT_LE(held, TDdeClientConv::kMaxUnreadBytes) << "what the conversation holds unread is bounded";
    // Growth below 32 MiB shows the flood was not buffered in memory.
    EXPECT_LT(peak - before, qint64(32) << 20) << "memory grew by " << (peak - before) / 1024 << " kB";
}
