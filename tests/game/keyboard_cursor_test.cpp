// Desktop play through the driver on the real play scene: a level won with keys alone, the cursor
// skipping removed tiles, hint/swap/pause keys, pause on focus loss that never resumes by itself, and
// the driver's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include <string>

#include "app/driver.h"
#include "app/game_driver.h"
#include "app/script_registry.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/focus_pause.h"
#include "game/global_value.h"
#include "live_driver.h"

namespace {
using engine::Log;
using pairo::Json;

const char* const pairsLayout = "layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11";

class Keys : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");  // answered on Home
        ok("load play");
        ok("frames 90");  // the first board's tiles are dealt
    }
    std::string gameState() { return state()["controller"]["State"]; }
    Json cursor() { return state()["cursor"]; }
    // Enter on the start panel: its default button starts the level.
    void startWithKeys() {
        ok("key Return");
        ASSERT_EQ(gameState(), "Playing");
    }

};

TEST_F(Keys, ALevelIsWonWithTheKeyboardAlone) {
    EXPECT_TRUE(cursor().is_null()) << "no cursor before play";
    startWithKeys();
    ok(pairsLayout);
    // Each pair fills two neighbouring cells of a row (tile N = row x 6 + column): pick the tile under
    // the ring, one arrow to its partner (the nearest tile that way), pick it.
    for (int link = 0; link < 12; ++link) {
        SCOPED_TRACE(link);
        const Json from = cursor();
        ASSERT_FALSE(from.is_null());
        const std::string path = from["tile"];
        const int n = std::stoi(path.substr(path.rfind(' ') + 1));
        ok("key Space");
        ok(n % 2 == 0 ? "key Right" : "key Left");
        const Json to = cursor();
        ASSERT_EQ(to["ID"], from["ID"]) << path << " -> " << to["tile"];
        ASSERT_NE(to["tile"], from["tile"]);
        ok("key Space");
        ok("frames 3");
    }
    const Json won = state();
    EXPECT_EQ(won["controller"]["State"], "GameSuccess");
    EXPECT_TRUE(won["board"]["tiles"].empty());
    EXPECT_TRUE(won["cursor"].is_null());
    ok("frames 60");
    ok("key Return");  // the success panel's Next
    ok("frames 10");
    EXPECT_EQ(state()["controller"]["CurrentLevel"], 2);
}

// The arrows' rule worked out on grid cells: the nearest live tile with a column (or row) ahead, ties to
// the smaller sideways offset, then to the earlier tile of the board's list; none: the ring stays.
std::string expectedAfter(const Json& tiles, const std::string& from, int dx, int dy, double pitch) {
    auto cell = [&](const Json& t) { return std::pair<long, long>{std::lround(t["x"].get<double>() / pitch * 2), std::lround(t["y"].get<double>() / pitch * 2)}; };
    std::pair<long, long> at{};
    for (const Json& t : tiles)
        if ("Canvas/_ClassicEasy/Level1/" + t["name"].get<std::string>() == from) at = cell(t);
    std::string best = from;
    long bestDistance = -1, bestSideways = 0;
    for (const Json& t : tiles) {
        const auto [x, y] = cell(t);
        const long along = (x - at.first) * dx + (y - at.second) * dy;
        const long sideways = std::labs((x - at.first) * dy - (y - at.second) * dx);
        if (along <= 0) continue;
        const long distance = along * along + sideways * sideways;
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && sideways < bestSideways)) {
            best = "Canvas/_ClassicEasy/Level1/" + t["name"].get<std::string>();
            bestDistance = distance;
            bestSideways = sideways;
        }
    }
    return best;
}

TEST_F(Keys, EveryArrowWithALiveTileThatWayMovesTheRingToTheNearest) {
    std::mt19937 random(18);
    const struct {
        const char* key;
        int dx, dy;
    } arrows[] = {{"Left", -1, 0}, {"Right", 1, 0}, {"Up", 0, 1}, {"Down", 0, -1}};
    for (int board = 0; board < 6; ++board) {
        if (board > 0) {  // a layout takes cells away once: each board is a fresh level
            ok("load play");
            ok("frames 90");
        }
        startWithKeys();
        // A random board with holes: kinds in pairs, a third of the cells taken away.
        std::vector<std::string> cells;
        for (int i = 0; i < 24; ++i) cells.push_back(random() % 3 == 0 ? "." : std::to_string(i / 2));
        std::string layout = "layout";
        for (int i = 0; i < 24; ++i) layout += (i % 6 == 0 && i ? " / " : " ") + cells[static_cast<size_t>(i)];
        ok(layout);
        ok("frames 1");  // the ring leaves a cell the layout emptied
        int moved = 0;
        for (int press = 0; press < 40; ++press) {
            const Json s = state();
            const Json tiles = s["board"]["tiles"];
            const std::string from = s["cursor"]["tile"];
            const auto& arrow = arrows[random() % 4];
            const std::string expected = expectedAfter(tiles, from, arrow.dx, arrow.dy, s["board"]["distance2items"]);
            ok(std::string("key ") + arrow.key);
            EXPECT_EQ(cursor()["tile"], expected) << layout << ": " << arrow.key << " from " << from;
            moved += expected != from;
        }
        EXPECT_GT(moved, 10) << "the walk went somewhere";
    }
}

TEST_F(Keys, HintSwapAndPauseKeysActLikeTheirButtons) {
    startWithKeys();
    const int hints = state()["controller"]["HintLeft"];
    const int swaps = state()["controller"]["SwapLeft"];
    ok("key H");
    EXPECT_EQ(state()["controller"]["HintLeft"], hints - 1);
    ok("key S");
    EXPECT_EQ(state()["controller"]["SwapLeft"], swaps - 1);
    for (const char* k : {"P", "Escape"}) {
        SCOPED_TRACE(k);
        ok(std::string("key ") + k);
        EXPECT_EQ(gameState(), "Pause");
        EXPECT_EQ(state()["panels"]["GUI_Pause"], true);
        EXPECT_EQ(state()["timeScale"], 0.0);
        ok(std::string("key ") + k);
        EXPECT_EQ(gameState(), "Playing");
        EXPECT_EQ(state()["timeScale"], 1.0);
    }
}

// Under the cannot-link panel and the hint offer the board's keys do nothing (no hint spent, no free
// re-deal under a panel that says nothing links); the panel's own buttons have the keys.
TEST_F(Keys, BoardKeysWaitWhileAPanelAsksOverTheBoard) {
    startWithKeys();
    const char* const panels[][2] = {{"ShowCantLinkBoard", "Canvas/CantLinkPanel/Card/SwapButton"},
                                     {"ShowVideoAdsPanel", "Canvas/VideoAdsPanel/Card/CloseButton"}};
    for (const auto& [show, close] : panels) {
        SCOPED_TRACE(show);
        ok(std::string("call MenuManager ") + show);
        ok("frames 10");
        const Json before = state()["controller"];
        for (const char* k : {"H", "S", "Left"}) ok(std::string("key ") + k);
        const Json after = state();
        EXPECT_EQ(after["controller"]["HintLeft"], before["HintLeft"]);
        EXPECT_EQ(after["controller"]["SwapLeft"], before["SwapLeft"]);
        EXPECT_TRUE(after["board"]["hint1"].is_null());
        EXPECT_TRUE(after["board"]["startItem"].is_null());
        EXPECT_TRUE(after["cursor"].is_null()) << "no ring over the panel";
        ok(std::string("click ") + close);
        ok("frames 10");
    }
}

TEST_F(Keys, LosingFocusPausesAndNeverResumesByItself) {
    ok("focus off");
    EXPECT_EQ(gameState(), "Menu") << "the start panel is not play: nothing to pause";
    ok("focus on");
    startWithKeys();
    ok("focus off");
    Json paused = state();
    EXPECT_EQ(paused["controller"]["State"], "Pause");
    EXPECT_EQ(paused["panels"]["GUI_Pause"], true);
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(paused["audioVolume"], 0.0);
    const double time = paused["time"];
    ok("focus on");
    ok("frames 30");
    paused = state();
    EXPECT_EQ(paused["controller"]["State"], "Pause");
    EXPECT_EQ(paused["time"].get<double>(), time) << "time stands still";
    ok("focus off");  // losing focus again while paused does not resume
    EXPECT_EQ(gameState(), "Pause");
    ok("key Return");  // the pause panel's Resume
    EXPECT_EQ(gameState(), "Playing");
}

TEST_F(Keys, ClosingTheWindowInPlayStoresWhatHomeStores) {
    startWithKeys();
    ok("key H");
    ok("key S");
    ok("key S");
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyHINT", -1), -1) << "nothing stored before the close";
    StoreOnClose();
    EXPECT_EQ(GlobalValue::HINT("ClassicEasy"), 8);
    EXPECT_EQ(GlobalValue::SWAP("ClassicEasy"), 13);
}

// A mode chosen by mistake: the start panel goes back Home by Escape or its Home button, and the mode's
// record is as it was (its counts stored as they were loaded).
TEST_F(Keys, TheStartPanelGoesBackHomeAndCostsNothing) {
    for (const char* back : {"key Escape", "click Canvas/StartPanel/Card/HomeButton"}) {
        SCOPED_TRACE(back);
        ok("load play");
        ok("frames 90");
        const Json before = state();
        ASSERT_EQ(before["panels"]["GUI_StartUI"], true);
        ok(back);
        ok("frames 5");
        EXPECT_EQ(state()["scene"], "Home");
        const Json prefs = ok("prefs")["prefs"];
        for (const char* kept : {"Reach", "CurrentScore", "HighScore", "LevelsLost", "LevelsWon", "SecondsPlayed"})
            EXPECT_FALSE(prefs.contains(std::string("ClassicEasy") + kept)) << kept << ": " << prefs.dump();
        EXPECT_EQ(prefs["ClassicEasyHINT"]["value"], before["controller"]["HintLeft"]);
        EXPECT_EQ(prefs["ClassicEasySWAP"]["value"], before["controller"]["SwapLeft"]);
    }
}

TEST_F(Keys, DriverRefusesBadKeyAndFocusArguments) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {{"key NoSuchKey", "unknown key"}, {"focus", "usage: focus on|off"}, {"focus maybe", "usage: focus on|off"},
                 {"focus on off", "usage: focus on|off"}};
    for (const auto& c : cases) {
        const Json reply = run(c.line);
        EXPECT_FALSE(reply["ok"].get<bool>()) << c.line;
        EXPECT_NE(reply.value("error", std::string()).find(c.error), std::string::npos) << c.line << " " << reply.dump();
    }
}

}  // namespace
