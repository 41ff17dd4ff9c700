// The window-free Morse pieces: text preparation, the code table, timing and the wave file.
#include "morse/Morse.h"
#include "platform/wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

using namespace morse;

namespace {

// Reads four bytes at the offset as a little-endian number, shifting in from the highest byte
// down. For the bytes 98 03 00 00 it shifts in 00, 00, 03, 98 and gives 0x398 = 920.
std::uint32_t Le32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}
// Two-byte version: the low byte plus the high byte shifted left by eight.
std::uint16_t Le16(const QByteArray& b, int at) { return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8); }

}  // namespace

TEST(MorseTiming, AllFromOneSpeedValue) {
    // At speed 75 a dot is 6000 / 75 = 80 ms. Dash and character gap are three dots, the element
    // gap is one dot and a blank is seven.
    const CwTiming t = CwTimingFor(75);
    EXPECT_EQ(t.dot, 80);
    EXPECT_EQ(t.dash, 240);
    EXPECT_EQ(t.elementGap, 80);
    EXPECT_EQ(t.charGap, 240);
    EXPECT_EQ(t.blank, 560);
    // Integer rounding carries into the derived values: 6000 / 7 gives 857, so the blank is 7 ×
    // 857 = 5999, not 6000.
    EXPECT_EQ(CwTimingFor(7).dot, 857);  // integer division
    EXPECT_EQ(CwTimingFor(7).blank, 5999);
    // Any speed above 6000 gives a dot of zero milliseconds.
    EXPECT_EQ(CwTimingFor(6001).dot, 0);
}

TEST(MorseText, Preparation) {
    struct Case { QString in; QByteArray out; };
    // Each case pairs an input with the expected 8-bit bytes. Letters become lower case, CR LF
    // becomes two blanks and small umlauts are spelled out. Percent and per-mille signs expand
    // into digits and a fraction bar, and characters outside the code page become a zero byte.
    const Case cases[] = {
        {"PARIS Paris", "paris paris"},
        {"a\r\nb", "a  b"},
        {"a\nb\rc", "a\nb\rc"},                        // only CR LF is a line break
        {QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc"), "aeoeue"},
        {QString::fromUtf8("\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f"), "\xC4\xD6\xDC\xDF"},  // stay as they are
        {"50%", "500/0"},
        {QString::fromUtf8("5\xe2\x80\xb0"), "50/00"},
        {QString::fromUtf8("R\xd0\x96?"), QByteArray("r\0?", 3)},   // outside the code page: plays nothing
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) EXPECT_EQ(PrepareCwText(c.in), c.out) << c.in.toStdString();
}

TEST(MorseTable, LettersDigitsSignsAndWhatPlaysNothing) {
    const std::pair<unsigned char, const char*> table[] = {
        {'a', ".-"},       {'b', "-..."},     {'q', "--.-"},      {'z', "--.."},    {'0', "-----"},
        {'5', "....."},    {'9', "----."},    {'.', ".-.-.-"},    {',', "--..--"},  {':', "---..."},
        {'?', "..--.."},   {'\'', ".----."},  {'-', "-....-"},    {'/', "-..-."},   {'(', "-.--."},
        {')', "-.--.-"},   {'"', ".-..-."},   {'=', "-...-"},     {'+', ".-.-."},   {'*', "-..-"},
        {1, "........"},
    };
    for (auto [c, code] : table) {
        ASSERT_NE(CwElements(c), nullptr) << int(c);
        EXPECT_STREQ(CwElements(c), code) << int(c);
    }
    // The asterisk shares its code with x.
    EXPECT_STREQ(CwElements('*'), CwElements('x'));
    // Capitals, blanks, control characters other than 1, 8-bit letters and unlisted signs have no
    // code.
    for (int c : std::initializer_list<int>{';', '!', '_', ' ', 'A', '\0', '\r', 0xC4, 0xDF, 0xFF, '{'})
        EXPECT_EQ(CwElements((unsigned char)c), nullptr) << c;
}

TEST(MorseWave, DotAtSpeed75IsTheWholeFile) {
    const QByteArray w = ToneWave(800, 80, 12);
    // At 11025 samples per second, 80 ms is 11025 × 80 / 1000 = 882 one-byte samples, after a
    // 46-byte header.
    ASSERT_EQ(w.size(), 46 + 882);
    EXPECT_EQ(w.left(4), "RIFF");
    // The RIFF size counts everything after its own eight bytes: 46 + 882 − 8 = 920.
    EXPECT_EQ(Le32(w, 4), 920u);
    EXPECT_EQ(w.mid(8, 8), "WAVEfmt ");
    // An 18-byte format block holds PCM tag 1, one channel, 11025 samples and 11025 bytes per
    // second, block align 1, 8 bits, and a zero extension size at offset 36.
    EXPECT_EQ(Le32(w, 16), 18u);
    EXPECT_EQ(Le16(w, 20), 1);
    EXPECT_EQ(Le16(w, 22), 1);
    EXPECT_EQ(Le32(w, 24), 11025u);
    EXPECT_EQ(Le32(w, 28), 11025u);
    EXPECT_EQ(Le16(w, 32), 1);
    EXPECT_EQ(Le16(w, 34), 8);
    EXPECT_EQ(Le16(w, 36), 0);
    EXPECT_EQ(w.mid(38, 4), "data");
    EXPECT_EQ(Le32(w, 42), 882u);
    for (int i = 0; i < 882; ++i) {
        // Each sample is 127 plus the sine scaled by the volume, truncated toward zero. For volume
        // 12 that keeps every sample within 115 to 139.
        const int expected = 127 + int(std::trunc(12 * std::sin(2 * std::numbers::pi * 800 * i / 11025)));
        ASSERT_EQ(std::uint8_t(w[46 + i]), expected) << i;
    }
    EXPECT_EQ(std::uint8_t(w[46]), 127);  // phase 0

    // What the platform reads back out of it.
    platform::WaveInfo info;
    ASSERT_TRUE(platform::ReadWave(w, info));
    EXPECT_EQ(info.sampleRate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bitsPerSample, 8);
    EXPECT_EQ(info.samples.size(), 882);
    // ReadWave points into the given array rather than copying it: the sample pointer is the
    // array's own data just past the header.
    EXPECT_EQ(info.samples.data(), w.constData() + 46);
}

TEST(MorseWave, VolumeAndRange) {
    const QByteArray silent = ToneWave(800, 240, 0);
    EXPECT_EQ(silent.size(), 46 + 2646);
    EXPECT_EQ(silent.mid(46), QByteArray(2646, char(127)));

    // Full volume: every sample in 0 to 254; the peaks are cut toward zero (126.99 gives 126).
    const QByteArray loud = ToneWave(1, 1000, 127);
    int lo = 255, hi = 0;
    for (int i = 46; i < loud.size(); ++i) {
        lo = std::min(lo, int(std::uint8_t(loud[i])));
        hi = std::max(hi, int(std::uint8_t(loud[i])));
    }
    // Since sin stays below 1, 127 × sin stays below 127 and truncates to at most 126. That puts
    // the top at 127 + 126 = 253 and the bottom at 127 − 126 = 1.
    EXPECT_EQ(hi, 253);
    EXPECT_EQ(lo, 1);

    // A zero duration gives the header alone, with a RIFF size of 46 − 8 = 38.
    EXPECT_EQ(ToneWave(800, 0, 12).size(), 46);
    EXPECT_EQ(Le32(ToneWave(800, 0, 12), 4), 38u);
}

TEST(MorseWave, SampleRateLimit) {
    // Frequencies up to 6615 fit and 6616 does not. Zero and a negative value both count as
    // fitting.
    EXPECT_TRUE(ToneFits(6615));
    EXPECT_FALSE(ToneFits(6616));
    EXPECT_TRUE(ToneFits(0));
    EXPECT_TRUE(ToneFits(-800));
    EXPECT_EQ(SampleRateMessage(6616), "Sample rate of 11025 is too Low to play a tone of 6616Hz");
}

TEST(WaveReader, RefusesWhatIsNoPcmWave) {
    QByteArray good = ToneWave(800, 80, 12);
    platform::WaveInfo info;
    EXPECT_FALSE(platform::ReadWave(QByteArray(), info));
    EXPECT_FALSE(platform::ReadWave(good.left(30), info));  // cut inside the format block
    QByteArray notPcm = good;
    // Offset 20 is the format tag, and 3 is not PCM.
    notPcm[20] = 3;
    EXPECT_FALSE(platform::ReadWave(notPcm, info));
    QByteArray noRiff = good;
    noRiff[0] = 'X';
    EXPECT_FALSE(platform::ReadWave(noRiff, info));
    // A short data chunk is taken as far as it goes.
    ASSERT_TRUE(platform::ReadWave(good.left(100), info));
    // 100 bytes minus the 46-byte header leave 54 samples, although the data block claims 882.
    EXPECT_EQ(info.samples.size(), 54);
}
