// The level-scene controller, the progress writer and the scene loaders against a small build list:
// what they store, which scene they open and when, and how their labels move.
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "progress/data.h"
#include "progress/game_control.h"
#include "progress/level_selection_logic.h"
#include "progress/scene_loaders.h"
#include "journey_fixture.h"

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using engine::Text;

namespace {

// Stands in for the advert object: GameControl holds it as a plain GameObject, and reflect() gives
// the method the name it can be called by. The counter shows how often that happened.
class FakeAds : public engine::Component {
public:
    int shown = 0;
    void ShowAds() { ++shown; }
    template <class B> static void reflect(B& b) { b.operation("ShowAds", &FakeAds::ShowAds); }
};

using JourneyScripts = JourneyFixture;

TEST_F(JourneyScripts, SaveDataKeepsTheBestStarsAndAlwaysRewritesTheFinishedFlag) {
    const struct {
        // Stars only go up: a stored 3 stays 3 when 2 is saved, and a stored 2 becomes 3. With
        // nothing stored the saved count is taken.
        int stored;  // -1: none
        bool finished;
        int saved;
        int expectStars;
    } cases[] = {{-1, true, 2, 2}, {3, true, 2, 3}, {2, true, 3, 3}, {3, false, 3, 3}, {1, true, 1, 1}};
    for (const auto& c : cases) {
        Prefs::deleteAll();
        // The flag starts as the opposite of what is saved, so the check fails if SaveData leaves
        // it alone.
        Prefs::setInt("isFinished7", c.finished ? 0 : 1);
        if (c.stored >= 0) Prefs::setInt("startsCount7", c.stored);
        Data::SaveData(7, c.finished, c.saved);
        EXPECT_EQ(Prefs::getInt("isFinished7", -1), c.finished ? 1 : 0) << c.stored << " " << c.saved;
        EXPECT_EQ(Prefs::getInt("startsCount7", -1), c.expectStars) << c.stored << " " << c.saved;
    }
}

TEST_F(JourneyScripts, GameControlWinsOncePerVisit) {
    engine::Registry::add<FakeAds>("FakeAds");
    // The room number makes the keys: LV0 is at index 3, so index 4 is level 1 and the win goes to
    // isFinished1 and startsCount1.
    ASSERT_TRUE(engine_->scenes().loadNow("LV1"));  // build index 4: level 1
    Prefs::setInt("PlayTime", 5);
    GameObject* victory = make("Victory");
    GameObject* win = make("Win");
    victory->setActive(false);
    win->setActive(false);
    GameObject* ads = make("Ads");
    auto* fake = ads->addComponent<FakeAds>();
    GameObject* label = make("Kill");
    auto* killText = label->addComponent<Text>();
    GameObject* room = make("Room");
    auto* control = room->addComponent<GameControl>();
    control->GameVictory = victory;
    control->Win = win;
    control->admobs = ads;
    control->Killtext = killText;
    control->kill = 2;

    frames(2);
    EXPECT_EQ(Prefs::getInt("KillLeft", -1), 2);
    EXPECT_EQ(killText->text, "2");
    EXPECT_FALSE(control->won());
    // The control put its kill count into KillLeft and reads it back from the store, so writing 0
    // there is what clears the room.
    Prefs::setInt("KillLeft", 0);
    // Sixty frames are two seconds at 1/30 s each; a win handled anew in each frame would push
    // PlayTime far past 6.
    frames(60);
    EXPECT_TRUE(control->won());
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_TRUE(win->activeSelf());
    EXPECT_EQ(killText->text, "0");
    EXPECT_EQ(Prefs::getInt("PlayTime"), 6) << "one play counted, not one per frame";
    EXPECT_EQ(fake->shown, 1);
    EXPECT_EQ(Prefs::getInt("isFinished1"), 1);
    EXPECT_EQ(Prefs::getInt("startsCount1"), 3);
    EXPECT_EQ(control->playtime, 6);
}

TEST_F(JourneyScripts, GameControlWithoutItsObjectsStillRecordsTheWin) {
    ASSERT_TRUE(engine_->scenes().loadNow("LV1"));
    auto* control = make("Room")->addComponent<GameControl>();
    control->kill = 0;  // a room with nothing to clear is won at once
    frames(3);
    EXPECT_TRUE(control->won());
    EXPECT_TRUE(Log::contains("GameControl: GameVictory is not set"));
    EXPECT_EQ(Prefs::getInt("PlayTime"), 2) << "missing counter reads as 1, then grows";
    EXPECT_EQ(Prefs::getInt("startsCount1"), 3);
}

TEST_F(JourneyScripts, BrokenRoomSceneIsRefusedAndTheOldSceneStays) {
    EXPECT_FALSE(engine_->scenes().loadNow("Broken"));
    EXPECT_EQ(scene(), "Start");
    EXPECT_TRUE(Log::contains("NoSuchPanel"));
}

TEST(PingPong, FollowsTheRunningTime) {
    const struct {
        // The value runs up and down with a period of 2: 3.75 is 1.75 into its cycle, so it has
        // come back to 2 - 1.75 = 0.25.
        float t, alpha;
    } cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.25f, 0.25f}, {3.75f, 0.25f}};
    for (const auto& c : cases) EXPECT_NEAR(pingPong01(c.t), c.alpha, 1e-5) << c.t;
}

template <class L>
L* makeLoader(GameObject*& object, Text*& label) {
    // The loader gets its label before the first frame runs. Object and label belong to the scene
    // they are made in, so tests that let a new scene open check only the scene's name after it.
    object = GameObject::create("Loader");
    label = object->addComponent<Text>();
    label->text = "Tap";
    auto* loader = object->addComponent<L>();
    loader->loadingText = label;
    return loader;
}

TEST_F(JourneyScripts, LabelLoadersOpenTheirSceneThreeSecondsAfterTheyStart) {
    const struct {
        const char* loader;
        int level;  // -1: "LEVEL" absent
        // A missing LEVEL reads as 0. For LEVEL 0 LoadScene opens LV0, while LoadMenu opens LV1.
        const char* expect;
    } cases[] = {{"LoadScene", -1, "LV0"}, {"LoadScene", 1, "LV1"}, {"LoadMenu", 0, "LV1"}, {"LoadMenu", -1, "LV1"}};
    for (const auto& c : cases) {
        // The engine's clock must start from zero again, or the times given to runUntil would
        // already have passed in the second case.
        TearDown();  // a fresh engine and store per case
        SetUp();
        if (c.level >= 0) Prefs::setInt("LEVEL", c.level);
        GameObject* object = nullptr;
        Text* label = nullptr;
        PulsingLoader* loader = std::string(c.loader) == "LoadScene"
                                    ? static_cast<PulsingLoader*>(makeLoader<LoadScene>(object, label))
                                    : static_cast<PulsingLoader*>(makeLoader<LoadMenu>(object, label));
        frames(1);
        EXPECT_TRUE(loader->loadScene);
        EXPECT_EQ(label->text, "Loading...");
        EXPECT_EQ(loader->levelx, c.level < 0 ? 0 : c.level);
        // The two times lie either side of three seconds, with room for the frames the start and
        // the load take.
        runUntil(2.9);
        EXPECT_EQ(scene(), "Start") << c.loader;
        runUntil(3.3);
        EXPECT_EQ(scene(), c.expect) << c.loader << " LEVEL " << c.level;
    }
}

TEST_F(JourneyScripts, LoaderPulseFollowsTheRunningTime) {
    GameObject* object = nullptr;
    Text* label = nullptr;
    makeLoader<LoadScene>(object, label);
    const struct {
        double t;
        float alpha;
    } cases[] = {{0.5, 0.5f}, {1.0, 1.0f}, {1.5, 0.5f}, {2.0, 0.0f}};
    for (const auto& c : cases) {
        runUntil(c.t);
        EXPECT_NEAR(label->color.a, c.alpha, 0.02f) << c.t;
    }
}

TEST_F(JourneyScripts, SceneLoaderWaitsForAPressAndStartsOnce) {
    Prefs::setInt("LEVEL", 1);
    GameObject* object = nullptr;
    Text* label = nullptr;
    auto* loader = makeLoader<SceneLoader>(object, label);
    // Four seconds is longer than the loaders' wait, so time alone is shown to start nothing.
    runUntil(4);
    EXPECT_FALSE(loader->loadScene);
    EXPECT_EQ(label->text, "Tap");
    EXPECT_EQ(label->color.a, 1.0f) << "no pulse before the press";
    EXPECT_EQ(scene(), "Start");
    auto press = [&] {
        // Press and release go into separate frames so that the input sees the pointer go down and
        // come up.
        engine_->input().inject({engine::PlatformEvent::Kind::PointerDown, {10, 10}, 0, 0});
        frames(1);
        engine_->input().inject({engine::PlatformEvent::Kind::PointerUp, {10, 10}, 0, 0});
        frames(1);
    };
    press();
    EXPECT_TRUE(loader->loadScene);
    EXPECT_EQ(label->text, "Loading...");
    press();
    EXPECT_EQ(engine_->tasks().count(), 1u) << "a second press starts no second task";
    // The wait runs from the first press, just after 4 s, so the scene opens a little after 7 s.
    runUntil(4 + 3.3);
    EXPECT_EQ(scene(), "LV1");
}

TEST_F(JourneyScripts, LoadingTextWaitsForTheMapToOpenALevel) {
    auto* map = make("Map")->addComponent<LevelSelectionLogic>();
    GameObject* object = make("Loader");
    auto* label = object->addComponent<Text>();
    label->text = "";
    auto* loader = object->addComponent<LoadingText>();
    loader->Level = map;
    loader->loadingText = label;
    runUntil(4);
    EXPECT_FALSE(loader->loadScene);
    EXPECT_EQ(label->text, "");
    map->text = true;
    frames(1);
    EXPECT_TRUE(loader->loadScene);
    EXPECT_EQ(label->text, "Loading...");
    runUntil(9);
    EXPECT_EQ(scene(), "Start") << "the map's own load opens the level; this loader opens nothing";
}

TEST_F(JourneyScripts, UnknownLevelSceneIsReportedAndTheLabelKeepsPulsing) {
    Prefs::setInt("LEVEL", 9);
    GameObject* object = nullptr;
    Text* label = nullptr;
    makeLoader<LoadScene>(object, label);
    runUntil(3.5);
    EXPECT_EQ(scene(), "Start");
    EXPECT_TRUE(Log::contains("Scene 'LV9' couldn't be loaded"));
    EXPECT_EQ(engine_->tasks().count(), 0u) << "the load task ended";
    runUntil(4.5);
    // The failed load ends only the task, not the pulse: at about 4.5 s the value is about 0.5.
    EXPECT_NEAR(label->color.a, pingPong01(engine::Time::time()), 1e-4);
}

TEST_F(JourneyScripts, LoadingDotsGrowEveryQuarterSecond) {
    GameObject* object = make("Dots");
    auto* label = object->addComponent<Text>();
    object->addComponent<Loading>()->text = label;
    frames(1);
    const struct {
        // The text changes each 0.25 s and repeats each second; samples lie 0.1 s past a change.
        // Steps of 1/200 s make eight waits at most 0.04 s late in all. At 1/30 s a wait would
        // take 8 frames, about 0.267 s, and eight of them 2.13 s, past the sample at 2.1.
        double t;
        const char* text;
    } cases[] = {{0.1, "LOADING"}, {0.35, "LOADING."}, {0.6, "LOADING.."}, {0.85, "LOADING..."}, {1.1, "LOADING"},
                 {1.35, "LOADING."}, {2.1, "LOADING"}};
    // Fine steps: a wait ends on the first frame past it, so coarse frames would stretch the cycle.
    for (const auto& c : cases) {
        while (engine::Time::state().scaledTime < c.t) engine_->step(1.0 / 200);
        EXPECT_EQ(label->text, c.text) << c.t;
    }
}

TEST_F(JourneyScripts, ButtonLoadersOpenBuildIndicesThreeAndZeroAndLoadLevelOpensTheMap) {
    auto* buttons = make("Buttons")->addComponent<LoadNewScene>();
    buttons->UpgradeRoom();
    frames(1);
    EXPECT_EQ(scene(), "LV0");
    // Opening LV0 took the first Buttons object away with its scene, so the old pointer is no
    // longer good and a new object is made. In the build list index 3 is LV0 and index 0 is Start.
    buttons = make("Buttons")->addComponent<LoadNewScene>();
    buttons->Tolevelselect();
    frames(1);
    EXPECT_EQ(scene(), "Start");
    make("Opener")->addComponent<LoadLevel>();
    // LoadLevel needs no call: it opens the map by itself once frames run.
    frames(4);
    EXPECT_EQ(scene(), "SelectLevel");
}

}  // namespace
