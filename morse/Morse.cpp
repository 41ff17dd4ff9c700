/*
 * Turns text into Morse elements and timings and builds WAVE tones in memory. PrepareCwText maps
 * text to single code-page bytes, lowercases letters and spells out a few bytes. CwElements gives
 * each byte's dot-dash string. CwTimingFor gives the durations in ms. ToneWave writes a mono 8-bit
 * PCM WAVE with a sine of the given volume.
 */
#include "Morse.h"

#include "platform/codec.h"

#include <QList>

#include <array>
#include <cmath>
#include <numbers>

namespace morse {
namespace {

// Indexed by letter minus 'a'; digits likewise by digit minus '0'.
constexpr std::array<const char*, 26> kLetters = {
    ".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",   ".---", "-.-",
    ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",  "...-",
    ".--",  "-..-", "-.--", "--.."};
constexpr std::array<const char*, 10> kDigits = {
    "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----."};

// Stands for a character outside the code page: not in the table, so it plays nothing.
constexpr char kUnplayable = '\0';

void ReplaceAll(QByteArray& s, const char* what, const char* with) { s.replace(what, with); }

void PutTag(QByteArray& out, const char* tag) { out.append(tag, 4); }
// Little-endian, as RIFF requires; Put32 likewise.
void Put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void Put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

CwTiming CwTimingFor(int speed) {
    // At speed 60 a dot is 100 ms and a dash 300 ms; the other fields are 1, 3 and 7 dots.
    const int dot = 6000 / speed;
    return {dot, 3 * dot, dot, 3 * dot, 7 * dot};
}

QByteArray PrepareCwText(const QString& text) {
    QByteArray s;
    s.reserve(text.size());
    for (const uint code : text.toUcs4()) {
        const char32_t cp = code;
        const QByteArray b = platform::ToAnsi(QString::fromUcs4(&cp, 1));
        // A character that converts to several bytes, or to '?' without being '?', becomes
        // kUnplayable.
        s.append(b.size() == 1 && (b[0] != '?' || cp == U'?') ? b[0] : kUnplayable);
    }
    // A CR LF line end plays as two blanks.
    ReplaceAll(s, "\r\n", "  ");
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // Single bytes are replaced by two-letter spellings, and "%" by "0/0".
    ReplaceAll(s, "\xE4", "ae");
    ReplaceAll(s, "\xF6", "oe");
    ReplaceAll(s, "\xFC", "ue");
    ReplaceAll(s, "%", "0/0");
    ReplaceAll(s, "\x89", "0/00");
    return s;
}

const char* CwElements(unsigned char c) {
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    switch (c) {
    case '.': return ".-.-.-";
    case ',': return "--..--";
    case ':': return "---...";
    case '?': return "..--..";
    case '\'': return ".----.";
    case '-': return "-....-";
    case '/': return "-..-.";
    case '(': return "-.--.";
    case ')': return "-.--.-";
    case '"': return ".-..-.";
    case '=': return "-...-";
    case '+': return ".-.-.";
    case '*': return "-..-";
    case 1: return "........";
    default: return nullptr;
    }
}

// Frequencies up to 0.6 times the sample rate pass, zero and negatives included.
bool ToneFits(int frequency) { return !(frequency > 0.6 * kSampleRate); }

QString SampleRateMessage(int frequency) {
    return QString("Sample rate of %1 is too Low to play a tone of %2Hz").arg(kSampleRate).arg(frequency);
}

QByteArray ToneWave(int frequency, int ms, std::uint8_t volume) {
    // Computed in 64 bits; at a rate of 8000, 100 ms gives 800 samples.
    const int n = ms > 0 ? int(qint64(ms) * kSampleRate / 1000) : 0;
    QByteArray out;
    out.reserve(46 + n);
    PutTag(out, "RIFF");
    // The RIFF size excludes its first 8 bytes: 46 header bytes minus 8 is 38, plus the samples.
    Put32(out, 38 + n);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 18);
    Put16(out, 1);            // PCM
    Put16(out, 1);            // channels
    Put32(out, kSampleRate);  // samples per second
    // With one channel of 8 bits the byte rate equals the sample rate.
    Put32(out, kSampleRate);  // bytes per second
    Put16(out, 1);            // block alignment
    Put16(out, 8);            // bits per sample
    Put16(out, 0);            // extra format bytes
    PutTag(out, "data");
    Put32(out, n);
    for (int i = 0; i < n; ++i) {
        const double s = volume * std::sin(2 * std::numbers::pi * frequency * i / kSampleRate);
        // Centred on 127; a volume of at most 127 keeps each sample within 0 to 254.
        out.append(char(std::uint8_t(127 + int(std::trunc(s)))));
    }
    return out;
}

}  // namespace morse
