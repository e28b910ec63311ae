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
        {"platform", {}},  // the system's own calls, one folder per system (platform.h)
        {"input", {"core"}},
        {"prefs", {"core"}},
        {"services", {"core", "input", "prefs", "render"}},  // the local mobile services draw cards and take taps
        {"render", {"core"}},
        {"scene", {"core", "render"}},
        {"anim", {"core", "render", "scene"}},
        {"audio", {"core", "platform", "render", "scene"}},
        {"physics", {"core", "render", "scene"}},
        {"effects", {"core", "render", "scene"}},
        {"ui", {"core", "input", "render", "scene", "anim"}},  // the services' cards reach it as an input interceptor
        {"backend", {"core", "input", "platform", "render", "services"}},
        {"runtime", {"core", "input", "prefs", "services", "render", "scene", "anim", "audio", "physics", "effects", "ui"}},
    };
    return table;
}

using Layers = std::map<std::string, std::set<std::string>>;

// Walks every file below dir: its first folder is its layer, and each quoted include matching `include`
// (whose first group names a layer) must stay in that layer or one the table allows. Files loose at the
// root are reported when looseIsFault, else skipped. Returns the faults; the layers met go into seen.
std::vector<std::string> includeFaults(const fs::path& dir, const Layers& layers, const std::regex& include,
                                       bool looseIsFault, std::set<std::string>& seen) {
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), dir);
        if (relative.begin() == relative.end()) continue;
        if (std::next(relative.begin()) == relative.end()) {
            if (looseIsFault) faults.push_back(relative.generic_string() + ": loose at the root, in no layer");
            continue;
        }
        const std::string layer = relative.begin()->string();
        seen.insert(layer);
        auto rules = layers.find(layer);
        if (rules == layers.end()) {
            faults.push_back(layer + ": a folder with no place in the layers");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            if (target != layer && !rules->second.count(target))
                faults.push_back(relative.generic_string() + " includes " + target + " (" + line + ")");
        }
    }
    return faults;
}

TEST(LayersTest, EveryEngineModuleIncludesOnlyTheModulesBelowIt) {
    const fs::path engineDir = fs::path(PAIRO_TEST_FIXTURES) / ".." / ".." / "src" / "engine";
    ASSERT_TRUE(fs::is_directory(engineDir)) << engineDir;
    std::set<std::string> seen;
    const std::vector<std::string> faults =
        includeFaults(engineDir, allowed(), std::regex(R"(^\s*#\s*include\s*"engine/([a-z_]+)/)"), true, seen);
    EXPECT_TRUE(seen.count("core") && seen.count("runtime") && seen.count("ui")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The system's own headers (the loader, memory mapping, processes, devices, the font list) are included only
// in a system's folder under src/engine/platform, so a port finds all it must write in one place; other/
// (the plain fallback) includes none of them.
TEST(LayersTest, TheSystemsOwnHeadersStayInAPlatformFolder) {
    const fs::path srcDir = fs::path(PAIRO_TEST_FIXTURES) / ".." / ".." / "src";
    const fs::path platformDir = srcDir / "engine" / "platform";
    ASSERT_TRUE(fs::is_regular_file(platformDir / "platform.h"));
    ASSERT_TRUE(fs::is_directory(platformDir / "other"));
    const std::regex systemInclude(
        R"(^\s*#\s*include\s*<(dlfcn|link|sys/mman|sys/wait|dirent|poll|signal|fontconfig/[a-z]+)\.h>)");
    std::vector<std::string> faults;
    size_t inSystemFolders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), platformDir);
        const std::string system = relative.begin()->string();
        const bool inSystemFolder = system != ".." && system != "other" && std::next(relative.begin()) != relative.end();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, systemInclude)) continue;
            if (inSystemFolder) ++inSystemFolders;
            else faults.push_back(fs::relative(entry.path(), srcDir).generic_string() + ": " + line);
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_GT(inSystemFolders, 0u);  // the pattern still names headers the platform folders use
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
    std::set<std::string> seen;
    // Library headers with a folder ("nlohmann/json.hpp") come in angle brackets, never quotes.
    const std::vector<std::string> faults =
        includeFaults(srcDir, gameFloors(), std::regex(R"(^\s*#\s*include\s*"([a-z_]+)/)"), false, seen);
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
