#pragma once
// The window-free part of the Morse output: text preparation, the code table, the timing
// from one speed value and the wave file of one tone.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace morse {

// The fixed format of the generated tones: 11025 samples per second, one channel, 8 bits.
constexpr int kSampleRate = 11025;

// All in milliseconds, integer division of one speed value (speed 75 gives a dot of 80).
struct CwTiming {
    int dot;
    int dash;         // 3 dots
    int elementGap;   // between the elements of one character: 1 dot
    int charGap;      // after each character: 3 dots
    int blank;        // a word space: 7 dots
};
// speed must be above 0.
CwTiming CwTimingFor(int speed);

// The text as the thread plays it: single-byte Windows-1252, CR LF as two blanks, "A"-"Z" in
// lower case, "ä" "ö" "ü" as "ae" "oe" "ue", "%" as "0/0", "‰" as "0/00". A character the code
// page cannot hold becomes a byte that plays nothing (never "?", which would play).
QByteArray PrepareCwText(const QString& text);

// The element string ("." and "-") of one character of the prepared text, or nullptr when the
// character plays nothing. Code 1 is the error signal of eight dots.
const char* CwElements(unsigned char c);

// True when the rate can carry a tone of that pitch: up to 0.6 × 11025 = 6615 Hz.
bool ToneFits(int frequency);
// The message shown instead of a tone that does not fit.
QString SampleRateMessage(int frequency);

// One tone as a complete wave file: "RIFF", the 18-byte format block, "data" and
// ms × 11025 div 1000 unsigned samples of 127 + trunc(volume × sin(2π × f × i / 11025)).
// volume 0 to 127; the caller has checked ToneFits.
QByteArray ToneWave(int frequency, int ms, std::uint8_t volume);

}  // namespace morse
