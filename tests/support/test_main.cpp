// Every test program runs with a real application object on the offscreen platform, so
// window tests use real widgets and logic tests may use Qt freely.
#include "platform/application.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    // The offscreen platform, with the options a test program was given (a larger screen, say).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform).rfind("offscreen", 0) != 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    platform::TApplication app(argc, argv);
    platform::SetApplicationTitle("Kivo");
    return RUN_ALL_TESTS();
}
