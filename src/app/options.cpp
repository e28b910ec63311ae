/*
 * Turns the command line into an Options value in a single pass from left to right. Options that
 * take a value consume the next argument, and the first bad one ends the parse with an error text.
 * An empty result has two meanings that the caller tells apart by `error`: a filled text is a
 * mistake, an empty one a request for help. Repeated options simply overwrite the earlier value.
 */
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pairo {

const char* usageText() {
    return "usage: pairo [--seed N] [--prefs PATH|:memory:] [--assets DIR] [--scene NAME]\n"
           "             [--screenshot FILE [--after SECONDS]] [--size WxH] [--frame-stats] [--verbose] [SCRIPT]\n"
           "             [--safe-area LEFT,TOP,RIGHT,BOTTOM] [--touch]\n"
           "       pairo --headless [--seed N] [--prefs PATH|:memory:] [--dt S] [--assets DIR] [--size WxH] [--verbose] [FILE]\n"
           "       pairo --help | --version\n"
           "keys: Tab/arrows move the focus (in a level the ring), Enter/Space press, Esc back (in a level pause),\n"
           "      H hint, S swap, P pause, F11 full screen\n";
}

namespace {
// The whole text has to be a number, so "0.5s" and an empty string are refused. `out` is written
// even on failure, which does no harm as the callers then drop the options.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}
}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Advances the loop's own index, so the value is not read again as an option. Whatever
        // comes next is taken, even if it starts with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest
            // seed; the sign is therefore tested by hand.
            if (v.empty() || *end != '\0' || v[0] == '-') {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return std::nullopt;
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            // The bounds are negated comparisons because strtod also reads "nan", which fails
            // every comparison and is refused this way.
            if (!parseNumber(v, o.dt) || !(o.dt >= minDt) || !(o.dt <= maxDt)) {
                error = "--dt takes seconds from 0.0001 to 1 (a frame step)";
                return std::nullopt;
            }
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--sounds") {
            if (!value(o.soundDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.startScene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--after") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.screenshotAfter) || o.screenshotAfter < 0) {
                error = "--after takes seconds";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
                error = "--size takes WIDTHxHEIGHT";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            engine::EdgeInsets& e = o.safeArea;
            char tail = 0;
            // The extra %c catches trailing text: "10,0,0,0" converts four items, while
            // "10,0,0,0px" converts five and is refused. The range test is negated so that NaN
            // fails too.
            if (std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &e.left, &e.top, &e.right, &e.bottom, &tail) != 4 ||
                !(e.left >= 0 && e.top >= 0 && e.right >= 0 && e.bottom >= 0 && e.left + e.top + e.right + e.bottom < 1e5f)) {
                error = "--safe-area takes four pixel counts, LEFT,TOP,RIGHT,BOTTOM";
                return std::nullopt;
            }
        } else if (a == "--touch") {
            o.touchScreen = true;
        } else if (a == "--help" || a == "-h") {
            // An empty error makes main print the usage text and exit with 0 instead of 2.
            error = "";
            return std::nullopt;
        } else if (!a.empty() && a[0] != '-' && o.scriptFile.empty()) {
            // Only the first plain argument becomes the script; a second one falls through to the
            // "unknown option" error.
            o.scriptFile = std::string(a);
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pairo
