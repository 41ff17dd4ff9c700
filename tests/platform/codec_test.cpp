#include "platform/codec.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Codec, AllByteValuesRoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(Codec, KnowsTheWindowsCharacters) {
    EXPECT_EQ(FromAnsi(QByteArray("\x80\x9f\xe4\xdf")), QString::fromUtf8("\u20ac\u0178\u00e4\u00df"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\u20ac \u2013 \u00fc")), QByteArray("\x80 \x96 \xfc"));
    // What the code page cannot hold becomes a question mark, one per character.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\u0416\u4e2d")), QByteArray("??"));
}
