/*
 * Plays one text as Morse on its own thread. Start registers the object in a mutex-guarded set and
 * starts the thread. run plays the text element by element on the sound device. When the thread
 * finishes, a queued call runs Finished on the creating thread; it removes the object from the
 * set, calls the handler if the context still lives and schedules deletion. EndAll silences sound
 * globally so every running output hurries through its text, waits for them all, then lifts the
 * silence.
 */
#include "CwAusgabe.h"

#include "Morse.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <mutex>
#include <set>

namespace {

// The outputs started and not yet through Finished.
std::mutex g_runningMutex;
std::set<TCwThread*> g_running;

}  // namespace

TCwThread::TCwThread(int speed, int frequency, const QString& text, std::uint8_t volume, bool useSpeaker)
    : FSpeed(speed), FFrequency(frequency), FText(text), FUseSpeaker(useSpeaker), FVolume(volume),
      sound_(platform::CreateSoundDevice()) {
    // The volume is unsigned, so only values above 127 can fail.
    if (volume > 127) throw platform::ERangeError(QString("Lautst\u00e4rke %1 liegt nicht in 0 bis 127").arg(volume));
    // Queued: the handler runs on the thread that made the object, never on the worker.
    connect(this, &QThread::finished, this, &TCwThread::Finished, Qt::QueuedConnection);
}

// Deleting a running output first waits for run to return.
TCwThread::~TCwThread() { wait(); }

void TCwThread::SetOnTerminate(QObject* context, std::function<void()> handler) {
    context_ = context;
    onTerminate_ = std::move(handler);
}

void TCwThread::Start() {
    // A second Start is ignored.
    if (started_) return;
    started_ = true;
    {
        std::lock_guard lock(g_runningMutex);
        // Registered before the thread starts, so RunningCount and EndAll see it from the first
        // moment.
        g_running.insert(this);
    }
    start();
}

void TCwThread::EndAll() {
    std::set<TCwThread*> running;
    {
        std::lock_guard lock(g_runningMutex);
        // A copy, so the lock is not held while waiting; Finished takes the same lock.
        running = g_running;
    }
    if (running.empty()) return;
    platform::SetSoundSilenced(true);
    for (TCwThread* t : running) t->wait();
    platform::SetSoundSilenced(false);
}

int TCwThread::RunningCount() {
    std::lock_guard lock(g_runningMutex);
    return int(g_running.size());
}

void TCwThread::Finished() {
    {
        std::lock_guard lock(g_runningMutex);
        g_running.erase(this);
    }
    // context_ becomes null when the context object is destroyed, which skips the handler.
    if (context_ && onTerminate_) onTerminate_();
    deleteLater();
}

void TCwThread::run() {
    try {
        Execute();
    } catch (const platform::ESoundError& e) {
        // Without a sound device the output would end in silence and look like success.
        ShowOnUiThread(platform::MsgKind::Error, e.Message());
    } catch (...) {
        // Any other error only ends the output; the termination handler still runs.
    }
}

void TCwThread::Execute() {
    // Zero or negative speed plays nothing and keeps CwTimingFor from dividing by zero.
    if (FSpeed <= 0) return;
    const morse::CwTiming timing = morse::CwTimingFor(FSpeed);
    dot_ = timing.dot;
    dash_ = timing.dash;
    const QByteArray text = morse::PrepareCwText(FText);
    if (!FUseSpeaker) {
        // Dot and dash waves are made once per text; a tone the sample rate cannot carry leaves
        // its wave empty after a message.
        MakeTone(FFrequency, timing.dot, FDotWave, FVolume);
        MakeTone(FFrequency, timing.dash, FDashWave, FVolume);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (const char* elements = morse::CwElements(c))
            PlayElements(elements);
        else if (c == ' ')
            Silence(timing.blank);
        // A gap follows every character but the last: "a b" plays a, gap, blank, gap, b.
        if (i + 1 < text.size()) Silence(timing.charGap);
    }
}

void TCwThread::PlayElements(const char* elements) {
    for (const char* e = elements; *e; ++e) {
        if (*e == '.')
            PlayTone(false);
        else if (*e == '-')
            PlayTone(true);
        // A dot-long pause separates elements, with none after the last.
        if (e[1]) Silence(dot_);
    }
}

void TCwThread::PlayTone(bool dash) {
    if (FUseSpeaker) {
        // The frequency is checked only for the speaker path.
        if (FFrequency < 0) throw platform::ERangeError(QString("Tonh\u00f6he %1 Hz ist negativ").arg(FFrequency));
        sound_->Beep(FFrequency, dash ? dash_ : dot_);
    } else {
        PlayWave(dash ? FDashWave : FDotWave);
    }
}

void TCwThread::MakeTone(int frequency, int ms, QByteArray& stream, std::uint8_t volume) {
    if (!morse::ToneFits(frequency)) {
        ShowOnUiThread(platform::MsgKind::Plain, morse::SampleRateMessage(frequency));
        return;
    }
    stream = morse::ToneWave(frequency, ms, volume);
}

void TCwThread::PlayWave(const QByteArray& stream) { sound_->PlayWave(stream); }

void TCwThread::Silence(int ms) { sound_->Sleep(ms); }

void TCwThread::ShowOnUiThread(platform::MsgKind kind, const QString& text) {
    // Shared, so the semaphore outlives this call when it returns early while the queued lambda is
    // still pending.
    auto closed = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [kind, text, closed] {
            if (kind == platform::MsgKind::Error)
                platform::MessageError(text);
            else
                platform::ShowMessage(text);
            closed->release();
        },
        Qt::QueuedConnection);
    // At program end nobody will close it; the output must not hang the exit.
    while (!closed->tryAcquire(1, 50))
        if (platform::SoundSilenced()) return;
}
