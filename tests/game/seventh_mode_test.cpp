// A mode added by one entry in the mode table: "Zen" (value 7, branch ArcadeZen, records under "Zen", no
// mistakes and a clock that each link resets) runs from the home screen's button through the driver's
// `mode`, the scene files that name it, the branch switch, its records and its rules, with no other
// change to the code. The play scene of tests/fixtures/game/playSeventhMode.json adds the branch.
#include <gtest/gtest.h>

#include <memory>

#include "app/driver.h"
#include "app/game_driver.h"
#include "game/home_menu.h"
#include "game_scene.h"
#include "shared/game_mode.h"

namespace {
using PairoGame::GameMode;
using PairoGame::ModeEntry;
using PairoGame::ModeTable;

// The cast alone makes the value; its name comes from the table entry that withZen adds.
constexpr auto Zen = static_cast<GameMode>(7);

class SeventhMode : public gametest::GameScene {
protected:
    // The table is handed over by pointer to a member, so the destructor puts nullptr in its place
    // while table_ still exists. The base class is built first, which means the engine is there
    // before the table is installed.
    SeventhMode() : table_(withZen()) { ModeTable::install(&table_); }
    ~SeventhMode() override { ModeTable::install(nullptr); }

    static std::vector<ModeEntry> withZen() {
        std::vector<ModeEntry> modes = PairoGame::builtInModes();
        // Added after the built-in entries, which stay in the table so that a test can also play
        // ClassicEasy.
        modes.push_back({Zen, "Zen", "Arcade \xC2\xB7 Zen", "ArcadeZen", "Zen",
                         {.sliding = true, .clockResetOnLink = true, .noMistakes = true}, "1F9D8", "Breathe"});
        return modes;
    }
    // The scene takes its mode from GlobalValue::gameMode, so a test sets that, and any records,
    // before calling this. A failed assertion here leaves only this helper; the test itself runs
    // on.
    void loadSeventh() {
        ASSERT_TRUE(engine_->scenes().readBuildList());
        ASSERT_TRUE(engine_->scenes().loadNow("playSeventhMode")) << errors();
        frames(1);
    }

    ModeTable table_;
};

TEST_F(SeventhMode, TheHomeButtonAndTheDriverChooseIt) {
    auto* home = engine::GameObject::create("Home")->addComponent<HomeMenu>();
    home->OpenMode("Zen");
    EXPECT_EQ(GlobalValue::gameMode, Zen);
    EXPECT_TRUE(home->playLoad()) << "the play scene is on its way";

    // Resets what the button chose, so the second check of gameMode can pass only through the
    // driver.
    GlobalValue::resetStatics();
    pairo::installGameDriver();
    pairo::Driver driver(*engine_, 1.0 / 30);
    const pairo::Json reply = pairo::Json::parse(driver.handle("mode Zen"));
    EXPECT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    EXPECT_EQ(reply["gameMode"], "Zen");
    EXPECT_EQ(GlobalValue::gameMode, Zen);
    // An unknown name is refused with an error that lists the known ones.
    const pairo::Json refused = pairo::Json::parse(driver.handle("mode Yoga"));
    EXPECT_NE(refused["error"].get<std::string>().find("Zen"), std::string::npos) << "the known names list it";
}

TEST_F(SeventhMode, ItsBranchOpensWithItsRecordAndNoOtherBranch) {
    // Stored before the load because the scene reads its record then. The three numbers differ, so
    // a value read from the wrong key would show.
    engine::Prefs::setInt("ZenReach", 2);
    engine::Prefs::setInt("ZenHighScore", 70);
    engine::Prefs::setInt("ZenHINT", 1);
    GlobalValue::gameMode = Zen;
    loadSeventh();
    EXPECT_TRUE(on("Modes/ArcadeZen"));
    for (const char* other : {"_ClassicEasy", "_ClassicMedium", "_ClassicHard", "ArcadeNoMistake", "ArcadeExplosion",
                              "ArcadeTimeChallenge"})
        EXPECT_FALSE(on(std::string("Modes/") + other)) << other;
    EXPECT_TRUE(on("Modes/ArcadeZen/Level2")) << "level 2 from the stored record";
    EXPECT_EQ(gm().GameMode, "Zen");
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(gm().BestScore, 70);
    EXPECT_EQ(gm().HintLeft, 1);
    // Checked both ways: the name in the scene file became the value, and enumName turns the value
    // back into the name.
    EXPECT_EQ(HandleGameplay::Instance->Mode, Zen) << "the scene file names the mode by the table's name";
    EXPECT_EQ(engine::enumName(HandleGameplay::Instance->Mode), "Zen");
    EXPECT_EQ(errors().find("GameMode"), std::string::npos) << "branches and records agree with the table: " << errors();
}

TEST_F(SeventhMode, ItsRulesComeFromItsEntry) {
    GlobalValue::gameMode = Zen;
    loadSeventh();
    gm().StartGame();
    HandleGameplay& board = *HandleGameplay::Instance;
    gm().WrongLink();
    EXPECT_TRUE(on("Canvas/OutOfSwapPanel")) << "one wrong pick ends the level";
    // Any time but 0 would do, as it makes the reset visible. The null tile calls the link's rule
    // without a real pair.
    gm().time = 5;
    board.RemovePairo(nullptr);
    EXPECT_EQ(gm().time, 0) << "each link starts the clock again";

    // The same calls in a built-in mode without those rules change nothing.
    freshEngine();
    // The Zen table is still installed and the scene is the same, so only the chosen mode differs.
    GlobalValue::gameMode = GameMode::ClassicEasy;
    loadSeventh();
    gm().StartGame();
    gm().WrongLink();
    EXPECT_FALSE(on("Canvas/OutOfSwapPanel"));
    gm().time = 5;
    // Fetched again through Instance, since the reference above belongs to the board of the engine
    // before freshEngine.
    HandleGameplay::Instance->RemovePairo(nullptr);
    EXPECT_EQ(gm().time, 5);
}

TEST_F(SeventhMode, ALevelLeftWonIsStoredUnderItsPrefix) {
    GlobalValue::gameMode = Zen;
    loadSeventh();
    gm().StartGame();
    gm().Score = 30;
    // Level 1 is won and then left through Next, so the stored reach becomes 2 and the 30 points
    // are carried as the current score.
    gm().Success();
    gm().Next();
    EXPECT_EQ(prefInt("ZenReach"), 2);
    EXPECT_EQ(prefInt("ZenCurrentScore"), 30);
    EXPECT_EQ(prefInt("ZenHINT"), 4);
    EXPECT_EQ(prefInt("ZenSWAP"), 3);
    // The helper's -999 stands for a key that was never stored.
    EXPECT_EQ(prefInt("ClassicEasyReach"), -999) << "no other mode's record is touched";
}

}  // namespace
