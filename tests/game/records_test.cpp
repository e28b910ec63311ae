// Per-mode records: what the mode configuration reads at the start of a level, what the controller
// stores at each way out of a level, and the record's life over a whole mode.
#include <map>

#include "engine/core/find.h"
#include "game_scene.h"

namespace gametest {
namespace {

using engine::Prefs;
using Store = std::map<std::string, int>;

Store store() {
    Store out;
    for (const auto& entry : Prefs::all()) out[entry.key] = entry.intValue;
    return out;
}

class Records : public GameScene {
protected:
    // Runs frames until the asynchronous reload has replaced the controller and the new one has started.
    void waitForNewScene(const GameManager* old) {
        for (int k = 0; k < 10 && GameManager::Instance.get() == old; ++k) frames(1);
        ASSERT_NE(GameManager::Instance.get(), nullptr);
        ASSERT_NE(GameManager::Instance.get(), old) << "the scene was not reloaded";
        frames(1);
    }
};

TEST_F(Records, FreshModeStartsAtLevelOneWithTheConfiguredCounts) {
    loadPlay();
    EXPECT_EQ(gm().GameMode, "Easy");
    EXPECT_EQ(gm().Message, "Easy message");
    EXPECT_EQ(gm().CurrentLevel, 1);
    EXPECT_EQ(gm().TotalLevel, 3);
    EXPECT_EQ(gm().Score, 0);
    EXPECT_EQ(gm().BestScore, 0);
    EXPECT_EQ(gm().HintLeft, 9);
    EXPECT_EQ(gm().SwapLeft, 15);
    EXPECT_TRUE(on("Modes/_ClassicEasy/Level1"));
    EXPECT_FALSE(on("Modes/_ClassicEasy/Level2"));
    EXPECT_TRUE(store().empty()) << "reading a record writes nothing";
}

TEST_F(Records, StoredLevelOpensItsBoardWithTheStoredCounts) {
    struct Case {
        int reach;
        int level;           // CurrentLevel the controller holds
        const char* board;   // the board switched on
        int hints, swaps;
    } cases[] = {
        {3, 3, "Level3", 2, 0},
        {2, 2, "Level2", 2, 0},
        {1, 1, "Level1", 9, 15},  // level 1: the configured counts, whatever is stored
        {7, 7, "Level3", 2, 0},   // a record of more levels than the scene has: the last board
        // Below 1, or beyond any count the game keeps, a stored level reads as level 1: a fresh round.
        {0, 1, "Level1", 9, 15},
        {-4, 1, "Level1", 9, 15},
        {INT32_MIN, 1, "Level1", 9, 15},
        {INT32_MAX, 1, "Level1", 9, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reach " + std::to_string(c.reach));
        freshEngine();
        Prefs::deleteAll();
        Prefs::setInt("EasyReach", c.reach);
        Prefs::setInt("EasyHINT", 2);
        Prefs::setInt("EasySWAP", 0);
        Prefs::setInt("EasyCurrentScore", 70);
        Prefs::setInt("EasyHighScore", 90);
        loadPlay();
        EXPECT_EQ(gm().CurrentLevel, c.level);
        EXPECT_EQ(gm().HintLeft, c.hints);
        EXPECT_EQ(gm().SwapLeft, c.swaps);
        EXPECT_EQ(gm().Score, 70);
        EXPECT_EQ(gm().BestScore, 90);
        for (const char* board : {"Level1", "Level2", "Level3"})
            EXPECT_EQ(on(std::string("Modes/_ClassicEasy/") + board), std::string(board) == c.board) << board;
    }
}

TEST_F(Records, OutOfRangeScoresAndCountsReadAsNone) {
    struct Case {
        int stored;
        int read;
    } cases[] = {{-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}, {1'000'000'001, 0}, {1'000'000'000, 1'000'000'000}, {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        freshEngine();
        Prefs::deleteAll();
        Prefs::setInt("EasyReach", 2);
        for (const char* key : {"EasyHINT", "EasySWAP", "EasyCurrentScore", "EasyHighScore"}) Prefs::setInt(key, c.stored);
        loadPlay();
        EXPECT_EQ(gm().CurrentLevel, 2);
        EXPECT_EQ(gm().HintLeft, c.read);
        EXPECT_EQ(gm().SwapLeft, c.read);
        EXPECT_EQ(gm().Score, c.read);
        EXPECT_EQ(gm().BestScore, c.read);
    }
}

TEST_F(Records, ResetModeKeepsBestScoreHintsAndSwaps) {
    loadPlay();
    Prefs::setInt("EasyReach", 3);
    Prefs::setInt("EasyCurrentScore", 70);
    Prefs::setInt("EasyHighScore", 90);
    Prefs::setInt("EasyHINT", 4);
    Prefs::setInt("EasySWAP", 6);
    Prefs::setInt("EasyisWatchVideoAds", 1);
    GlobalValue::ResetMode("Easy");
    EXPECT_EQ(store(), (Store{{"EasyReach", 1}, {"EasyCurrentScore", 0}, {"EasyHighScore", 90}, {"EasyHINT", 4},
                              {"EasySWAP", 6}, {"EasyisWatchVideoAds", 0}}));
}

TEST_F(Records, VideoAdFlagFollowsTheControllersMode) {
    loadPlay();
    EXPECT_FALSE(GlobalValue::isWatchVideoAds());
    Prefs::setInt("EasyisWatchVideoAds", 1);
    EXPECT_TRUE(GlobalValue::isWatchVideoAds());
    Prefs::setInt("EasyisWatchVideoAds", 2);
    EXPECT_FALSE(GlobalValue::isWatchVideoAds()) << "only 1 means set";
    // Another mode's name passed to Reach still clears the flag of the mode being played.
    Prefs::setInt("EasyisWatchVideoAds", 1);
    GlobalValue::Reach("Hard", 1);
    EXPECT_EQ(prefInt("EasyisWatchVideoAds"), 0);
    EXPECT_FALSE(Prefs::hasKey("HardisWatchVideoAds"));
    GlobalValue::Reach("Easy", 2);
    EXPECT_EQ(prefInt("EasyisWatchVideoAds"), 0);
}

TEST_F(Records, VideoAdFlagWithoutAControllerReadsUnsetAndStoresNothing) {
    GlobalValue::ResetMode("Easy");
    EXPECT_EQ(store(), (Store{{"EasyReach", 1}, {"EasyCurrentScore", 0}}));
    EXPECT_FALSE(GlobalValue::isWatchVideoAds());
    EXPECT_TRUE(engine::Log::contains("no GameManager"));
}

// The controller's ways out of a level, from a level-2 record (score 30, best 40, 5 hints, 6 swaps)
// after a level that raised the score to 80 and left 4 hints and no swap.
TEST_F(Records, WhatIsStoredWhen) {
    const Store before{{"EasyReach", 2}, {"EasyCurrentScore", 30}, {"EasyHighScore", 40}, {"EasyHINT", 5},
                       {"EasySWAP", 6}};
    const Store finished{{"EasyReach", 3}, {"EasyCurrentScore", 80}, {"EasyHighScore", 80}, {"EasyHINT", 4},
                         {"EasySWAP", 0}};
    const Store countsOnly{{"EasyReach", 2}, {"EasyCurrentScore", 30}, {"EasyHighScore", 40}, {"EasyHINT", 4},
                           {"EasySWAP", 0}};
    const Store reset{{"EasyReach", 1}, {"EasyCurrentScore", 0}, {"EasyHighScore", 40}, {"EasyHINT", 5},
                      {"EasySWAP", 6}, {"EasyisWatchVideoAds", 0}};
    Store hinted = before;
    hinted["EasyHINT"] = 9;
    // A win also counts for the mode's statistics (no combo and no whole second were played here).
    Store won = finished;
    won["EasyLevelsWon"] = 1;
    // A loss counts too, once, beside the records it leaves.
    Store lostReset = reset, lostKept = before;
    lostReset["EasyLevelsLost"] = lostKept["EasyLevelsLost"] = 1;
    struct Case {
        const char* moment;
        void (*act)(GameManager&);
        Store after;
    } cases[] = {
        {"Restart", [](GameManager& g) { g.Restart(); }, countsOnly},
        {"Next", [](GameManager& g) { g.Next(); }, finished},
        {"Home after success", [](GameManager& g) { g.Success(); g.Home(); }, won},
        {"Home otherwise", [](GameManager& g) { g.Home(); }, countsOnly},
        {"CantLink with no swap left", [](GameManager& g) { g.CantLink(); }, lostReset},
        {"OutOfTime", [](GameManager& g) { g.OutOfTime(); }, lostKept},
        {"AddHints", [](GameManager& g) { g.AddHints(); }, hinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        freshEngine();
        Prefs::deleteAll();
        for (const auto& [key, value] : before) Prefs::setInt(key, value);
        loadPlay();
        gm().StartGame();
        gm().Score = 80;
        gm().HintLeft = 4;
        gm().SwapLeft = 0;
        c.act(gm());
        EXPECT_EQ(store(), c.after);
    }
}

// A win stores the level's records at once, as Next would; the points that come after the win (the
// last tile scores after the board reports it empty) follow within a frame, and a second announcement
// of the same win (an explosion's) counts nothing more. Next or Home then find it all stored.
TEST_F(Records, AWinIsStoredAtOnceAndOnce) {
    const Store before{{"EasyReach", 2}, {"EasyCurrentScore", 30}, {"EasyHighScore", 40}, {"EasyHINT", 5},
                       {"EasySWAP", 6}};
    const Store won{{"EasyReach", 3},  {"EasyCurrentScore", 80}, {"EasyHighScore", 80},
                    {"EasyHINT", 4},   {"EasySWAP", 0},          {"EasyLevelsWon", 1}};
    Store scoredAfter = won;
    scoredAfter["EasyCurrentScore"] = scoredAfter["EasyHighScore"] = 90;
    struct Case {
        const char* leaving;
        void (*act)(GameManager&);
    } cases[] = {
        {"stays on the panel", [](GameManager&) {}},
        {"Next", [](GameManager& g) { g.Next(); }},
        {"Home", [](GameManager& g) { g.Home(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        freshEngine();
        Prefs::deleteAll();
        for (const auto& [key, value] : before) Prefs::setInt(key, value);
        loadPlay();
        gm().StartGame();
        gm().Score = 80;
        gm().HintLeft = 4;
        gm().SwapLeft = 0;
        gm().Success();
        EXPECT_TRUE(on("Canvas/SuccessPanel"));
        EXPECT_EQ(store(), won) << "stored as the panel comes up";
        gm().Score += 10;
        frames(1);
        EXPECT_EQ(store(), scoredAfter);
        gm().Success();
        frames(1);
        EXPECT_EQ(store(), scoredAfter) << "one win, counted once";
        c.act(gm());
        EXPECT_EQ(store(), scoredAfter);
    }
}

TEST_F(Records, NextKeepsAHigherStoredBest) {
    Prefs::setInt("EasyHighScore", 500);
    loadPlay();
    gm().Score = 120;
    frames(2);
    EXPECT_EQ(gm().BestScore, 500);
    gm().Next();
    EXPECT_EQ(prefInt("EasyHighScore"), 500);
    EXPECT_EQ(prefInt("EasyCurrentScore"), 120);
    EXPECT_EQ(prefInt("EasyReach"), 2);
}

TEST_F(Records, NextAfterTheLastLevelCompletesTheModeAndCarriesTheScore) {
    Prefs::setInt("EasyReach", 3);
    Prefs::setInt("EasyHINT", 1);
    Prefs::setInt("EasySWAP", 2);
    Prefs::setInt("EasyisWatchVideoAds", 1);
    loadPlay();
    gm().StartGame();
    gm().Score = 260;
    engine::Log::clear();
    GameManager* old = &gm();
    menu().Next();
    EXPECT_TRUE(on("Canvas/Loading"));
    EXPECT_TRUE(engine::Log::contains("Complete this Mode"));
    EXPECT_EQ(prefInt("EasyReach"), 1);
    EXPECT_EQ(prefInt("EasyCurrentScore"), 260);
    EXPECT_EQ(prefInt("EasyHighScore"), 260);
    EXPECT_EQ(prefInt("EasyisWatchVideoAds"), 0);

    waitForNewScene(old);
    EXPECT_EQ(gm().CurrentLevel, 1);
    EXPECT_EQ(gm().Score, 260);
    EXPECT_EQ(gm().HintLeft, 9);
    EXPECT_EQ(gm().SwapLeft, 15);
}

TEST_F(Records, HomeMidLevelStoresOnlyTheCountsAndLeavesAtTimeScaleOne) {
    Prefs::setInt("EasyReach", 2);
    Prefs::setInt("EasyCurrentScore", 30);
    loadPlay();
    gm().StartGame();
    gm().Score = 95;
    gm().HintLeft = 3;
    gm().SwapLeft = 11;
    menu().Pause();
    ASSERT_EQ(engine::Time::timeScale(), 0);
    menu().Home();
    EXPECT_EQ(store(), (Store{{"EasyReach", 2}, {"EasyCurrentScore", 30}, {"EasyHINT", 3}, {"EasySWAP", 11}}));
    frames(4);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Home");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(GameManager::Instance);
}

TEST_F(Records, DeleteAllLeavesOnlyTheModesCounts) {
    Prefs::setInt("HardReach", 4);
    Prefs::setInt("EasyHighScore", 40);
    Prefs::setString("someone else's", "value");
    loadPlay();
    gm().HintLeft = 6;
    gm().SwapLeft = 2;
    gm().DeleteAll();
    EXPECT_EQ(store(), (Store{{"EasyHINT", 6}, {"EasySWAP", 2}}));
}

TEST_F(Records, AddHintsAddsFiveAndStoresAtOnce) {
    loadPlay();
    gm().AddHints();
    EXPECT_EQ(gm().HintLeft, 14);
    EXPECT_EQ(store(), (Store{{"EasyHINT", 14}}));
}

// A whole mode: levels 1 to 3 with a restart on level 2, then the round after the last level.
TEST_F(Records, LifeOfARecordOverAMode) {
    loadPlay();
    gm().StartGame();
    gm().Score = 40;
    gm().HintLeft = 7;
    gm().SwapLeft = 14;
    GameManager* old = &gm();
    gm().Next();
    waitForNewScene(old);
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(gm().Score, 40);
    EXPECT_EQ(gm().BestScore, 40);
    EXPECT_EQ(gm().HintLeft, 7);
    EXPECT_EQ(gm().SwapLeft, 14);
    EXPECT_TRUE(on("Modes/_ClassicEasy/Level2"));

    // A restart mid-level keeps the counts used up and replays with the score the level began with.
    gm().StartGame();
    gm().Score = 75;
    gm().HintLeft = 6;
    old = &gm();
    gm().Restart();
    waitForNewScene(old);
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(gm().Score, 40);
    EXPECT_EQ(gm().HintLeft, 6);

    gm().Score = 90;
    old = &gm();
    gm().Next();
    waitForNewScene(old);
    EXPECT_EQ(gm().CurrentLevel, 3);
    gm().Score = 150;
    gm().HintLeft = 1;
    gm().SwapLeft = 0;
    old = &gm();
    gm().Next();
    waitForNewScene(old);
    EXPECT_EQ(gm().CurrentLevel, 1);
    EXPECT_EQ(gm().Score, 150);
    EXPECT_EQ(gm().BestScore, 150);
    EXPECT_EQ(gm().HintLeft, 9);
    EXPECT_EQ(gm().SwapLeft, 15);
}

}  // namespace
}  // namespace gametest
