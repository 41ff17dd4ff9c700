/*
 * Checks that CallBookErrorText gives each listed code its own value and codes such as -1, 1 and 4
 * the shared 25, and how AppendLine joins two texts.
 */
#include "app/logic/callbooklookup.h"

#include <gtest/gtest.h>

#include <utility>

using namespace kivo;

TEST(CallBookLookup, ErrorCodeTexts) {
    for (auto [code, text] : {std::pair{-5, 15}, {-4, 16}, {-3, 17}, {-2, 18}, {2, 20}, {3, 21}, {5, 22},
                              {1101, 23}, {32000, 24}, {-1, 25}, {1, 25}, {4, 25}, {-6, 25}, {32767, 25}})
        EXPECT_EQ(CallBookErrorText(code), text) << code;
}

TEST(CallBookLookup, AppendLine) {
    EXPECT_EQ(AppendLine("", "e-Mail: a@b"), "e-Mail: a@b");
    EXPECT_EQ(AppendLine("f = 14 MHz", "Am Hang"), "f = 14 MHz\nAm Hang");
    // A line break already at the end is not doubled.
    EXPECT_EQ(AppendLine("f = 14 MHz\n", "Am Hang"), "f = 14 MHz\nAm Hang");
    EXPECT_EQ(AppendLine("\n", "x"), "\nx") << "an empty first line stays";
}
