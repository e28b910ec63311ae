// The auxiliary scene scripts: first-run counter, upgrades, level counter, countdowns,
// trigger endings and the frame-time display.
#include <string>

#include "../progress/journey_fixture.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/physics/trigger_world.h"
#include "engine/ui/text.h"
#include "scene_scripts/fps_display.h"
#include "scene_scripts/game_end.h"
#include "scene_scripts/records.h"
#include "scene_scripts/status.h"
#include "scene_scripts/timers.h"

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using engine::Text;

namespace {

using AuxScripts = JourneyFixture;

// No frame runs between adding the component and the check, so the script has to write "PlayTime"
// as it is added. The second object then finds 7 and must leave it alone, which shows that only an
// absent counter gets the value 1.
TEST_F(AuxScripts, StatisticGivesThePlayCounterItsFirstValueOnly) {
    make("First")->addComponent<Statistic>();
    EXPECT_EQ(Prefs::getInt("PlayTime", -1), 1);
    Prefs::setInt("PlayTime", 7);
    make("Again")->addComponent<Statistic>();
    EXPECT_EQ(Prefs::getInt("PlayTime", -1), 7);
}

TEST_F(AuxScripts, UpgradesCostTenThousandAndAddTen) {
    // The rows sit on both sides of the price: 9999 buys nothing, 10000 leaves exactly 0, and
    // 25000 leaves 15000 because one call makes one purchase even when the money would cover two.
    const struct {
        int money;  // -1: absent
        int expectMoney, expectValue;
    } cases[] = {{9999, 9999, 100}, {10000, 0, 110}, {25000, 15000, 110}, {-1, 0, 100}};
    for (bool health : {true, false}) {
        for (const auto& c : cases) {
            // Clearing the store keeps one row's money and raised stat out of the next, so each
            // row starts from stats that read as 100 by default.
            Prefs::deleteAll();
            if (c.money >= 0) Prefs::setInt("MONEY", c.money);
            auto* status = make("Status")->addComponent<StatusControl>();
            frames(1);
            if (health) status->HPUP();
            else status->PowerUP();
            EXPECT_EQ(Prefs::getInt("MONEY", 0), c.expectMoney) << c.money;
            EXPECT_EQ(Prefs::getInt(health ? "PlayerHP" : "PlayerPower", 100), c.expectValue) << c.money;
            EXPECT_EQ(Prefs::getInt(health ? "PlayerPower" : "PlayerHP", 100), 100) << "the other stat stays";
        }
    }
}

TEST_F(AuxScripts, StatusAndMoneyDisplaysShowTheStore) {
    Prefs::setInt("MONEY", 2500);
    Prefs::setInt("PlayerHP", 120);
    GameObject* o = make("Status");
    auto* health = o->addComponent<Text>();
    auto* money = make("Money")->addComponent<Text>();
    auto* status = o->addComponent<StatusControl>();
    status->Health = health;
    auto* update = make("MoneyUpdate")->addComponent<MoneyUpdate>();
    update->Money = money;
    frames(1);
    EXPECT_EQ(health->text, "120");
    EXPECT_EQ(money->text, "2500");
    // "PlayerPower" was never stored, so this is the value used for an absent key.
    EXPECT_EQ(status->pw, 100);
}

TEST_F(AuxScripts, TolevelselectRaisesTheCounterToFourAndOpensBuildIndexOne) {
    const struct {
        int stored;  // -1: absent
        // An absent counter counts as 0 and becomes 1. At 4 the raise stops, and a stored 9 is
        // kept, not pulled down to 4.
        int expect;
    } cases[] = {{-1, 1}, {0, 1}, {2, 3}, {4, 4}, {9, 9}};
    for (const auto& c : cases) {
        // The previous row ended in "SelectLevel"; without going back to "Start" the scene check
        // below would pass even if the call opened nothing.
        ASSERT_TRUE(engine_->scenes().loadNow("Start"));
        Prefs::deleteAll();
        if (c.stored >= 0) Prefs::setInt("LEVEL", c.stored);
        auto* win = make("Win")->addComponent<WinControl>();
        win->Tolevelselect();
        // The counter is checked before any frame has run, so it must be written within the call
        // itself; the scene is checked only after a frame.
        EXPECT_EQ(win->levelx, c.expect);
        EXPECT_EQ(Prefs::getInt("LEVEL", -1), c.expect) << c.stored;
        frames(1);
        EXPECT_EQ(scene(), "SelectLevel");
    }
}

TEST_F(AuxScripts, FinishLevelNotesItsBuildIndex) {
    ASSERT_TRUE(engine_->scenes().loadNow("LV1"));
    auto* finish = make("Finish")->addComponent<FinishLevel>();
    frames(1);
    EXPECT_EQ(finish->levelIndex, 4);
}

TEST_F(AuxScripts, CountdownsActOnceTheirTimeIsBelowZero) {
    GameObject* shown = make("Shown");
    shown->setActive(false);
    auto* buttonTimer = make("ButtonTimer")->addComponent<ButtonTimer>();
    buttonTimer->gameObjects = shown;
    auto* mission = make("Mission")->addComponent<Text>();
    auto* textTimer = make("TextTimer")->addComponent<TextTimer>();
    textTimer->Missiontext = mission;
    // The times are points on one running clock, not waits added together. Each pair brackets a
    // deadline: 1.9 and 2.1 for the button, 2.1 and 3.1 for the text.
    runUntil(1.9);
    EXPECT_FALSE(shown->activeSelf());
    runUntil(2.1);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_TRUE(mission->enabled());
    runUntil(3.1);
    EXPECT_FALSE(mission->enabled());
    EXPECT_LT(textTimer->timeLeft, 0);
    runUntil(3.5);
    // A countdown of about 3 s stands near -0.5 at 3.5 s, so -0.4 leaves room for a few frames of
    // error.
    EXPECT_LT(textTimer->timeLeft, -0.4f) << "not latched: it keeps counting";
}

TEST_F(AuxScripts, GameOverTimerEndsTheSceneAfterFiveSeconds) {
    GameObject* timer = make("Timer");
    timer->addComponent<GameOverTimer>();
    timer->addComponent<GameEnd>();
    // A Ref can be tested after its object is destroyed, which a raw pointer would not allow.
    engine::Ref<GameObject> other = make("Other");
    runUntil(4.9);
    EXPECT_EQ(scene(), "Start");
    runUntil(5.2);
    EXPECT_EQ(scene(), "GameOver");
    EXPECT_FALSE(other) << "every active object went with the scene";
}

TEST_F(AuxScripts, WinTimerEndsTheSceneTowardsWinAndAMissingGameEndIsLoggedOnce) {
    make("Lonely")->addComponent<WinTimer>()->timeLeft = 0.1f;
    // Ten frames of 1/30 s are about 0.33 s, well past the 0.1 s countdown, so a message repeated
    // on each later frame would show up in the count.
    frames(10);
    EXPECT_EQ(scene(), "Start");
    int lines = 0;
    for (const auto& l : Log::take()) lines += l.text.find("has no GameEnd") != std::string::npos;
    EXPECT_EQ(lines, 1);
    GameObject* timer = make("Timer");
    timer->addComponent<WinTimer>();
    timer->addComponent<GameEnd>();
    // This timer was added about 0.33 s into the run, and the extra 0.4 makes up for that late
    // start.
    runUntil(3.5 + 0.4);
    EXPECT_EQ(scene(), "Win");
}

// A trigger volume with the script, and an entering box with a tag.
struct Contact {
    GameObject* trigger;
    GameObject* visitor;
};
// The visitor starts 50 units away so that a test can add its script, run a frame with the boxes
// apart, and then move the visitor to the origin as a real entry.
Contact contact(const std::string& tag) {
    GameObject* trigger = GameObject::create("Trigger");
    auto* box = trigger->addComponent<engine::TriggerBox>();
    box->isTrigger = true;
    GameObject* visitor = GameObject::create("Visitor");
    visitor->setTag(tag);
    visitor->setLocalPosition({50, 0, 0});
    visitor->addComponent<engine::TriggerBox>();
    return {trigger, visitor};
}

TEST_F(AuxScripts, CollideShowsTheTryAgainPanelOnlyForDeadZones) {
    for (const char* tag : {"Untagged", "Player", "DeadZone"}) {
        // Reloading removes the previous tag's trigger and panel, and clearing the log keeps its
        // lines from answering for this tag.
        ASSERT_TRUE(engine_->scenes().loadNow("Start"));
        Log::clear();
        Contact c = contact(tag);
        GameObject* panel = make("Panel");
        panel->setActive(false);
        auto* title = make("Title")->addComponent<Text>();
        auto* collide = c.trigger->addComponent<Collide>();
        collide->GameoverPanel = panel;
        collide->gameover = title;
        frames(1);
        c.visitor->setLocalPosition({0, 0, 0});
        frames(1);
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        const bool dead = std::string(tag) == "DeadZone";
        EXPECT_EQ(panel->activeSelf(), dead) << tag;
        EXPECT_EQ(title->text, dead ? "Try Again" : "") << tag;
        EXPECT_EQ(Log::contains("Chetroi"), dead) << tag;
    }
}

TEST_F(AuxScripts, DoorWinEndsTheSceneOnlyForThePlayer) {
    // "DeadZone" is the tag that sets off Collide, so this half also shows that the door does not
    // react to it.
    Contact stranger = contact("DeadZone");
    stranger.trigger->addComponent<DoorWin>();
    frames(1);
    stranger.visitor->setLocalPosition({0, 0, 0});
    // The same four frames are enough for the scene change in the player's half, so still being in
    // "Start" here means that no change was requested.
    frames(4);
    EXPECT_EQ(scene(), "Start");
    Contact player = contact("Player");
    player.trigger->addComponent<DoorWin>();
    frames(1);
    player.visitor->setLocalPosition({0, 0, 0});
    frames(4);
    EXPECT_EQ(scene(), "Win");
}

TEST_F(AuxScripts, FPSDisplayShowsTheSmoothedFrameTimeAndF3TogglesIt) {
    // The shown flag is static and outlives the scene, so it is set here for a known start and
    // reset at the end for later tests.
    FPSDisplay::setShown(false);
    GameObject* o = make("FPS");
    auto* label = o->addComponent<Text>();
    auto* fps = o->addComponent<FPSDisplay>();
    // The displayed time is smoothed, so it needs many frames to settle on the 1/30 s step, which
    // reads as 33.3 ms and 30 fps.
    frames(200);
    engine_->draw();
    EXPECT_NEAR(fps->deltaTime, 1.0 / 30, 1e-4);
    EXPECT_EQ(label->text, "33.3 ms (30 fps)");
    // The label is still hidden here, yet its text was already checked: the text is kept up to
    // date whether or not it is shown.
    EXPECT_FALSE(label->enabled());
    const int f3 = engine::keyId("F3");
    engine_->input().inject({engine::PlatformEvent::Kind::KeyDown, {}, 0, f3});
    frames(1);
    // The release gets its own frame, so the checks below also prove that letting go of the key
    // does not toggle the display back.
    engine_->input().inject({engine::PlatformEvent::Kind::KeyUp, {}, 0, f3});
    frames(1);
    EXPECT_TRUE(label->enabled());
    EXPECT_TRUE(FPSDisplay::shown()) << "the choice holds for the next scene";
    FPSDisplay::setShown(false);
}

}  // namespace
