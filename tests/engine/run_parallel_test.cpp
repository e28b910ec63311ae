// The renderer's helper pool: every piece runs exactly once whatever the count and however many callers
// there are, a throwing piece neither loses the others nor its exception, and the threads start once.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/backend/sdl/run_parallel.h"

namespace engine {
namespace {

// Checks runInParallel by counting: a test gives each piece its own atomic counter, runs the
// pieces, then expects every counter to read exactly 1, so a skipped piece shows as 0 and a
// repeated one as 2 or more. The pieces hold a reference to the counters, which must therefore
// outlive them. Counters are read as soon as the call returns, so it must not return before its
// last piece has finished.
std::vector<std::function<void()>> counting(std::vector<std::atomic<int>>& runs) {
    std::vector<std::function<void()>> pieces;
    for (size_t i = 0; i < runs.size(); ++i) pieces.push_back([&runs, i] { ++runs[i]; });
    return pieces;
}

void expectEachRanOnce(const std::vector<std::atomic<int>>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "piece " << i << " of " << runs.size();
}

TEST(RunParallelTest, EveryPieceRunsOnce) {
    // Covers no pieces at all, a limit of one thread, and fewer pieces than threads (5 against
    // 100).
    const struct {
        size_t pieces;
        int maxThreads;
    } cases[] = {{0, 8}, {1, 8}, {2, 8}, {7, 8}, {64, 8}, {1000, 8}, {64, 1}, {64, 2}, {5, 100}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> runs(c.pieces);
        runInParallel(counting(runs), c.maxThreads);
        expectEachRanOnce(runs);
    }
}

TEST(RunParallelTest, TwoCallersAtOnceEachGetAllTheirPieces) {
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> a(40), b(40);
        std::thread other([&] { runInParallel(counting(b)); });
        runInParallel(counting(a));
        // Joining first ensures the other caller is done before b is read or destroyed.
        other.join();
        expectEachRanOnce(a);
        expectEachRanOnce(b);
    }
}

TEST(RunParallelTest, PiecesMayRunInParallelThemselves) {
    std::vector<std::atomic<int>> inner(8 * 8);
    std::vector<std::function<void()>> pieces;
    for (size_t k = 0; k < 8; ++k)
        pieces.push_back([&inner, k] {
            std::vector<std::function<void()>> mine;
            // Each pair has its own slot: k = 2, i = 3 counts in inner[19].
            for (size_t i = 0; i < 8; ++i) mine.push_back([&inner, k, i] { ++inner[k * 8 + i]; });
            // Called from inside a running piece, so waiting here must not depend on a helper that
            // is itself waiting.
            runInParallel(mine);
        });
    runInParallel(pieces);
    expectEachRanOnce(inner);
}

TEST(RunParallelTest, AThrowingPieceReachesTheCallerAndLosesNoOther) {
    for (const int thrower : {0, 1, 15, 31}) {
        std::vector<std::atomic<int>> runs(32);
        std::vector<std::function<void()>> pieces = counting(runs);
        pieces[thrower] = [&runs, thrower] {
            // Counts before throwing, so the thrower too must read 1 below.
            ++runs[thrower];
            throw std::runtime_error("piece failed");
        };
        EXPECT_THROW(runInParallel(pieces), std::runtime_error) << "thrower " << thrower;
        expectEachRanOnce(runs);
    }
}

TEST(RunParallelTest, ThePoolStartsItsThreadsOnce) {
    std::vector<std::atomic<int>> first(16);
    runInParallel(counting(first));
    // Taken after a first call, so the threads are already started and later calls must leave it
    // unchanged.
    const int started = parallelHelperStarts();
    EXPECT_GE(started, 1);
    EXPECT_LE(started, 7);
    for (int call = 0; call < 200; ++call) {
        std::vector<std::atomic<int>> runs(16);
        runInParallel(counting(runs));
    }
    EXPECT_EQ(parallelHelperStarts(), started);
}

}  // namespace
}  // namespace engine
