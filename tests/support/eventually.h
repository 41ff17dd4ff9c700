#pragma once
// Waiting for a condition in a gtest program. Qt's QTRY_COMPARE and QTRY_VERIFY report a
// failure to QTest's own log, which a gtest program does not read: a wait that runs out returns
// from the test silently and the test passes. These wait the same way (the event loop runs
// meanwhile) and fail the test when the condition does not come true in time.
#include <QTest>
#include <gtest/gtest.h>

#define ASSERT_EVENTUALLY_EQ(actual, expected, timeoutMs)                          \
    do {                                                                            \
        if (!QTest::qWaitFor([&] { return (actual) == (expected); }, (timeoutMs))) {} \
        ASSERT_EQ(actual, expected);                                                \
    } while (0)

#define ASSERT_EVENTUALLY(condition, timeoutMs)                                     \
    do {                                                                            \
        if (!QTest::qWaitFor([&] { return bool(condition); }, (timeoutMs))) {}        \
        ASSERT_TRUE(condition);                                                     \
    } while (0)
