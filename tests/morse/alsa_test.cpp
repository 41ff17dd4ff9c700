// The real sound device through ALSA, with the default device pointed at ALSA's file plugin
// (or at a card that does not exist), so it runs on machines without a sound card.
#include "morse/CwAusgabe.h"
#include "morse/Morse.h"
#include "platform/sound.h"
#include "testutil.h"

#include <alsa/asoundlib.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AlsaTest : public ::testing::Test {
protected:
    // Writes the config into the temporary folder and points ALSA at it.
    // snd_config_update_free_global drops ALSA's cached global configuration, so the next open
    // reads this file instead of the one already loaded.
    void UseAlsaConfig(const QByteArray& config) {
        const QString path = dir.filePath("asound.conf");
        testutil::WriteFile(path, config);
        setenv("ALSA_CONFIG_PATH", path.toLocal8Bit().constData(), 1);
        snd_config_update_free_global();
    }
    // Restores the normal configuration lookup for the following tests. The cache is freed again
    // for the same reason.
    void TearDown() override {
        unsetenv("ALSA_CONFIG_PATH");
        snd_config_update_free_global();
    }
    QString output() const { return dir.filePath("out.raw"); }
    void UseFilePlugin() {
        // The file plugin writes every sample the device receives to out.raw, raw and without a
        // header, and the null slave discards the playback, so bytes can be compared without a
        // sound card.
        UseAlsaConfig("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" +
                      output().toLocal8Bit() + "\"\n  format \"raw\"\n}\n");
    }

    // Plays one text on the real device and waits for the thread to end and free itself.
    void Run(const QString& text, bool speaker = false) {
        bool done = false;
        QObject context;
        auto* t = new TCwThread(75, 800, text, 40, speaker);
        QPointer<TCwThread> alive(t);
        t->SetOnTerminate(&context, [&] { done = true; });
        t->Start();
        QElapsedTimer clock;
        clock.start();
        while ((!done || alive) && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done);
        ASSERT_FALSE(alive);
    }

    QTemporaryDir dir;
    testutil::DialogRecorder dialogs;
};

}  // namespace

TEST_F(AlsaTest, TheSamplesOfTheDotsArriveAtTheDevice) {
    UseFilePlugin();
    Run("ee");
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join('|').toStdString();
    // ToneWave's header is 46 bytes and only the samples reach the device. The two dots of "ee"
    // therefore arrive as two copies back to back, and the gaps add no samples.
    const QByteArray dot = morse::ToneWave(800, 80, 40).mid(46);
    EXPECT_EQ(testutil::ReadFile(output()), dot + dot);
}

TEST_F(AlsaTest, AWaveThatIsNoWavePlaysNothing) {
    UseFilePlugin();
    {
        auto device = platform::CreateSoundDevice();
        EXPECT_FALSE(device->PlayWave(QByteArray()));
        // Neither an empty array nor a bare RIFF/WAVE tag without format and data blocks is
        // played, so the file plugin never creates its output file.
        EXPECT_FALSE(device->PlayWave("RIFF....WAVE"));
    }
    EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(AlsaTest, WithoutASoundCardTheOperatorIsToldOnce) {
    UseAlsaConfig("pcm.!default { type hw card 99 }\n");
    Run("paris");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    const QString text = dialogs.seen[0].text;
    EXPECT_TRUE(text.startsWith("Das Tonger\u00e4t \"default\" l\u00e4sst sich nicht \u00f6ffnen: ")) << text.toStdString();
    EXPECT_GT(text.size(), 45) << "names the error";
}

TEST_F(AlsaTest, AtProgramEndAPlayingTextFallsSilentAndEnds) {
    UseFilePlugin();
    bool done = false;
    QObject context;
    // At speed 1 a dot lasts six seconds: the text would play for minutes.
    auto* t = new TCwThread(1, 800, "paris", 40, false);
    QPointer<TCwThread> alive(t);
    t->SetOnTerminate(&context, [&] { done = true; });
    t->Start();
    QThread::msleep(100);
    // EndAll returns only once the thread has finished, as the isFinished check shows, yet the
    // object is still alive. It deletes itself later through the event loop, which the loop below
    // drives.
    TCwThread::EndAll();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(t->isFinished());
    QElapsedTimer clock;
    clock.start();
    while ((!done || alive) && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done);
    // Once the thread is gone, no silenced state is left behind for later playback.
    EXPECT_FALSE(platform::SoundSilenced());
}
