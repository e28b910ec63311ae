// A level through the driver on the real play scene where it must hold still: after the wrong pair that
// ends No Mistake, behind an ad's card when the window loses focus, under the pause panel (which hides
// the board) and under a hint asked for again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/admobs.h"
#include "app/ads_driver.h"
#include "app/desktop_driver.h"
#include "engine/prefs/pref_store.h"
#include "live_driver.h"

namespace {
using pairo::Json;

// Every tile paired with its right-hand neighbour, on the 4 x 6 first board of a mode.
const char* const pairsLayout = "layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11";

class LevelGuards : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        pairo::installAdsDriver();
        pairo::installDesktopDriver();
        Admobs::resetRunState();  // no ad held from an engine before
        engine::Prefs::setString("services.consentStatus", "Obtained");  // answered on Home
    }
    // Level 1 of the mode, started by Enter on its start panel.
    void startLevel(const std::string& mode) {
        ok("mode " + mode);
        ok("load play");
        ok("frames 90");
        ok("key Return");
        ASSERT_EQ(controller()["State"], "Playing");
    }
    void TearDown() override {
        LiveDriverTest::TearDown();
        Admobs::resetRunState();
    }
    Json controller() { return state()["controller"]; }
};

TEST_F(LevelGuards, AWrongPairEndsNoMistakeAndNothingReachesTheLevelAfterIt) {
    startLevel("NoMistake");
    ok(pairsLayout);
    ok("run 12");
    ok("tile 0");
    ok("tile 2");  // another kind
    ok("frames 1");
    const Json over = state();
    EXPECT_EQ(over["controller"]["State"], "GameOver");
    EXPECT_EQ(over["controller"]["isPlaying"], false);
    EXPECT_EQ(over["panels"]["GUI_OutOfSwap"], true);
    EXPECT_EQ(ok("get Canvas/OutOfSwapPanel/Card/Message Text.text")["value"], "A wrong pair ends No Mistake");
    const Json stored = ok("prefs")["prefs"];
    EXPECT_EQ(stored["NoMistakeLevelsLost"]["value"], 1);
    EXPECT_LE(stored["NoMistakeSecondsPlayed"]["value"].get<int>(), 13) << "the 12 s attempt, not more";
    const double time = over["controller"]["time"];

    // 200 s of the level's keys, taps on the board and on the panel's backdrop, and frames (Enter and
    // Space would press the panel's Retry, as they should).
    for (int second = 0; second < 200; ++second) {
        for (const char* key : {"key H", "key S", "key P", "key Left"}) ok(key);
        run("tile 4");  // covered by the panel: refused
        ok("tap -900 -500");
        ok("frames 25");
    }
    const Json after = state();
    EXPECT_EQ(ok("prefs")["prefs"], stored) << "no stored count changed";
    EXPECT_EQ(after["controller"]["State"], "GameOver");
    EXPECT_EQ(after["controller"]["time"], time) << "the clock stopped with the panel";
    EXPECT_EQ(after["controller"]["HintLeft"], over["controller"]["HintLeft"]);
    EXPECT_EQ(after["controller"]["SwapLeft"], over["controller"]["SwapLeft"]);
    EXPECT_EQ(after["board"]["tiles"].size(), 24u);
    for (const auto& [panel, on] : after["panels"].items())
        EXPECT_EQ(on.get<bool>(), panel == "GUI_OutOfSwap") << panel;
    EXPECT_EQ(after["timeScale"], 1.0);
}

// The other ways a level is lost count once too, and a wrong pick elsewhere ends nothing.
TEST_F(LevelGuards, ALostLevelCountsOnceWhicheverWayItEnds) {
    startLevel("ClassicEasy");
    ok(pairsLayout);
    ok("tile 0");
    ok("tile 2");
    EXPECT_EQ(controller()["State"], "Playing") << "a wrong pick only ends No Mistake";
    ok("run 160");
    EXPECT_EQ(controller()["State"], "GameOver");
    ok("call GameManager CantLink");  // a late availability check finds the board stuck
    ok("call GameManager OutOfTime");
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyLevelsLost", 0), 1);
}

TEST_F(LevelGuards, LosingFocusUnderAnAdCardLeavesTheLevelStandingUntilTheCardCloses) {
    struct Case {
        const char* name;
        const char* show;  // the driver command that brings the card up
    };
    const Case cases[] = {{"rewarded", "call Ads RewardShow"}, {"interstitial", "call Ads ShowAds"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ok("prefs-set xtimer int 1");  // the interstitial gate opens at the next asking
        startLevel("ClassicEasy");
        ok("run 5");
        ok(c.show);
        ok("frames 2");
        ASSERT_EQ(ok("ads")["ads"]["card"]["kind"], c.name) << ok("ads").dump();
        const double time = controller()["time"];
        ok("focus off");
        ok("run 30");
        Json s = state();
        EXPECT_EQ(s["controller"]["State"], "Playing");
        EXPECT_EQ(s["controller"]["time"], time) << "the clock stands where the card stopped it";
        EXPECT_EQ(s["timeScale"], 0.0);
        EXPECT_EQ(s["panels"]["GUI_ShowRunOutOfTime"], false);
        ok("focus on");
        ok("ads close");
        ok("run 2");
        s = state();
        EXPECT_EQ(s["controller"]["State"], "Playing");
        EXPECT_EQ(s["timeScale"], 1.0);
        EXPECT_GT(s["controller"]["time"].get<double>(), time) << "the card's close resumes play";
        ok("focus off");
        EXPECT_EQ(controller()["State"], "Pause") << "without a card, focus loss pauses as ever";
        ok("focus on");
    }
}

// A paused clock gives no free look: the pause panel hides the board as the start panel does, whether
// P or a lost focus paused it.
TEST_F(LevelGuards, PauseHidesTheBoard) {
    for (const char* pause : {"key P", "focus off"}) {
        SCOPED_TRACE(pause);
        startLevel("ClassicEasy");
        ok(pause);
        ok("frames 20");
        ASSERT_EQ(state()["panels"]["GUI_Pause"], true);
        const Json backdrop = ok("get Canvas/PausePanel Image.color")["value"];
        EXPECT_EQ(backdrop[3], 1.0) << "opaque: " << backdrop.dump();
        EXPECT_EQ(backdrop, ok("get Canvas/StartPanel Image.color")["value"]);
        EXPECT_FALSE(run("tile 0")["ok"].get<bool>()) << "the board is not reachable either";
        ok("focus on");
    }
}

TEST_F(LevelGuards, AHintAlreadyShownIsNotPaidForAgain) {
    startLevel("ClassicEasy");
    ok(pairsLayout);
    const int hints = controller()["HintLeft"];
    for (int press = 0; press < 10; ++press) {
        ok("key H");
        ok("frames 2");
    }
    Json s = state();
    EXPECT_EQ(s["controller"]["HintLeft"], hints - 1) << "ten presses on one shown pair";
    const std::string first = s["board"]["hint1"], second = s["board"]["hint2"];
    // The hinted pair linked: the next hint is a new one and costs one.
    std::vector<std::string> taps;
    const Json tiles = s["board"]["tiles"];
    for (size_t k = 0; k < tiles.size(); ++k)
        if (tiles[k]["name"] == first || tiles[k]["name"] == second) taps.push_back("tile " + std::to_string(k));
    ASSERT_EQ(taps.size(), 2u);
    for (const std::string& tap : taps) ok(tap);
    ASSERT_EQ(state()["board"]["tiles"].size(), 22u);
    ok("frames 20");
    ok("key H");
    EXPECT_EQ(controller()["HintLeft"], hints - 2);
    // A swap deals new pictures: the old mark means nothing, a hint costs again.
    ok("key S");
    ok("frames 20");
    ok("key H");
    EXPECT_EQ(controller()["HintLeft"], hints - 3);
}

}  // namespace
