// Every shipped level of every mode (the boards of the real play scene), dealt through the board's own
// deal from seeded random sequences: a deal the board shows is one the solver clears, and its clearing
// order, played link by link on the model with no swap, clears it; no deal the solver calls unclearable
// is shown. PAIRO_SHIPPED_DEAL_SEEDS sets the seeds per level (5 here; 125 gives 1,000 deals a mode).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/board_solver.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

// Reads the level settings out of the play scene's JSON, then deals every level once per seed and
// checks the result in two ways. The verdict the game reached is read from its log lines, while
// the clearing order comes from a second solve, run here on a model rebuilt from the dealt board.
// Scene, log and random state are shared between deals, so each round resets all three before
// building its board. Undecided deals are tallied rather than failed.
struct ShippedLevel {
    std::string mode, name;
    BoardSetup setup;
    board::Slide slide = board::Slide::None;
};

// The HandleGameplay of each level in the play scene, in scene order.
std::vector<ShippedLevel> shippedLevels() {
    std::ifstream in(PAIRO_SOURCE_ASSETS "/scenes/play.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    const std::map<std::string, GameMode> modes = {
        {"ClassicEasy", GameMode::ClassicEasy}, {"ClassicMedium", GameMode::ClassicMedium},
        {"ClassicHard", GameMode::ClassicHard}, {"NoMistake", GameMode::NoMistake},
        {"Explosion", GameMode::Explosion},     {"TimeChallenge", GameMode::TimeChallenge}};
    const std::map<std::string, std::pair<Gravity, board::Slide>> gravities = {
        {"None", {Gravity::None, board::Slide::None}}, {"Up", {Gravity::Up, board::Slide::Up}},
        {"Down", {Gravity::Down, board::Slide::Down}}, {"Left", {Gravity::Left, board::Slide::Left}},
        {"Right", {Gravity::Right, board::Slide::Right}}};
    const std::map<std::string, HandleGameplay::MatrixSize> sizes = {
        {"Custom", HandleGameplay::MatrixSize::Custom}, {"Large", HandleGameplay::MatrixSize::Large},
        {"Medium", HandleGameplay::MatrixSize::Medium}, {"Small", HandleGameplay::MatrixSize::Small}};
    std::vector<ShippedLevel> out;
    // A std::function, because the lambda has to call itself through the captured reference. The
    // name passed down is that of the nearest enclosing object that has one.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                              const std::string& name) {
        if (node.is_object()) {
            if (node.value("type", "") == "HandleGameplay") {
                // Settings the scene leaves out fall back to the component's own initial values.
                const HandleGameplay defaults;
                ShippedLevel level;
                level.mode = node.at("Mode");
                level.name = name;
                BoardSetup& s = level.setup;
                s.mode = modes.at(level.mode);
                // A missing direction counts as "None"; an unknown one makes at() throw, so a new
                // value in the scene cannot slip through as no gravity.
                std::tie(s.gravity, level.slide) = gravities.at(node.value("_ArcadeGravityDirection", "None"));
                // The setup keeps the scene's gravity, but in a mode whose rules have no sliding
                // the solver's model must leave tiles where they are.
                if (!PairoGame::rulesOf(s.mode).sliding) level.slide = board::Slide::None;
                s.size = sizes.at(node.value("matrixSize", "Custom"));
                s.rows = node.value("rowItems", defaults.rowItems);
                s.columns = node.value("columnItem", defaults.columnItem);
                s.kinds = node.value("maxTypeOfItems", defaults.maxTypeOfItems);
                // Eight more pictures than kinds: 20 kinds get 28 pictures.
                s.pictures = s.kinds + 8;
                s.explosive = node.value("ArcadeExplosionItems", defaults.ArcadeExplosionItems);
                s.lockedCouples = node.value("ArcadeExplosionItemsLockedCouple", defaults.ArcadeExplosionItemsLockedCouple);
                out.push_back(level);
                return;
            }
            const std::string here = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : name;
            for (const auto& [key, value] : node.items()) walk(value, here);
        } else if (node.is_array()) {
            for (const auto& value : node) walk(value, name);
        }
    };
    walk(scene, "");
    return out;
}

class ShippedDealsTest : public BoardTest {};

TEST_F(ShippedDealsTest, EveryShownDealIsClearedByTheSolversOrder) {
    const char* env = std::getenv("PAIRO_SHIPPED_DEAL_SEEDS");
    // atoi gives 0 for text that is no number, so "0" or "abc" still runs one seed instead of
    // passing with no deals.
    const int seeds = env ? std::max(1, std::atoi(env)) : 5;
    const std::vector<ShippedLevel> levels = shippedLevels();
    // Without this, a walk that found no levels would leave the loops empty and the test green.
    ASSERT_EQ(levels.size(), 48u) << "six modes of eight levels";
    struct Tally {
        int deals = 0, cleared = 0, undecided = 0;
    };
    std::map<std::string, Tally> tallies;
    std::map<std::string, int> undecided;  // by level
    for (const ShippedLevel& level : levels) {
        SCOPED_TRACE(level.mode + " " + level.name);
        Tally& tally = tallies[level.mode];
        for (int seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(seed);
            engine_.clearScene();
            engine::Log::clear();
            // Seeded right before the board is built, so a failing deal can be repeated from the
            // level and seed in the trace.
            engine::Random::seed(static_cast<uint32_t>(seed));
            makeBoard(level.setup);
            frames(1);
            ASSERT_EQ(logCount("Deal: "), 1);
            ASSERT_EQ(logCount(" not clearable"), 0) << "a deal the solver calls unclearable was shown";
            ++tally.deals;
            // No verdict means no order to replay, so the deal is only counted, under its mode and
            // its level.
            if (logCount(" undecided") > 0) {
                ++tally.undecided;
                ++undecided[level.mode + " " + level.name];
                continue;
            }
            // " not clearable" also ends in " clearable", so the zero count asserted above is what
            // makes this line mean a positive verdict.
            ASSERT_EQ(logCount(" clearable"), 1);
            const int columns = board_->gridLayout->constraintCount;
            // The level's slide goes into the model because tiles that move after a link change
            // which later links are open.
            const board::BoardModel model = dealtModel(board_, columns, level.slide);
            const board::Solution solution = board::solve(model);
            ASSERT_EQ(solution.verdict, board::Verdict::Solvable);
            ASSERT_TRUE(board::replay(model, solution.order)) << "the order does not clear the board";
            ++tally.cleared;
        }
    }
    // Reached only when every deal passed, since a failed ASSERT leaves the test at once. With 5
    // seeds, a mode of eight levels shows 40 deals.
    for (const auto& [mode, tally] : tallies)
        std::printf("%-14s %5d deals: %5d cleared by the solver's order, %5d undecided\n", mode.c_str(), tally.deals,
                    tally.cleared, tally.undecided);
    for (const auto& [level, count] : undecided) std::printf("  %s: %d undecided\n", level.c_str(), count);
}

}  // namespace
}  // namespace boardtest
