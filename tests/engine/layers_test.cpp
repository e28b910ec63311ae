// The engine's modules form layers: each folder under src/engine includes only the folders below it, so
// core is the ground floor and the runtime hub (the engine instance) sits above the modules it owns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Module -> the modules it may include (besides itself).
const std::map<std::string, std::set<std::string>>& allowed() {
    static const std::map<std::string, std::set<std::string>> table{
        {"core", {}},
        {"input", {"core"}},
        {"prefs", {"core"}},
        {"services", {"core", "input", "prefs", "render"}},  // the local mobile services draw cards and take taps
        {"render", {"core"}},
        {"scene", {"core", "render"}},
        {"anim", {"core", "render", "scene"}},
        {"audio", {"core", "render", "scene"}},
        {"physics", {"core", "render", "scene"}},
        {"effects", {"core", "render", "scene"}},
        {"ui", {"core", "input", "render", "scene", "anim", "services"}},
        {"backend", {"core", "input", "render", "services"}},
        {"runtime", {"core", "input", "prefs", "services", "render", "scene", "anim", "audio", "physics", "effects", "ui"}},
    };
    return table;
}

TEST(LayersTest, EveryEngineModuleIncludesOnlyTheModulesBelowIt) {
    const fs::path engineDir = fs::path(PAIRO_TEST_FIXTURES) / ".." / ".." / "src" / "engine";
    ASSERT_TRUE(fs::is_directory(engineDir)) << engineDir;
    const std::regex include(R"(^\s*#\s*include\s*"engine/([a-z_]+)/)");
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(engineDir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), engineDir);
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;
        const std::string module = relative.begin()->string();
        seen.insert(module);
        auto rules = allowed().find(module);
        if (rules == allowed().end()) {
            faults.push_back(module + ": a module with no place in the layers");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            if (target != module && !rules->second.count(target))
                faults.push_back(relative.generic_string() + " includes " + target + " (" + line + ")");
        }
    }
    EXPECT_TRUE(seen.count("core") && seen.count("runtime") && seen.count("ui")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
