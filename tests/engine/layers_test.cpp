// The engine's modules form layers: each folder under src/engine includes only the folders below it, so
// core is the ground floor and the runtime hub (the engine instance) sits above the modules it owns. The
// folders of the game above it form layers the same way (docs/architecture.md draws both), and no
// source includes one header twice.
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
        if (relative.begin() == relative.end()) continue;
        if (std::next(relative.begin()) == relative.end()) {
            faults.push_back(relative.generic_string() + ": loose at the engine's root, in no module");
            continue;
        }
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

// Folder under src -> the folders it may include (besides itself). The engine knows nothing of the game.
const std::map<std::string, std::set<std::string>>& gameFloors() {
    static const std::map<std::string, std::set<std::string>> table{
        {"engine", {}},
        {"shared", {"engine"}},
        {"board", {"engine", "shared"}},
        {"ads", {"engine", "shared"}},
        {"progress", {"engine", "shared"}},
        {"game", {"engine", "shared", "board", "ads"}},
        {"scene_scripts", {"engine", "shared", "progress"}},
        {"app", {"engine", "shared", "board", "ads", "progress", "game", "scene_scripts"}},
    };
    return table;
}

// Whether a floor can reach itself through the table (the table must be a ladder, not a loop).
bool reaches(const std::string& from, const std::string& to, std::set<std::string>& seen) {
    for (const std::string& next : gameFloors().at(from)) {
        if (next == to) return true;
        if (seen.insert(next).second && reaches(next, to, seen)) return true;
    }
    return false;
}

TEST(LayersTest, EveryGameFolderIncludesOnlyTheFoldersBelowIt) {
    for (const auto& [floor, below] : gameFloors()) {
        std::set<std::string> seen;
        EXPECT_FALSE(reaches(floor, floor, seen)) << floor << " sits below itself";
        for (const std::string& b : below) EXPECT_TRUE(gameFloors().count(b)) << floor << " -> " << b;
    }
    const fs::path srcDir = fs::path(PAIRO_TEST_FIXTURES) / ".." / ".." / "src";
    ASSERT_TRUE(fs::is_directory(srcDir)) << srcDir;
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), srcDir);
        if (std::next(relative.begin()) == relative.end()) continue;
        const std::string floor = relative.begin()->string();
        seen.insert(floor);
        auto rules = gameFloors().find(floor);
        if (rules == gameFloors().end()) {
            faults.push_back(floor + ": a folder with no place in the layers");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            // Library headers with a folder ("nlohmann/json.hpp") come in angle brackets, never quotes.
            if (target != floor && !rules->second.count(target))
                faults.push_back(relative.generic_string() + " includes " + target + " (" + line + ")");
        }
    }
    EXPECT_EQ(seen.size(), gameFloors().size()) << ::testing::PrintToString(seen);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(LayersTest, NoSourceIncludesAHeaderTwice) {
    const fs::path root = fs::path(PAIRO_TEST_FIXTURES) / ".." / "..";
    const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    std::vector<std::string> faults;
    for (const char* folder : {"src", "tests", "fuzz", "bench"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::set<std::string> headers;
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (std::regex_search(line, m, include) && !headers.insert(m[1]).second)
                    faults.push_back(fs::relative(entry.path(), root).generic_string() + " includes " + m[1].str() + " twice");
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
