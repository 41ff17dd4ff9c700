#pragma once
// A full disk for one step: the step runs in a child process whose files cannot grow past a
// size (RLIMIT_FSIZE, SIGXFSZ ignored, so a write past it fails with EFBIG as on a full disk).
#include "platform/exceptions.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

enum class LimitedOutcome { Done, IoError, OtherError, Crashed };

inline LimitedOutcome RunWithFileSizeLimit(rlim_t bytes, const std::function<void()>& step) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(9);
        int code = 0;
        try {
            step();
        } catch (const platform::EInOutError&) {
            code = 1;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return LimitedOutcome::Crashed;
    switch (WEXITSTATUS(status)) {
    case 0: return LimitedOutcome::Done;
    case 1: return LimitedOutcome::IoError;
    case 2: return LimitedOutcome::OtherError;
    default: return LimitedOutcome::Crashed;
    }
}

}  // namespace testutil
