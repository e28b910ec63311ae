// The in-game screens: panels at creation and on the level's events, the start panel, the hint and
// swap buttons, the music and sound buttons, and the mode branch chosen for the play scene.
#include "board/pairo_item.h"
#include "engine/audio/audio.h"
#include "game_scene.h"

namespace gametest {
namespace {

// Every press here goes straight to a method of the menu or the HUD, so no input handling runs.
// Tests with several cases call freshEngine() before each one, so that panels switched on and
// clicks played in one case are not counted in the next.
class Screens : public GameScene {
protected:
    // A tile picked as the board's start tile; its picked effect shows the pick.
    engine::GameObject& pickTile() {
        // The tile is made by hand and written into startItem directly, so no link search runs.
        // Its effect starts active, which lets a later inactive effect prove that the pick was
        // undone.
        engine::GameObject* tile = engine::GameObject::create("Picked");
        engine::GameObject* effect = engine::GameObject::create("Glow", tile);
        auto* item = tile->addComponent<PairoItem>();
        item->pickedEffect = effect;
        HandleGameplay::Instance->startItem = item;
        return *effect;
    }
    std::vector<engine::Voice> voices(const std::string& clip) {
        // The copies keep the order of the engine's list, which is what lets the sound test tell
        // its first click from its second by index.
        std::vector<engine::Voice> out;
        for (const auto& v : engine_->audio().voices())
            if (v.clip == clip) out.push_back(v);
        return out;
    }
};

// The HUD is left out because it stays on. A new panel must be added here to be covered by the two
// tests that expect every panel off.
const char* const kPanels[] = {"Canvas/StartPanel",     "Canvas/SuccessPanel", "Canvas/PausePanel",
                               "Canvas/OutOfSwapPanel", "Canvas/OutOfTimePanel", "Canvas/CantLinkPanel",
                               "Canvas/WinPanel",       "Canvas/VideoAdsPanel", "Canvas/Loading"};

TEST_F(Screens, OnlyTheHudIsOnAtCreation) {
    loadPlay();
    EXPECT_TRUE(on("Canvas/HUD"));
    for (const char* panel : kPanels) EXPECT_FALSE(on(panel)) << panel;
    EXPECT_EQ(text("Canvas/HUD/Level"), "Level 1");
    EXPECT_EQ(text("Canvas/HUD/Hint"), "9");
    EXPECT_EQ(text("Canvas/HUD/Swap"), "15");
}

TEST_F(Screens, StartPanelShowsTheModeAndLevel) {
    // The record has to be stored before loadPlay(), as the level is read from it when the scene
    // starts.
    engine::Prefs::setInt("EasyReach", 2);
    loadPlay();
    menu().FinishInit();
    frames(1);
    EXPECT_TRUE(on("Canvas/StartPanel"));
    EXPECT_EQ(text("Canvas/StartPanel/Mode"), "Easy");
    EXPECT_EQ(text("Canvas/StartPanel/Level"), "Level 2");
    EXPECT_EQ(text("Canvas/StartPanel/Message"), "Easy message");
    menu().PlayGame();
    EXPECT_FALSE(on("Canvas/StartPanel"));
}

TEST_F(Screens, PanelButtonsShowTheLoadingOverlay) {
    for (void (MenuManager::*button)() : {&MenuManager::Restart, &MenuManager::Home, &MenuManager::Next}) {
        freshEngine();
        loadPlay();
        (menu().*button)();
        // No frame runs between the press and this check, so the old scene is still there with its
        // overlay.
        EXPECT_TRUE(on("Canvas/Loading"));
        EXPECT_EQ(voices("click").size(), 1u);
    }
}

TEST_F(Screens, SwapButtonOffersTheVideoAtThreeOrFewer) {
    // The offer depends on the count left after the press: 5 becomes 4 and shows nothing, 4
    // becomes 3 and opens the panel. A press at 0 changes nothing, so it makes no offer although 0
    // is below three.
    struct Case {
        int before;
        bool playing;
        int watched;  // the mode's video-ad flag
        int after;
        bool offer;
    } cases[] = {
        {5, true, 0, 4, false}, {4, true, 0, 3, true}, {1, true, 0, 0, true},
        {4, true, 1, 3, false},  // the flag keeps the offer away
        {0, true, 0, 0, false},  // used up: nothing happens
        {5, false, 0, 5, false}, // play not running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.playing ? " playing" : " stopped"));
        freshEngine();
        // Written in every case, 0 included, so that no case depends on the flag left by the one
        // before.
        engine::Prefs::setInt("EasyisWatchVideoAds", c.watched);
        startPlay();
        // Set after startPlay(), because starting the scene fills the count from the mode's
        // configuration or record.
        gm().isPlaying = c.playing;
        gm().SwapLeft = c.before;
        script<GUI_UI>("Canvas/HUD").Swap();
        EXPECT_EQ(gm().SwapLeft, c.after);
        EXPECT_EQ(on("Canvas/VideoAdsPanel"), c.offer);
    }
}

TEST_F(Screens, SwapAndHintUnpickTheStartTile) {
    // The fresh counts, 9 hints and 15 swaps, let both presses through.
    for (void (GUI_UI::*button)() : {&GUI_UI::Hint, &GUI_UI::Swap}) {
        freshEngine();
        startPlay();
        engine::GameObject& glow = pickTile();
        ASSERT_TRUE(glow.activeSelf());
        (script<GUI_UI>("Canvas/HUD").*button)();
        EXPECT_FALSE(glow.activeSelf());
        EXPECT_FALSE(HandleGameplay::Instance->startItem);
    }
}

TEST_F(Screens, HintButtonNeedsPlayAndHintsLeft) {
    // A press is accepted only during play with a count above 0. A negative count is refused as it
    // stands, not raised to 0.
    struct Case {
        int before;
        bool playing;
        int after;
    } cases[] = {{2, true, 1}, {1, true, 0}, {0, true, 0}, {-1, true, -1}, {3, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.playing ? " playing" : " stopped"));
        freshEngine();
        startPlay();
        engine::GameObject& glow = pickTile();
        gm().isPlaying = c.playing;
        gm().HintLeft = c.before;
        // Without this, a message logged while the scene started could pass for the search of this
        // press.
        engine::Log::clear();
        script<GUI_UI>("Canvas/HUD").Hint();
        EXPECT_EQ(gm().HintLeft, c.after);
        // An accepted press always lowers the count, so a changed count marks it: 2 to 1 is used,
        // 0 to 0 is refused.
        const bool used = c.after != c.before;
        EXPECT_EQ(engine::Log::contains("No Item Available"), used) << "the board searched for a hint";
        EXPECT_EQ(glow.activeSelf(), !used) << "a refused press leaves the pick alone";
        // Unlike swaps, hints running down to 0 open no panel.
        for (const char* panel : kPanels) EXPECT_FALSE(on(panel)) << panel;
    }
}

TEST_F(Screens, MusicButtonSwitchesAfterItsClick) {
    loadPlay();
    auto& button = script<engine::Image>("Canvas/HUD/MusicButton");
    const MenuManager& m = menu();
    EXPECT_EQ(button.picture, m.musicOn);
    menu().TurnMusic();
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(button.picture, m.musicOff);
    EXPECT_EQ(sound().musicSource()->volume, 0);
    menu().TurnMusic();
    EXPECT_TRUE(GlobalValue::isMusic);
    EXPECT_EQ(button.picture, m.musicOn);
    EXPECT_FLOAT_EQ(sound().musicSource()->volume, 0.7f);
    // Both presses click, so switching the music off does not silence the button.
    EXPECT_EQ(voices("click").size(), 2u);
}

TEST_F(Screens, SoundButtonClicksAtTheVolumeBeforeTheSwitch) {
    loadPlay();
    auto& button = script<engine::Image>("Canvas/HUD/SoundButton");
    menu().TurnSound();
    EXPECT_FALSE(GlobalValue::isSound);
    EXPECT_EQ(button.picture, menu().soundOff);
    EXPECT_EQ(SoundManager::SoundVolume(), 0);
    // The click keeps the volume it started with: it is still 1 here although SoundVolume() has
    // already dropped to 0.
    ASSERT_EQ(voices("click").size(), 1u);
    EXPECT_EQ(voices("click")[0].volume, 1) << "switching off is still heard";
    menu().TurnSound();
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_EQ(button.picture, menu().soundOn);
    EXPECT_EQ(SoundManager::SoundVolume(), 1);
    // A click at volume 0 still gets a voice, so the count rises to two.
    ASSERT_EQ(voices("click").size(), 2u);
    EXPECT_EQ(voices("click")[1].volume, 0) << "switching on is silent";
}

TEST_F(Screens, SwitchedOffMusicStaysOffInTheNextScene) {
    // The flag is static and set before the scene exists, so the picture and the volume must both
    // follow it at loading, without a press.
    GlobalValue::isMusic = false;
    loadPlay();
    EXPECT_EQ(script<engine::Image>("Canvas/HUD/MusicButton").picture, menu().musicOff);
    EXPECT_EQ(sound().musicSource()->volume, 0);
}

TEST_F(Screens, ModeManagerSwitchesOnTheChosenBranch) {
    using PairoGame::GameMode;
    // Gravity shares the branch of ClassicEasy, and a value outside the table, 42, falls back to
    // it as well.
    struct Case {
        GameMode mode;
        const char* branch;
        const char* name;
    } cases[] = {
        {GameMode::ClassicEasy, "_ClassicEasy", "Easy"},
        {GameMode::ClassicMedium, "_ClassicMedium", "Medium"},
        {GameMode::ClassicHard, "_ClassicHard", "Hard"},
        {GameMode::Gravity, "_ClassicEasy", "Easy"},
        {GameMode::Explosion, "ArcadeExplosion", "Explosion"},
        {GameMode::TimeChallenge, "ArcadeTimeChallenge", "TimeChallenge"},
        {GameMode::NoMistake, "ArcadeNoMistake", "NoMistake"},
        {static_cast<GameMode>(42), "_ClassicEasy", "Easy"},
    };
    const char* const branches[] = {"_ClassicEasy",    "_ClassicMedium",  "_ClassicHard",
                                    "ArcadeNoMistake", "ArcadeExplosion", "ArcadeTimeChallenge"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        freshEngine();
        loadPlay(c.mode);
        // Checking all six branches for each mode proves that the chosen one is on and the other
        // five are off.
        for (const char* branch : branches)
            EXPECT_EQ(on(std::string("Modes/") + branch), std::string(branch) == c.branch) << branch;
        // The name comes with the branch, not with the requested mode, so Gravity reports "Easy".
        EXPECT_EQ(gm().GameMode, c.name);
        EXPECT_TRUE(on(std::string("Modes/") + c.branch + "/Level1"));
    }
}

}  // namespace
}  // namespace gametest
