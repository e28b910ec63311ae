// Desktop play through the driver on the real play scene: a level won with keys alone, the cursor
// skipping removed tiles, hint/swap/pause keys, pause on focus loss that never resumes by itself, and
// the driver's refusals.
#include <gtest/gtest.h>

#include <memory>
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
        ok("load play");
        ok("frames 90");  // the first board's tiles are dealt
    }
    Json state() { return ok("state"); }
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
    // Each tile's partner is its left or right neighbour: pick, look right, else back and look left.
    for (int link = 0; link < 12; ++link) {
        SCOPED_TRACE(link);
        const Json from = cursor();
        ASSERT_FALSE(from.is_null());
        ok("key Space");
        bool linked = false;
        for (const auto& [there, back] : {std::pair{"Right", "Left"}, std::pair{"Left", "Right"}}) {
            ok(std::string("key ") + there);
            const Json c = cursor();
            if (c["ID"] == from["ID"] && c["tile"] != from["tile"]) {
                ok("key Space");
                linked = true;
                break;
            }
            if (c["tile"] == from["tile"]) continue;  // at the row's edge the cursor stays
            ok(std::string("key ") + back);
            ASSERT_EQ(cursor()["tile"], from["tile"]) << "the way back leads to the picked tile";
        }
        ASSERT_TRUE(linked);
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

TEST_F(Keys, ArrowsSkipRemovedTilesAndStopAtTheEdge) {
    startWithKeys();
    // Row 0: tiles 0 and 5 pair; 1-2 and 3-4 are linked first, leaving a gap between 0 and 5.
    ok("layout 0 1 1 2 2 0 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11");
    EXPECT_EQ(cursor()["tile"], "Canvas/_ClassicEasy/Level1/Tile 0");
    for (const char* k : {"Right", "Space", "Right", "Space"}) ok(std::string("key ") + k);
    ok("frames 3");
    EXPECT_EQ(cursor()["tile"], "Canvas/_ClassicEasy/Level1/Tile 3") << "from a removed tile to the nearest live one";
    for (const char* k : {"Space", "Right", "Space"}) ok(std::string("key ") + k);
    ok("frames 3");
    ok("key Up");
    ok("key Left");
    ok("key Left");
    ok("key Left");
    EXPECT_EQ(cursor()["tile"], "Canvas/_ClassicEasy/Level1/Tile 0") << "Left at the edge stays";
    ok("key Right");
    EXPECT_EQ(cursor()["tile"], "Canvas/_ClassicEasy/Level1/Tile 5") << "the removed cells are skipped";
    ok("key Down");
    EXPECT_EQ(cursor()["tile"], "Canvas/_ClassicEasy/Level1/Tile 11");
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
