#pragma once
// Work on all cores whose pieces do not depend on each other: each index is done exactly once,
// and what it writes goes to its own place, so the results are those of one loop in order.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kivo {

// Threads ParallelFor uses (at least 1).
inline int WorkerCount() { return int(std::max(1u, std::min(16u, std::thread::hardware_concurrency()))); }

// fn(i) for every i in [0, n), on up to WorkerCount() threads in slices of `slice`; returns when
// all are done. fn must not throw: a piece's error is kept by the piece and told in order later.
template <class Fn> void ParallelFor(int n, Fn&& fn, int slice = 256) {
    const int threads = std::min(WorkerCount(), (n + slice - 1) / std::max(slice, 1));
    if (threads <= 1) {
        for (int i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    auto work = [&] {
        for (;;) {
            const int begin = next.fetch_add(slice);
            if (begin >= n) return;
            const int end = std::min(n, begin + slice);
            for (int i = begin; i < end; ++i) fn(i);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (...) {
            break;  // no more threads to be had: the ones there share the work
        }
    }
    work();
    for (std::thread& t : pool) t.join();
}

}  // namespace kivo
