/*
 * Plays beeps and in-memory wave files on ALSA's default device, preferring the kernel's
 * PC-speaker event device for beeps. Beep tries the speaker once per object and otherwise builds
 * an 8-bit mono square wave. PlayWave reads the wave and hands its samples to the same Play, which
 * reopens the PCM only when the format changes, writes every frame and waits for them to sound. A
 * process-wide silenced flag, paired with a mutex and condition variable, ends every Wait and
 * playback loop early.
 */
#include "sound.h"

#include "wave.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr const char* kCardDevice = "default";
// The kernel's PC-speaker input device; writable for root or a user granted it.
constexpr const char* kSpeakerDevice = "/dev/input/by-path/platform-pcspkr-event-spkr";
// The speaker's tone when it has to come from the sound card.
constexpr int kBeepRate = 44100;
// Distance from the unsigned 8-bit midpoint 128: samples swing between 80 and 176.
constexpr int kBeepSwing = 48;

// Read without the lock in the playback loop, but written under g_waitMutex so that a sleeping
// Wait cannot miss it.
std::atomic<bool> g_silenced{false};
std::mutex g_waitMutex;
std::condition_variable g_waitWake;

SoundFactory& Factory() {
    static SoundFactory factory;
    return factory;
}

// ALSA writes its own complaints to stderr; our messages say what went wrong instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The predicate is checked before sleeping, so Wait returns at once when silencing came earlier.
void Wait(int ms) {
    if (ms <= 0) return;
    std::unique_lock lock(g_waitMutex);
    g_waitWake.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_silenced.load(); });
}

class AlsaSound final : public SoundDevice {
public:
    AlsaSound() {
        static std::once_flag quiet;
        // The handler is process-wide, so it is set once for all devices.
        std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });
    }
    ~AlsaSound() override {
        if (pcm_) snd_pcm_close(pcm_);
        if (speaker_ >= 0) close(speaker_);
    }

    void Beep(int frequency, int ms) override {
        if (g_silenced || ms <= 0) return;
        // A non-positive pitch is a rest of that length.
        if (frequency <= 0) {
            Wait(ms);
            return;
        }
        // Tone on, wait, then the value 0 switches it off.
        if (SpeakerOpen()) {
            SpeakerTone(frequency);
            Wait(ms);
            SpeakerTone(0);
            return;
        }
        // A square wave, as the speaker sounds.
        const qsizetype n = qsizetype(ms) * kBeepRate / 1000;
        QByteArray samples(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i) {
            // Counts half-periods. At 441 Hz, 2*441*i/44100 equals i/50, so 50 samples are high
            // and 50 low: 100 samples per period.
            const bool high = (qint64(2) * frequency * i / kBeepRate) % 2 == 0;
            samples[i] = char(high ? 128 + kBeepSwing : 128 - kBeepSwing);
        }
        Play(SND_PCM_FORMAT_U8, 1, kBeepRate, samples.constData(), n);
    }

    bool PlayWave(const QByteArray& wave) override {
        WaveInfo info;
        // An unreadable wave gives false even while silenced. A readable one then gives true
        // without playing.
        if (!ReadWave(wave, info)) return false;
        if (g_silenced) return true;
        // Stereo 16-bit gives 4 bytes per frame; Play counts frames, not bytes.
        const int frameBytes = info.channels * info.bitsPerSample / 8;
        Play(info.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE, info.channels,
             info.sampleRate, info.samples.data(), info.samples.size() / frameBytes);
        return true;
    }

    void Sleep(int ms) override { Wait(ms); }

private:
    [[noreturn]] static void Fail(const QString& what, int err) {
        throw ESoundError(QString("Das Tonger\u00e4t \"%1\" %2: %3")
                              .arg(QString::fromLatin1(kCardDevice), what, QString::fromLocal8Bit(snd_strerror(err))));
    }

    void Open(snd_pcm_format_t format, int channels, int rate) {
        // Same format as the one already open: the device is kept.
        if (pcm_ && format == format_ && channels == channels_ && rate == rate_) return;
        if (pcm_) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
        }
        int err = snd_pcm_open(&pcm_, kCardDevice, SND_PCM_STREAM_PLAYBACK, 0);
        if (err < 0) {
            pcm_ = nullptr;
            Fail("l\u00e4sst sich nicht \u00f6ffnen", err);
        }
        // Soft resampling is allowed, with a latency of 100000 µs (0.1 s).
        err = snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels), unsigned(rate),
                                 1, 100000);
        if (err < 0) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            Fail("nimmt das Tonformat nicht an", err);
        }
        format_ = format;
        channels_ = channels;
        rate_ = rate;
    }

    // Writes the frames and returns when the last one has sounded.
    void Play(snd_pcm_format_t format, int channels, int rate, const char* frames, qsizetype count) {
        if (count <= 0) return;
        Open(format, channels, rate);
        int err = snd_pcm_prepare(pcm_);
        if (err < 0) Fail("ist nicht bereit", err);
        // U8 mono is 1 byte per frame, S16_LE stereo 4.
        const qsizetype frameBytes = qsizetype(channels) * snd_pcm_format_physical_width(format) / 8;
        while (count > 0 && !g_silenced) {
            // A short write advances only by the frames taken; the rest is written on the next
            // turn.
            snd_pcm_sframes_t done = snd_pcm_writei(pcm_, frames, snd_pcm_uframes_t(count));
            if (done < 0) {
                // After a successful recovery the same frames are written again.
                err = snd_pcm_recover(pcm_, int(done), 1);
                if (err < 0) Fail("bricht die Wiedergabe ab", err);
                continue;
            }
            frames += done * frameBytes;
            count -= done;
        }
        // When silenced, drop discards what is queued; otherwise drain waits until the last frame
        // has sounded.
        if (g_silenced)
            snd_pcm_drop(pcm_);
        else
            snd_pcm_drain(pcm_);
    }

    bool SpeakerOpen() {
        // Tried once per object: a device that failed to open is not asked again.
        if (!speakerTried_) {
            speakerTried_ = true;
            speaker_ = open(kSpeakerDevice, O_WRONLY | O_CLOEXEC);
        }
        return speaker_ >= 0;
    }

    void SpeakerTone(int frequency) {
        input_event ev{};
        ev.type = EV_SND;
        ev.code = SND_TONE;
        ev.value = frequency;
        // A failed write that switches the tone off leaves the speaker open.
        if (write(speaker_, &ev, sizeof ev) != ssize_t(sizeof ev) && frequency != 0) {
            // The speaker went away: the sound card takes over from the next tone on.
            close(speaker_);
            speaker_ = -1;
        }
    }

    snd_pcm_t* pcm_ = nullptr;
    snd_pcm_format_t format_ = SND_PCM_FORMAT_UNKNOWN;
    int channels_ = 0;
    int rate_ = 0;
    int speaker_ = -1;
    bool speakerTried_ = false;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateSoundDevice() {
    if (Factory()) return Factory()();
    return std::make_unique<AlsaSound>();
}

void SetSoundFactoryForTesting(SoundFactory factory) { Factory() = std::move(factory); }

void SetSoundSilenced(bool silenced) {
    {
        // Setting the flag under the lock keeps the change from falling between a waiter's check
        // and its sleep.
        std::lock_guard lock(g_waitMutex);
        g_silenced = silenced;
    }
    g_waitWake.notify_all();
}

bool SoundSilenced() { return g_silenced; }

QString SoundCardName() { return QString::fromLatin1(kCardDevice); }

}  // namespace platform
