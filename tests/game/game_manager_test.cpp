// The controller: start of play and the listener broadcast, the level timer as the HUD runs it, pause
// and resume through the screens, the ways a level ends, the score of a removal, and a controller in
// a scene that lacks the other scripts.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/find.h"
#include "game/floating_text.h"
#include "game_scene.h"

namespace gametest {
namespace {

using State = GameManager::GameState;

// A listener at the end of the scene that writes down what it hears.
class EventLog : public engine::Component, public IListener {
public:
    // Kept in call order, so comparing the whole vector checks order and repeats as well as which
    // calls came.
    std::vector<std::string> events;
    void IPlay() override { events.push_back("IPlay"); }
    void ISuccess() override { events.push_back("ISuccess"); }
    void IPause() override { events.push_back("IPause"); }
    void IUnPause() override { events.push_back("IUnPause"); }
    void IGameOver() override { events.push_back("IGameOver"); }
};

// Counts the mixer's voices whose clip has exactly this name. The list is held in a local so that
// begin and end come from one and the same container.
int voicesOf(engine::Engine& e, const std::string& clip) {
    auto voices = e.audio().voices();
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [&](const engine::Voice& v) { return v.clip == clip; }));
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Controller : public GameScene {};

// Goes through the start panel as a player does, while most tests below call StartGame directly.
// The log must exist before PlayGame, because the controller gathers its listeners when play
// starts.
TEST_F(Controller, StartGameBroadcastsPlayToEveryActiveListener) {
    loadPlay();
    auto* log = engine::GameObject::create("Log")->addComponent<EventLog>();
    menu().FinishInit();
    ASSERT_TRUE(on("Canvas/StartPanel"));
    EXPECT_EQ(gm().State, State::Menu);
    menu().PlayGame();
    EXPECT_EQ(gm().State, State::Playing);
    EXPECT_TRUE(gm().isPlaying);
    EXPECT_EQ(log->events, (std::vector<std::string>{"IPlay"}));
    EXPECT_FALSE(on("Canvas/StartPanel"));
    EXPECT_EQ(gm().Timer, 60) << "the board hands over its limit";
    // Screens, HUD, star bar, mode configuration, the active board and the log; not the other boards.
    EXPECT_EQ(gm().listeners.size(), 6u);
    // No frame has run since PlayGame, so this is the one voice that the call itself started.
    EXPECT_EQ(voicesOf(*engine_, "click"), 1);
}

// State and isPlaying are separate: with nobody to hear the broadcast the state still becomes
// Playing, but isPlaying stays false and the clock does not count.
TEST_F(Controller, StartGameWithNoListenerLeavesTheClockStopped) {
    engine::GameObject::create("GameManager")->addComponent<GameManager>();
    frames(1);
    gm().StartGame();
    EXPECT_EQ(gm().State, State::Playing);
    EXPECT_FALSE(gm().isPlaying);
    // Eight frames are 2 s of game time, enough for a running clock to show.
    frames(8);
    EXPECT_EQ(gm().time, 0);
}

// Walks the clock to the last frame that still counts as play, then one further. The time left is
// rounded to a whole second with halves going to the even one, so -0.5 still reads 0 at 60.5 s,
// and the level ends at 60.75 s.
TEST_F(Controller, TimerRunsOutInTheFirstFrameAfterTheLimitAndAHalf) {
    loadPlay();
    EXPECT_EQ(text("Canvas/HUD/Timer"), "---");
    frames(4);
    EXPECT_EQ(text("Canvas/HUD/Timer"), "---") << "no clock before play";
    EXPECT_EQ(object("Canvas/HUD/TimerBar").localScale().x, 0.5f) << "the scene's scale stands before play";
    gm().StartGame();
    // Frames of 0.25 s: the controller (first in the scene) counts before the HUD checks.
    struct Check {
        // Counted from StartGame, not from the row before. Rows must stay in ascending order,
        // since the loop runs the difference between neighbours and a negative count would run no
        // frames.
        int frame;
        const char* seconds;
        // Whether the sound manager's timer source is playing: still silent with 2.75 s left, on
        // from 2.5 s.
        bool warning;
    } checks[] = {
        {160, "20", false},  // 40 of 60 s
        {229, "3", false},   // 2.75 left
        {230, "2", true},    // 2.5 left: halves go to the even second
        {234, "2", true},    // 1.5
        {237, "1", true},    // 0.75
        {238, "0", true},    // 0.5: the HUD shows 0 from 59.5 s on
        {242, "0", true},    // -0.5 at exactly 60.5 s: play goes on
    };
    int done = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // The first row runs 160 frames, the second 229 - 160 = 69, the third a single one.
        frames(c.frame - done);
        done = c.frame;
        // Exact equality holds because 0.25 and its multiples have exact float values, so the sum
        // gathers no rounding error.
        EXPECT_EQ(gm().time, 0.25f * c.frame);
        EXPECT_EQ(text("Canvas/HUD/Timer"), c.seconds);
        EXPECT_EQ(sound().timerSource()->isPlaying(), c.warning);
        EXPECT_EQ(gm().State, State::Playing);
    }
    // The clock is half a second past the limit here, where an unclamped share would be -0.5 / 60,
    // about -0.008. The bar has to stop at zero instead.
    EXPECT_NEAR(object("Canvas/HUD/TimerBar").localScale().x, 0.0f, 1e-6);
    frames(1);  // 60.75 s
    EXPECT_EQ(gm().State, State::GameOver);
    EXPECT_FALSE(gm().isPlaying);
    EXPECT_TRUE(on("Canvas/OutOfTimePanel"));
    EXPECT_FALSE(on("Canvas/HUD"));
    EXPECT_EQ(voicesOf(*engine_, "gameover"), 1);
    frames(1);
    EXPECT_FALSE(sound().timerSource()->isPlaying()) << "the warning stops with the clock";
    const float stopped = gm().time;
    frames(4);
    EXPECT_EQ(gm().time, stopped);
}

// The bar's x scale is the share of time left, rounded to whole output pixels of the fill.
// Comparisons with the exact share therefore allow half a pixel, written as 0.5 / pixels.
TEST_F(Controller, TimeBarShowsTheShareOfTimeLeft) {
    startPlay();
    const auto& fill = script<engine::Image>("Canvas/HUD/TimerBar/Fill");
    // One step per output pixel of the fill's full width.
    const float pixels = std::round(fill.gameObject().size().x * engine_->renderer().viewport().canvasScale());
    // With a fill of almost no width the half-pixel tolerance would be so large that the checks
    // below could hardly fail.
    ASSERT_GT(pixels, 10.0f);
    frames(160);
    const float third = object("Canvas/HUD/TimerBar").localScale().x;
    EXPECT_NEAR(third, 1.0f / 3.0f, 0.5f / pixels);
    // Scale times width must be a whole number: on a fill 300 pixels wide, a third is exactly 100.
    EXPECT_EQ(std::fmod(third * pixels, 1.0f), 0.0f) << "moves a whole pixel at a time, not a fraction a frame";
    frames(1);
    EXPECT_NEAR(object("Canvas/HUD/TimerBar").localScale().x, third - 0.25f / 60, 0.5f / pixels);
    EXPECT_EQ(object("Canvas/HUD/TimerBar").localScale().y, 1.0f) << "other scales kept";
    // 40.25 s have passed, so 19.75 s are left and round up to 20. That is still about 33 % of the
    // limit, above the first colour change.
    EXPECT_EQ(text("Canvas/HUD/Timer"), "20");
    EXPECT_EQ(fill.color, engine::Color::hex(0x4CD964)) << "the scene's colour while time is plentiful";
    frames(9);  // 42.25 s: under 30 % left
    EXPECT_EQ(fill.color, engine::Color::hex(0xFFB020));
    frames(48);  // 54.25 s: under 10 %
    EXPECT_EQ(fill.color, engine::Color::hex(0xFF4D4D));
}

TEST_F(Controller, PauseTwiceResumesWithTheClockStoppedInBetween) {
    startPlay();
    auto* log = engine::GameObject::create("Log")->addComponent<EventLog>();
    // A second start gathers the listeners again, now with the log among them. It also broadcasts
    // IPlay once more, which is why the events are cleared next.
    gm().StartGame();  // collect the log as well
    log->events.clear();
    frames(4);
    ASSERT_EQ(gm().time, 1.0f);
    menu().Pause();
    EXPECT_EQ(gm().State, State::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_TRUE(on("Canvas/PausePanel"));
    // The engine is still stepped by 0.25 s a frame, but with a time scale of 0 these 3 s add
    // nothing to the level's clock.
    frames(12);
    EXPECT_EQ(gm().time, 1.0f);
    // The same call toggles: made while paused, it resumes.
    menu().Pause();
    EXPECT_EQ(gm().State, State::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_FALSE(on("Canvas/PausePanel"));
    EXPECT_TRUE(gm().isPlaying);
    // The screens resume inside the pause broadcast; a listener after them still hears the pause.
    EXPECT_EQ(log->events, (std::vector<std::string>{"IPause", "IUnPause", "IPause"}));
    frames(1);
    EXPECT_EQ(gm().time, 1.25f);
}

// With a swap left, the player gets a panel offering it and play goes on. With none left the level
// is lost, which puts the saved level back to 1 and the running score to 0.
TEST_F(Controller, CantLinkWithAndWithoutSwaps) {
    struct Case {
        int swaps;
        bool cantLinkPanel, outOfSwapPanel, hud, playing;
        State state;
        int reach;
    } cases[] = {
        {2, true, false, true, true, State::Playing, 2},
        {1, true, false, true, true, State::Playing, 2},
        {0, false, true, false, false, State::GameOver, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("swaps " + std::to_string(c.swaps));
        freshEngine();
        // The preference store belongs to the fixture and outlives freshEngine, so the record is
        // wiped and written anew for each case. This has to come before startPlay, whose first
        // frame reads it.
        engine::Prefs::deleteAll();
        engine::Prefs::setInt("EasyReach", 2);
        engine::Prefs::setInt("EasyCurrentScore", 30);
        startPlay();
        // Set after play has started, so that the case's count replaces whatever the start left
        // there.
        gm().SwapLeft = c.swaps;
        gm().CantLink();
        EXPECT_EQ(on("Canvas/CantLinkPanel"), c.cantLinkPanel);
        if (c.cantLinkPanel) {
            EXPECT_EQ(text("Canvas/CantLinkPanel/Swaps"), std::to_string(c.swaps));
        }
        EXPECT_EQ(on("Canvas/OutOfSwapPanel"), c.outOfSwapPanel);
        EXPECT_EQ(on("Canvas/HUD"), c.hud);
        EXPECT_EQ(gm().isPlaying, c.playing);
        EXPECT_EQ(gm().State, c.state);
        EXPECT_EQ(prefInt("EasyReach"), c.reach);
        EXPECT_EQ(prefInt("EasyCurrentScore"), c.reach == 1 ? 0 : 30);
        EXPECT_EQ(voicesOf(*engine_, "gameover"), c.swaps == 0 ? 1 : 0);
    }
}

// The wrong link is reported straight to the controller, with no tiles touched; the mode alone
// decides whether it ends the level.
TEST_F(Controller, WrongLinkEndsOnlyANoMistakeLevel) {
    struct Case {
        PairoGame::GameMode mode;
        bool panel;
    } cases[] = {
        {PairoGame::GameMode::NoMistake, true},
        {PairoGame::GameMode::Explosion, false},
        {PairoGame::GameMode::ClassicEasy, false},
        {PairoGame::GameMode::TimeChallenge, false},
    };
    for (const Case& c : cases) {
        // Using the enum value as an index relies on the modes being numbered from zero in the
        // order of their names.
        SCOPED_TRACE(engine::EnumNames<PairoGame::GameMode>::get()[static_cast<size_t>(c.mode)]);
        freshEngine();
        startPlay(c.mode);
        ASSERT_EQ(HandleGameplay::Instance->Mode, c.mode);
        gm().WrongLink();
        EXPECT_EQ(on("Canvas/OutOfSwapPanel"), c.panel);
        // The panel ends the level as a lost one: the clock stops behind it.
        EXPECT_EQ(gm().State, c.panel ? State::GameOver : State::Playing);
        EXPECT_EQ(gm().isPlaying, !c.panel);
        EXPECT_EQ(on("Canvas/HUD"), !c.panel);
        EXPECT_EQ(voicesOf(*engine_, "gameover"), c.panel ? 1 : 0);
        frames(4);
        // Four frames make 1 s if play went on. The lost level stays at 0 because it ended before
        // its first counted frame.
        EXPECT_EQ(gm().time, c.panel ? 0.0f : 1.0f);
        gm().WrongLink();
        // -999 is prefInt's default, meaning the key was never written. The key starts with the
        // mode's name, so the loss saved by the first case does not show in the later ones, though
        // the preferences are not cleared between them.
        EXPECT_EQ(prefInt(gm().GameMode + "LevelsLost"), c.panel ? 1 : -999) << "counted once";
    }
}

// A win changes the state but leaves isPlaying true and the HUD on, unlike the lost levels above.
// In this scene levels 1 and 2 open the success panel and level 3 opens the win panel in its
// place.
TEST_F(Controller, SuccessAnnouncesTheWinAndKeepsTheClockFlag) {
    struct Case {
        int reach;
        bool success, win;
    } cases[] = {{1, true, false}, {2, true, false}, {3, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.reach));
        freshEngine();
        engine::Prefs::setInt("EasyReach", c.reach);
        startPlay();
        gm().Success();
        EXPECT_EQ(gm().State, State::GameSuccess);
        EXPECT_TRUE(gm().isPlaying);
        EXPECT_EQ(on("Canvas/SuccessPanel"), c.success);
        EXPECT_EQ(on("Canvas/WinPanel"), c.win);
        EXPECT_TRUE(on("Canvas/HUD"));
        EXPECT_EQ(voicesOf(*engine_, "winning"), 1);
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.15f);
    }
}

TEST_F(Controller, FloatingTextAddsTheComboScoreAndShowsIt) {
    struct Case {
        int combo;
        const char* text;  // "" : none given
        // Five points times one more than the combo: combo 0 gives 5, combo 3 gives 5 * 4 = 20. A
        // given text replaces the shown number but not the points.
        int added;
        const char* shown;
    } cases[] = {
        {0, "", 5, "+5"},
        {3, "", 20, "+20"},
        {1, "Bonus", 10, "Bonus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        freshEngine();
        startPlay();
        // A score other than zero tells adding apart from overwriting: 7 becomes 12, 27 and 17.
        gm().Score = 7;
        gm().Combo = c.combo;
        const engine::Color yellow{1, 235 / 255.0f, 4 / 255.0f, 1};
        gm().ShowFloatingText(c.text, {120, -40}, yellow);
        EXPECT_EQ(gm().Score, 7 + c.added);
        auto texts = engine::findBelow<FloatingText>(object("Canvas/HUD"));
        ASSERT_EQ(texts.size(), 1u);
        engine::GameObject& copy = texts[0]->gameObject();
        EXPECT_EQ(copy.parent(), &object("Canvas/HUD"));
        EXPECT_EQ(copy.worldPosition(), (engine::Vec3{120, -40, 0}));
        const engine::Text& label = *texts[0]->floatingText;
        EXPECT_EQ(label.text, c.shown);
        EXPECT_EQ(label.color, yellow);
    }
}

// The best score is brought up to date by the frame, not by the change of Score, hence a frame
// before each check. It only rises: 40 leaves the saved 50 alone, 65 and 80 replace it.
TEST_F(Controller, BestScoreFollowsTheScoreInEveryState) {
    engine::Prefs::setInt("EasyHighScore", 50);
    loadPlay();
    gm().Score = 40;
    frames(1);
    EXPECT_EQ(gm().BestScore, 50);
    gm().Score = 65;
    frames(1);
    EXPECT_EQ(gm().BestScore, 65) << "in Menu";
    gm().OutOfTime();
    gm().Score = 80;
    frames(1);
    EXPECT_EQ(gm().BestScore, 80) << "in GameOver";
}

// The time scale is global, so a controller leaving during a pause would otherwise leave whatever
// comes next frozen. Disabling and destroying are checked separately.
TEST_F(Controller, TimeScaleIsBackToOneWhenTheControllerGoes) {
    loadPlay();
    engine::Time::setTimeScale(0);
    gm().setEnabled(false);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Enabled again so that the destruction below starts from a live controller, with the scale
    // set back to 0 to show that it is restored a second time.
    gm().setEnabled(true);
    engine::Time::setTimeScale(0);
    engine::GameObject::destroy(&gm().gameObject());
    frames(1);
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// A controller alone in a scene: every report still does its own part and says what is missing.
TEST_F(Controller, MissingScreensSoundAndBoardAreLoggedNotFatal) {
    engine::GameObject::create("GameManager")->addComponent<GameManager>();
    frames(1);
    // There is no board to supply a mode, so the name is set by hand; it becomes the prefix of the
    // SoloReach key read below.
    gm().GameMode = "Solo";
    gm().WrongLink();
    EXPECT_TRUE(engine::Log::contains("no board in the scene"));
    gm().CantLink();
    EXPECT_EQ(gm().State, State::GameOver);
    EXPECT_EQ(prefInt("SoloReach"), 1);
    gm().OutOfTime();
    gm().Success();
    gm().Combo = 2;
    gm().ShowFloatingText("", {0, 0}, engine::Color::white());
    // Combo 2 gives 5 * 3 = 15, added to a score of 0.
    EXPECT_EQ(gm().Score, 15) << "the points count without a HUD to show them";
    EXPECT_TRUE(engine::Log::contains("no MenuManager in the scene"));
    EXPECT_TRUE(engine::Log::contains("no GUI_UI in the scene"));
    int missingSound = 0;
    // Adds 1 for each log line whose whole text matches. Several of the calls above want a sound,
    // yet the total must be 1.
    for (const auto& line : engine::Log::lines()) missingSound += line.text == "No SoundManager found";
    EXPECT_EQ(missingSound, 1) << "said once, not per effect";
}

}  // namespace
}  // namespace gametest
