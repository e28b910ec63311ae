// Command-line options of the pairo executable, parsed once at start. Bad options give a usage message.
#pragma once
#include <optional>
#include <string>

#include "engine/core/viewport.h"

namespace pairo {

// The headless frame step may range from a tenth of a millisecond to a second.
constexpr double minDt = 1e-4;
constexpr double maxDt = 1.0;

struct Options {
    bool headless = false;
    std::optional<unsigned long long> seed;
    std::string prefsPath;        // empty: the user's data directory
    double dt = 1.0 / 30.0;       // headless frame step
    std::string assetsDir;        // empty: the built-in assets folder
    std::string soundDir;
    std::string scriptFile;       // headless: read commands from this file instead of stdin
    std::string screenshotFile;   // desktop: write a PNG after `screenshotAfter` seconds and exit
    double screenshotAfter = 2.0;
    std::string startScene;       // empty: build index 0
    int width = 1280, height = 720;
    bool sizeGiven = false;       // headless: a --size replaces the 1920 x 1080 output
    engine::EdgeInsets safeArea;  // pixels a notch covers at each edge (zero on a desktop)
    bool touchScreen = false;     // behave as on a touch device (the window also asks the system)
    bool frameStats = false;      // desktop: log the frame counts every second (for measuring)
    bool verbose = false;         // information lines on the console too (warnings and errors always)
};

// Parses argv; on failure returns nullopt and fills error.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usageText();

}  // namespace pairo
