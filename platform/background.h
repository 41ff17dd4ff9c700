#pragma once
// The one way Kivo runs a job beside the user-interface thread (a card's picture decoded, the
// lists' call index built, the program folder watched): one job on a thread of its own. Beside
// this file, parallel.h and the Morse output's own QThread, nothing starts a thread.
#include <functional>
#include <system_error>
#include <thread>

namespace platform {

class TBackgroundJob {
public:
    TBackgroundJob() = default;
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;
    ~TBackgroundJob() { Wait(); }

    // Runs job on a thread of its own, once a job started before has ended; false, job not run,
    // where the system has no thread to give. The job's own errors are its own to keep.
    bool Start(std::function<void()> job) {
        Wait();
        try {
            thread_ = std::thread(std::move(job));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // Returns once the job has ended; at once when none was started.
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }
    // Started and not waited for yet.
    bool Started() const { return thread_.joinable(); }

    // A job that lasts as long as the program (a watcher), never waited for; false where the
    // system has no thread to give.
    static bool StartForProgram(std::function<void()> job) {
        try {
            std::thread(std::move(job)).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    std::thread thread_;
};

}  // namespace platform
