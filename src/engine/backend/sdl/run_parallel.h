// Runs independent pieces of work on a few threads at once, the caller's among them: the bands of a large
// stretched copy, the pictures and texts a frame lacks. The helpers are one pool for the whole program,
// started on first use and joined when it ends; they never reach the engine (engine_thread.h). Where no
// thread can be had (a browser build without threads, a system out of them) the pieces run one after the
// other on the caller's.
#pragma once
#include <functional>
#include <vector>

namespace engine {

// Returns once every piece has run. Pieces must not touch what another piece touches. A piece that throws
// leaves the others to run; the first exception then reaches the caller.
void runInParallel(const std::vector<std::function<void()>>& pieces, int maxThreads = 8);

// Threads the pool has started since the program began (tests and measurements).
int parallelHelperStarts();

}  // namespace engine
