#pragma once
// The frame of a window benchmark: the application on the offscreen platform, a fixed time
// zone and a temporary folder as the program's own.
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/timezone.h"

#include <QTemporaryDir>
#include <cstdlib>

namespace bench {

struct WindowBenchApp {
    // The platform is chosen before the application object exists.
    WindowBenchApp(int& argc, char** argv) : app((setenv("QT_QPA_PLATFORM", "offscreen", 1), argc), argv) {
        platform::SetTimeZoneBiasForTesting(std::optional<int>(-60));
        SetAppPathForTesting(dir.path());
        folder = dir.path() + "/";
    }
    platform::TApplication app;
    QTemporaryDir dir;
    QString folder;  // with a trailing "/"
};

}  // namespace bench
