#pragma once
// The one way Kivo works on all cores: a loop whose pieces do not depend on each other. Each
// index is done exactly once and what it writes goes to its own place, so the results are those
// of one loop in order. A job beside the user-interface thread goes through background.h.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Threads a loop uses at most (at least 1).
inline int WorkerCount() { return int(std::max(1u, std::min(16u, std::thread::hardware_concurrency()))); }

// Threads kept for a series of loops: each Run hands the indices out to them and to the calling
// thread, without starting threads anew for every loop. A Run ends when its indices are done,
// not when every thread has come by: a thread the system lets wait keeps no Run waiting, and
// finds nothing left of it when it comes.
class TWorkers {
public:
    // `threads` in all, the calling one included; fewer where the system has no more to give.
    explicit TWorkers(int threads) {
        for (int t = 1; t < threads; ++t) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (...) {
                break;  // no more threads to be had: the ones there share the work
            }
        }
    }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;
    ~TWorkers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    // fn(i) for every i in [0, n); returns when all are done. fn must not throw: a piece's error
    // is kept by the piece and told in order later.
    void Run(int n, const std::function<void(int)>& fn) { Run(n, fn, nullptr); }
    // The same, the calling thread running alongside() first (the kept threads meanwhile start
    // on the indices), then joining them. An error of alongside() is thrown once all indices
    // are done.
    void Run(int n, const std::function<void(int)>& fn, const std::function<void()>& alongside) {
        if (n <= 0 || threads_.empty() || (n == 1 && !alongside)) {
            if (alongside) alongside();
            for (int i = 0; i < n; ++i) fn(i);
            return;
        }
        std::uint32_t generation;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &fn;
            count_ = n;
            generation = ++generation_;
            done_.store(0);
            next_.store(std::uint64_t(generation) << 32);
        }
        wake_.notify_all();
        std::exception_ptr failed;
        if (alongside) {
            try {
                alongside();
            } catch (...) {
                failed = std::current_exception();
            }
        }
        Work(generation, fn, n);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [&] { return done_.load() >= n; });
        }
        if (failed) std::rethrow_exception(failed);
    }

private:
    // The indices of one Run: the generation in the high half of next_ keeps a thread that is
    // late from taking those of the next one.
    void Work(std::uint32_t generation, const std::function<void(int)>& fn, int n) {
        std::uint64_t v = next_.load();
        for (;;) {
            if (std::uint32_t(v >> 32) != generation || int(std::uint32_t(v)) >= n) return;
            if (!next_.compare_exchange_weak(v, v + 1)) continue;
            fn(int(std::uint32_t(v)));
            if (done_.fetch_add(1) + 1 == n) {
                const std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_one();
            }
            v = next_.load();
        }
    }
    void Loop() {
        std::uint32_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int n;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                job = job_;
                n = count_;
            }
            Work(seen, *job, n);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    std::uint32_t generation_ = 0;
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
    bool quit_ = false;
};

// fn(i) for every i in [0, n), on up to WorkerCount() threads in slices of `slice`; returns when
// all are done. fn must not throw, as for TWorkers::Run.
template <class Fn> void ParallelFor(int n, Fn&& fn, int slice = 256) {
    slice = std::max(slice, 1);
    const int slices = n <= 0 ? 0 : (n - 1) / slice + 1;
    const int threads = std::min(WorkerCount(), slices);
    if (threads <= 1) {
        for (int i = 0; i < n; ++i) fn(i);
        return;
    }
    TWorkers workers(threads);
    workers.Run(slices, [&](int s) {
        const int end = std::min(n, (s + 1) * slice);
        for (int i = s * slice; i < end; ++i) fn(i);
    });
}

}  // namespace platform
