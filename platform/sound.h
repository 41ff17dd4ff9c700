#pragma once
// Sound in place of the platform's speaker beep, its synchronous playback of a wave file held
// in memory and the plain wait of a worker thread. The real device speaks to ALSA; tests
// install a factory that hands out a recording fake.
#include "exceptions.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// No sound device could be opened or it refused the sound; the message names the device.
class ESoundError : public Exception { using Exception::Exception; };

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // A tone of that pitch for that long; returns when it has ended. On the PC speaker where
    // the machine lets us use one, otherwise the same tone on the sound card. ESoundError
    // when neither can be opened.
    virtual void Beep(int frequency, int ms) = 0;
    // Plays a complete wave file from memory and returns when it has ended. An empty or
    // unreadable wave plays nothing, takes no time and gives false. ESoundError when the sound
    // card cannot be opened.
    virtual bool PlayWave(const QByteArray& wave) = 0;
    // A plain wait of the calling thread.
    virtual void Sleep(int ms) = 0;
};

// A device for one worker; it keeps what it opens until it is destroyed.
std::unique_ptr<SoundDevice> CreateSoundDevice();

using SoundFactory = std::function<std::unique_ptr<SoundDevice>()>;
void SetSoundFactoryForTesting(SoundFactory factory);  // empty: the real device

// At program end: while silenced, every wait, beep and playback of the real device returns at
// once, so a worker that is still playing runs through its text.
void SetSoundSilenced(bool silenced);
bool SoundSilenced();

// The ALSA device names the real device uses (for messages and for tests).
QString SoundCardName();

}  // namespace platform
