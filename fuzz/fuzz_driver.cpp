// The headless driver's command parser: each input is a driver script, one command per line, run on the
// shipped start scene. Every answer must be one line of JSON. Lines that would run many frames are
// skipped so the fuzzer stays fast (the frame caps themselves are tested in tests/app).
#include "harness.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/driver.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"

namespace {
constexpr double kFrame = 1.0 / 30.0;
constexpr double kFrameBudget = 120;  // frames one input may run

// A rough count of the frames a line runs (words split on blanks; quotes do not matter here).
double framesAsked(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word && w.size() < 8;) w.push_back(word);
    if (w.empty()) return 0;
    auto number = [&](size_t i) { return i < w.size() ? std::strtod(w[i].c_str(), nullptr) : 0.0; };
    if (w[0] == "frames") return number(1);
    if (w[0] == "run") return number(1) / kFrame;
    if (w[0] == "drag") return number(5) + 2;
    if (w[0] == "tap" || w[0] == "click" || w[0] == "tile" || w[0] == "load") return 2;
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = fuzz::engineOnShippedAssets();
    static const bool started = [&] {
        engine.scenes().readBuildList();
        return true;
    }();
    (void)started;
    fuzz::resetCaches();
    engine::Prefs::install(engine::PrefStore::open(":memory:"));
    if (!engine.scenes().buildList().empty()) engine.scenes().loadNow(engine.scenes().buildList().front());
    pairo::Driver driver(engine, kFrame);
    std::istringstream script(fuzz::text(data, size));
    double budget = kFrameBudget;
    for (std::string line; !driver.quitRequested() && std::getline(script, line);) {
        const double frames = framesAsked(line);
        if (!(frames >= 0 && frames <= budget)) continue;
        budget -= frames;
        const std::string answer = driver.handle(line);
        if (answer.empty()) continue;
        if (answer.find('\n') != std::string::npos || engine::Json::parse(answer, nullptr, false).is_discarded())
            std::abort();  // every answer is one line of JSON
    }
    return 0;
}
