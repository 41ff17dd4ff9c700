// The Morse thread with a recording sound device: what it plays, how long it waits, what it says.
#include "fake_sound.h"
#include "morse/CwAusgabe.h"
#include "morse/Morse.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class CwThreadTest : public ::testing::Test {
protected:
    // Plays one text and returns once the termination handler has run (false: it never did).
    bool Run(int speed, int frequency, const QString& text, std::uint8_t volume = 12, bool speaker = false) {
        bool done = false;
        QObject context;
        auto* t = new TCwThread(speed, frequency, text, volume, speaker);
        QPointer<TCwThread> alive(t);
        t->SetOnTerminate(&context, [&] {
            done = true;
            EXPECT_TRUE(alive) << "handler runs before the thread frees itself";
        });
        t->Start();
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Then the thread frees itself.
        while (alive && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(alive) << "the thread frees itself";
        return done;
    }

    testutil::FakeSound sound;
    testutil::DialogRecorder dialogs;
};

}  // namespace

TEST_F(CwThreadTest, TimingOfTheExamplesAtSpeed75) {
    struct Case { QString text; QString trace; };
    const Case cases[] = {
        {"a", "P80 S80 P240"},
        {"et", "P80 S240 P240"},
        // The semicolon plays nothing but still costs its gap: 6 dots between the letters.
        {"a;b", "P80 S80 P240 S240 S240 P240 S80 P80 S80 P80 S80 P80"},
        // 5 0 % plays as 5, 0, 0, fraction bar, 0.
        {"50%", "P80 S80 P80 S80 P80 S80 P80 S80 P80 S240 "
                "P240 S80 P240 S80 P240 S80 P240 S80 P240 S240 "
                "P240 S80 P240 S80 P240 S80 P240 S80 P240 S240 "
                "P240 S80 P80 S80 P80 S80 P240 S80 P80 S240 "
                "P240 S80 P240 S80 P240 S80 P240 S80 P240"},
        // A leading blank: 7 + 3 dots of silence; the last character has no gap after it.
        {" e", "S560 S240 P80"},
        // One blank between two words: 3 + 7 + 3 dots.
        {"e e", "P80 S240 S560 S240 P80"},
        {"e\r\ne", "P80 S240 S560 S240 S560 S240 P80"},
        // The capital umlaut plays nothing, the other capitals play as small letters.
        {QString::fromUtf8("\xc3\x84TE"), "S240 P240 S240 P80"},
        {QString(QChar(1)), "P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80 S80 P80"},
        {"", ""},
    };
    for (const Case& c : cases) {
        sound.clear();
        ASSERT_TRUE(Run(75, 800, c.text));
        EXPECT_EQ(sound.joined(), c.trace) << c.text.toStdString();
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(CwThreadTest, PlaysTheWavesItBuiltOnce) {
    ASSERT_TRUE(Run(75, 800, "ea", 30));
    const auto waves = sound.waves();
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[0], morse::ToneWave(800, 80, 30));
    EXPECT_EQ(waves[1], waves[0]);
    EXPECT_EQ(waves[2], morse::ToneWave(800, 240, 30));
}

TEST_F(CwThreadTest, PcSpeakerBeepsThePitchForEachElement) {
    ASSERT_TRUE(Run(75, 800, "a", 12, true));
    EXPECT_EQ(sound.joined(), "B800:80 S80 B800:240");
    EXPECT_TRUE(sound.waves().empty());

    // A frequency the sound card cannot carry is no limit for the speaker.
    sound.clear();
    ASSERT_TRUE(Run(150, 9000, "e", 12, true));
    EXPECT_EQ(sound.joined(), "B9000:40");

    // A negative frequency ends the output at its first tone, without a word.
    sound.clear();
    ASSERT_TRUE(Run(75, -5, " ee", 12, true));
    EXPECT_EQ(sound.joined(), "S560 S240");
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(CwThreadTest, SampleRateLimitOnTheSoundCard) {
    ASSERT_TRUE(Run(75, 6615, "e"));
    EXPECT_EQ(sound.joined(), "P80");
    EXPECT_TRUE(dialogs.seen.empty());

    // Above it: the message twice, then only the gaps and blanks take time.
    sound.clear();
    ASSERT_TRUE(Run(75, 6616, "a e"));
    const QString msg = "Sample rate of 11025 is too Low to play a tone of 6616Hz";
    EXPECT_EQ(dialogs.texts(), QStringList({msg, msg}));
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Plain);
    EXPECT_EQ(sound.joined(), "P- S80 P- S240 S560 S240 P-");
}

TEST_F(CwThreadTest, SpeedZeroOrLessPlaysNothingAndEnds) {
    for (int speed : {0, -75}) {
        sound.clear();
        ASSERT_TRUE(Run(speed, 800, "paris"));
        EXPECT_TRUE(sound.trace().isEmpty());
    }
    // Volume 0 keeps the timing; the samples are all the middle value.
    sound.clear();
    ASSERT_TRUE(Run(75, 800, "e", 0));
    EXPECT_EQ(sound.joined(), "P80");
    EXPECT_EQ(sound.waves().at(0).mid(46), QByteArray(882, char(127)));
}

TEST_F(CwThreadTest, WithoutASoundDeviceItSaysSoOnceAndEnds) {
    sound.noDevice = true;
    ASSERT_TRUE(Run(75, 800, "paris paris"));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("\"fake\"")) << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(sound.trace().isEmpty());

    dialogs.clear();
    ASSERT_TRUE(Run(75, 800, "e", 12, true));
    EXPECT_EQ(dialogs.seen.size(), 1u);
}

TEST_F(CwThreadTest, VolumeAbove127IsARangeError) {
    EXPECT_THROW(TCwThread(75, 800, "e", 128, false), platform::ERangeError);
}

TEST_F(CwThreadTest, HandlerIsDroppedWithItsContext) {
    bool called = false;
    auto* context = new QObject;
    auto* t = new TCwThread(75, 800, "e", 12, false);
    QPointer<TCwThread> alive(t);
    t->SetOnTerminate(context, [&] { called = true; });
    t->Start();
    t->wait();
    delete context;
    QElapsedTimer clock;
    clock.start();
    while (alive && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(called);
    EXPECT_EQ(TCwThread::RunningCount(), 0);
}
