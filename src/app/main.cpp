#include <iostream>
#include <string_view>

#include "app/options.h"
#include "app/runner.h"
#include "app/version.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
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
