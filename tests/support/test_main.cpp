// Every test program runs with a real application object on the offscreen platform, so
// window tests use real widgets and logic tests may use Qt freely.
#include "platform/application.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    platform::TApplication app(argc, argv);
    platform::SetApplicationTitle("Kivo");
    return RUN_ALL_TESTS();
}
