// The two thread helpers: a loop on all cores whose results are those of one loop, a run with
// a job alongside on the calling thread, and a job beside it that is waited for.
#include "platform/background.h"
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace platform;

TEST(Parallel, EveryIndexOnceResultsInOrder) {
    for (const int n : {0, 1, 255, 256, 257, 10000}) {
        for (const int slice : {1, 7, 256}) {
            std::vector<int> done(size_t(n), 0);
            ParallelFor(n, [&](int i) { done[size_t(i)] += i + 1; }, slice);
            for (int i = 0; i < n; ++i) ASSERT_EQ(done[size_t(i)], i + 1) << n << " " << slice;
        }
    }
}

// The kept threads serve run after run; alongside() runs on the calling thread while they work,
// and its error comes once every index is done.
TEST(Parallel, WorkersRunAlongsideOnTheCallingThread) {
    TWorkers workers(4);
    for (int round = 0; round < 50; ++round) {
        const int n = round % 5;
        std::vector<std::atomic<int>> done(static_cast<size_t>(n));
        std::thread::id alongsideOn;
        workers.Run(n, [&](int i) { ++done[size_t(i)]; }, [&] { alongsideOn = std::this_thread::get_id(); });
        EXPECT_EQ(alongsideOn, std::this_thread::get_id());
        for (const auto& d : done) EXPECT_EQ(d.load(), 1);
    }
    std::vector<std::atomic<int>> done(100);
    EXPECT_THROW(workers.Run(100, [&](int i) { ++done[size_t(i)]; }, [] { throw std::runtime_error("alongside"); }),
                 std::runtime_error);
    for (const auto& d : done) EXPECT_EQ(d.load(), 1);
}

TEST(BackgroundJob, RunsBesideAndIsWaitedFor) {
    std::atomic<int> runs{0};
    std::thread::id on;
    {
        TBackgroundJob job;
        EXPECT_FALSE(job.Started());
        ASSERT_TRUE(job.Start([&] { on = std::this_thread::get_id(); ++runs; }));
        ASSERT_TRUE(job.Start([&] { ++runs; }));  // the first is waited for before the next starts
        job.Wait();
        EXPECT_EQ(runs.load(), 2);
        EXPECT_NE(on, std::this_thread::get_id());
        ASSERT_TRUE(job.Start([&] { ++runs; }));
    }  // going waits for it
    EXPECT_EQ(runs.load(), 3);
}
