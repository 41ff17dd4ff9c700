#pragma once
// The Morse thread: plays one text as Morse code on the PC speaker or as generated tones on the
// sound card, reports its end through its termination handler on the user-interface thread and
// then frees itself.
#include "platform/dialogs.h"
#include "platform/sound.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>
#include <cstdint>
#include <functional>
#include <memory>

class TCwThread final : public QThread {
    Q_OBJECT
public:
    // Stores the values and leaves the thread suspended: attach the termination handler, then
    // Start. volume 0 to 127 (ERangeError otherwise).
    TCwThread(int speed, int frequency, const QString& text, std::uint8_t volume, bool useSpeaker);
    ~TCwThread() override;

    // Runs on the user-interface thread after Execute has ended, however it ended; then the
    // thread frees itself. Not called when context is gone by then.
    void SetOnTerminate(QObject* context, std::function<void()> handler);
    void Start();

    // At program end: the sound falls silent, so every running output runs through its text at
    // once, and this waits for them.
    static void EndAll();
    static int RunningCount();

protected:
    void run() override;

private:
    void Execute();
    void PlayElements(const char* elements);
    void MakeTone(int frequency, int ms, QByteArray& stream, std::uint8_t volume);
    void PlayWave(const QByteArray& stream);
    void PlayTone(bool dash);
    void Silence(int ms);
    // Shows the text on the user-interface thread and waits until the user has closed it.
    static void ShowOnUiThread(platform::MsgKind kind, const QString& text);
    void Finished();

    int FSpeed;
    int FFrequency;
    QString FText;
    bool FUseSpeaker;
    std::uint8_t FVolume;
    QByteArray FDotWave;
    QByteArray FDashWave;

    int dot_ = 0;
    int dash_ = 0;
    std::unique_ptr<platform::SoundDevice> sound_;
    QPointer<QObject> context_;
    std::function<void()> onTerminate_;
    bool started_ = false;
};
