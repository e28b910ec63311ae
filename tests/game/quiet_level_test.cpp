// A level left alone on the real assets, drawn by the software renderer and stepped at 60 frames a
// second: no frame shows a change more than a frame before the time the game named after the frame
// before (Engine::quietFor), so the desktop loop, which sleeps until then, shows none late by more.
#include "live_driver.h"

#include <climits>
#include <string>

#include "app/ads_driver.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "game/gui_ui.h"

namespace {

class QuietLevel : public LiveDriverTest {
protected:
    void SetUp() override {
        pairo::installAdsDriver();
        LiveDriverTest::SetUp();
    }

    // Steps `frames` frames at 60 a second, failing any that shows a change more than a frame before the
    // time the game named after the frame before; stops early once `stopAfter` frames were presented.
    struct Count {
        int presented = 0, sleeping = 0;
        std::string awakeFor;
    };
    Count countPresents(int frames, int stopAfter = INT_MAX) {
        constexpr double frame = 1.0 / 60;
        double quietUntil = 0;
        Count count;
        for (int k = 0; k < frames && count.presented <= stopAfter; ++k) {
            engine_->step(frame);
            const double now = engine::Time::state().unscaledTime;
            if (engine_->renderer().stats().presented) {
                ++count.presented;
                EXPECT_GT(now, quietUntil - frame) << "frame " << k << " changed well before the game said it would";
            }
            const double quiet = engine_->quietFor(&count.awakeFor);
            if (quiet > 2 * frame) ++count.sleeping;
            quietUntil = now + quiet;
        }
        return count;
    }
};

TEST_F(QuietLevel, NoChangeShowsBeforeTheTimeTheGameNamed) {
    engine_->setRenderer(engine::makeSoftwareRenderer({640, 360}));
    ASSERT_TRUE(engine_->scenes().loadNow("play"));
    ok("frames 4");
    ok("ads press accept");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    const int frames = 20 * 60;
    const Count count = countPresents(frames);
    EXPECT_GT(count.presented, 20 * 5) << "the timer bar moves several times a second";
    EXPECT_GT(count.sleeping, frames / 2) << "most frames could have been slept through";
}

// A level left alone, once its show-up is over and its idle loops (a bomb's pulse) have come to rest,
// presents only the time bar's steps, on the frames where the seconds change: 1 / step frames a second,
// none shown before the time the game named. Time Challenge's clock runs out at 20 s, so its window ends
// before the last seconds' warning (every frame).
TEST_F(QuietLevel, ALevelLeftAloneShowsOnlyTheClocksSteps) {
    struct Case {
        const char* mode;
        double step;  // seconds per step of the bar
        int settle;   // seconds after Play before the count
        int seconds;  // the count's window
    };
    const Case cases[] = {
        {"ClassicEasy", 0.5, 1, 20},  // the desktop window's step
        {"ClassicEasy", 1.0, 1, 20},  // the page's
        {"Explosion", 1.0, 8, 20},    // bombs pulse for 6 s after the last input
        {"TimeChallenge", 1.0, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at a step of " + std::to_string(c.step) + " s");
        GUI_UI::setBarStep(c.step);
        struct Reset {
            ~Reset() { GUI_UI::setBarStep(0); }
        } reset;
        engine_->setRenderer(engine::makeSoftwareRenderer({640, 360}));
        ok(std::string("mode ") + c.mode);
        ASSERT_TRUE(engine_->scenes().loadNow("play"));
        ok("frames 4");
        if (run("ads press accept")["ok"] != true) engine::Log::take();  // asked on the first start only
        ok("frames 90");
        ok("click Canvas/StartPanel/Card/PlayButton");
        ok("run " + std::to_string(c.settle));
        const int most = static_cast<int>(c.seconds / c.step) + 2;
        const Count count = countPresents(c.seconds * 60, most);
        EXPECT_LE(count.presented, most) << "more than the clock's steps; awake for " << count.awakeFor;
        EXPECT_GE(count.presented, c.seconds / c.step - 2) << "the bar and the seconds still move";
        EXPECT_EQ(ok("state")["controller"]["State"], "Playing");
    }
}

// A bomb's badge pulses while the player is about, and after 6 s without input it rests where its loop
// starts (full size: no jump); a pointer moving over the board sets it going again.
TEST_F(QuietLevel, ABombsPulseRestsWhenLeftAloneAndWakesOnInput) {
    engine_->setRenderer(engine::makeSoftwareRenderer({640, 360}));
    ok("mode Explosion");
    ASSERT_TRUE(engine_->scenes().loadNow("play"));
    ok("frames 4");
    ok("ads press accept");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    engine::GameObject* badge = nullptr;
    for (int k = 0; k < 100 && !badge; ++k) {
        engine::GameObject* o =
            engine_->sceneRoot().find("Canvas/ArcadeExplosion/Level1/Tile " + std::to_string(k) + "/ExplosionObject");
        if (o && o->activeInHierarchy()) badge = o;
    }
    ASSERT_TRUE(badge) << "no bomb on Explosion's first board";
    auto scale = [&] { return badge->visual().scale.x; };
    ok("run 5");
    const float before = scale();
    ok("frames 3");
    EXPECT_NE(scale(), before) << "still pulsing 5 s after the last input";
    ok("run 2.5");  // past 6 s and the end of the loop under way
    const float rest = scale();
    EXPECT_NEAR(rest, 1.0f, 0.01f) << "rests at full size, where its loop starts";
    ok("run 2");
    EXPECT_EQ(scale(), rest) << "nothing moves while resting";
    engine_->input().inject({engine::PlatformEvent::Kind::PointerMove, {40, 40}, 0, 0});
    ok("frames 10");
    EXPECT_NE(scale(), rest) << "a pointer moving over the board sets it pulsing";
}

// Upright, a board wider than tall turns, and a tile set onto its glide's end reads back a float step off
// it through the turned parent: once a link's slide is over the level sleeps between the clock's steps
// all the same, rather than gliding for ever by a hair.
TEST_F(QuietLevel, ATurnedBoardsSlideComesToRest) {
    engine_->setRenderer(engine::makeSoftwareRenderer({390, 844}));
    ok("resize 390 844");
    ok("mode ClassicMedium");
    ok("prefs-set ClassicMediumReach int 5");  // 16x7, sliding sideways: turned upright
    ok("prefs-set ClassicMediumHINT int 9");
    ASSERT_TRUE(engine_->scenes().loadNow("play"));
    ok("frames 4");
    if (run("ads press accept")["ok"] != true) engine::Log::take();
    ok("frames 200");
    ok("click Canvas/StartPanel/Card/PlayButton");
    ok("frames 5");
    ok("click Canvas/HUD/HintButton");
    ok("frames 2");
    const pairo::Json s = ok("state");
    ASSERT_TRUE(s["board"]["hint1"].is_string()) << s["board"].dump();
    for (const char* hint : {"hint1", "hint2"})
        for (const pairo::Json& t : s["board"]["tiles"])
            if (t["name"] == s["board"][hint]) ok("tile " + std::to_string(t["index"].get<int>()));
    ok("run 4");  // the removal, the slide and the hint's pulse are over
    const Count count = countPresents(4 * 60);
    EXPECT_GT(count.sleeping, 4 * 60 / 2) << "awake for " << count.awakeFor;
}

}  // namespace
