#include <iostream>
#include <string_view>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/options.h"
#include "app/runner.h"
#include "app/version.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
#if defined(M_ARENA_MAX)
    // The helper threads (emoji, the start scene, pictures, sound) would each get a heap of their own,
    // and what they make is let go on the main thread: the memory stays with their heaps (1.7 MB at 720p).
    // They share one heap beside the main thread's instead; their allocations are few.
    mallopt(M_ARENA_MAX, 2);
#endif
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version") {
            std::cout << "pairo " << pairo::kVersion << '\n';
            return 0;
        }
    std::string error;
    auto options = pairo::parseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::cerr << "pairo: " << error << '\n';
        std::cerr << pairo::usageText();
        return error.empty() ? 0 : 2;
    }
    if (options->verbose) engine::Log::setConsoleLevel(engine::LogLevel::Info);
    return options->headless ? pairo::runHeadless(*options) : pairo::runDesktop(*options);
}
