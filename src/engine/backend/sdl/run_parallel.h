// Runs independent pieces of work on a few threads at once, the caller's among them: the bands of a large
// stretched copy, the pictures and texts a frame lacks. Where no thread can be had (a browser build
// without threads, a system out of them) the pieces run one after the other on the caller's.
#pragma once
#include <functional>
#include <vector>

namespace engine {

// Returns once every piece has run. Pieces must not touch what another piece touches.
void runInParallel(const std::vector<std::function<void()>>& pieces, int maxThreads = 8);

}  // namespace engine
