#include <iostream>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = pairo::parseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::cerr << "pairo: " << error << '\n';
        std::cerr << pairo::usageText();
        return error.empty() ? 0 : 2;
    }
    return options->headless ? pairo::runHeadless(*options) : pairo::runDesktop(*options);
}
