#pragma once
// A recording stand-in for the sound device: every beep, playback and wait lands in a trace
// instead of the sound card, and takes no time.
#include "platform/sound.h"
#include "platform/wave.h"

#include <QStringList>
#include <memory>
#include <mutex>

namespace testutil {

// Installs itself as the sound factory while it lives. Trace entries: "P80" a wave of 80 ms,
// "P-" a wave that plays nothing, "B800:80" a beep of 800 Hz for 80 ms, "S240" a wait.
class FakeSound {
public:
    FakeSound() {
        platform::SetSoundFactoryForTesting([this] { return std::make_unique<Device>(this); });
    }
    ~FakeSound() { platform::SetSoundFactoryForTesting({}); }

    // The next device refuses every sound as a missing sound card would.
    bool noDevice = false;

    QStringList trace() const {
        std::lock_guard lock(mutex_);
        return trace_;
    }
    QString joined() const { return trace().join(' '); }
    std::vector<QByteArray> waves() const {
        std::lock_guard lock(mutex_);
        return waves_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        trace_.clear();
        waves_.clear();
    }

private:
    class Device : public platform::SoundDevice {
    public:
        explicit Device(FakeSound* owner) : owner_(owner), noDevice_(owner->noDevice) {}
        void Beep(int frequency, int ms) override {
            Refuse();
            owner_->Add(QString("B%1:%2").arg(frequency).arg(ms));
        }
        bool PlayWave(const QByteArray& wave) override {
            platform::WaveInfo info;
            if (!platform::ReadWave(wave, info)) {
                owner_->Add("P-");
                return false;
            }
            Refuse();
            const qint64 ms = (qint64(info.samples.size()) * 1000 + info.sampleRate / 2) / info.sampleRate;
            owner_->Add(QString("P%1").arg(ms), &wave);
            return true;
        }
        void Sleep(int ms) override { owner_->Add(QString("S%1").arg(ms)); }

    private:
        void Refuse() const {
            if (noDevice_) throw platform::ESoundError("Das Tonger\u00e4t \"fake\" l\u00e4sst sich nicht \u00f6ffnen: kein Ger\u00e4t");
        }
        FakeSound* owner_;
        bool noDevice_;
    };

    void Add(const QString& entry, const QByteArray* wave = nullptr) {
        std::lock_guard lock(mutex_);
        trace_ << entry;
        if (wave) waves_.push_back(*wave);
    }

    mutable std::mutex mutex_;
    QStringList trace_;
    std::vector<QByteArray> waves_;
};

}  // namespace testutil
