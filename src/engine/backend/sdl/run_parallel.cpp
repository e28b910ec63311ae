/*
 * Shares a list of jobs between the caller and up to maxThreads - 1 helpers, all drawing the next
 * index from one atomic counter.
 */
#include "engine/backend/sdl/run_parallel.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threadsAvailable = false;
#else
constexpr bool threadsAvailable = true;
#endif

void runInParallel(const std::vector<std::function<void()>>& pieces, int maxThreads) {
    const int helpers = threadsAvailable ? std::min(static_cast<int>(pieces.size()), maxThreads) - 1 : 0;
    if (helpers <= 0) {
        for (const auto& piece : pieces) piece();
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each increment hands out a different index, so no piece runs twice and a slow piece does
        // not hold up the others.
        for (size_t i = next++; i < pieces.size(); i = next++) pieces[i]();
    };
    std::vector<std::future<void>> others;
    for (int k = 0; k < helpers; ++k) {
        try {
            others.push_back(std::async(std::launch::async, work));
        } catch (const std::system_error&) {
            break;  // no more threads: the caller's takes what is left
        }
    }
    work();
    // Waits for the helper and rethrows an exception from its pieces.
    for (std::future<void>& f : others) f.get();
}

}  // namespace engine
