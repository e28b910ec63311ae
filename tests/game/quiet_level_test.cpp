// A level left alone on the real assets, drawn by the software renderer and stepped at 60 frames a
// second: no frame shows a change more than a frame before the time the game named after the frame
// before (Engine::quietFor), so the desktop loop, which sleeps until then, shows none late by more.
#include "live_driver.h"

#include "app/ads_driver.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "game/gui_ui.h"

namespace {

class QuietLevel : public LiveDriverTest {
protected:
    void SetUp() override {
        pairo::installAdsDriver();
        LiveDriverTest::SetUp();
    }
};

TEST_F(QuietLevel, NoChangeShowsBeforeTheTimeTheGameNamed) {
    engine_->setRenderer(engine::makeSoftwareRenderer({640, 360}));
    ASSERT_TRUE(engine_->scenes().loadNow("play"));
    ok("frames 4");
    ok("ads press accept");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    constexpr double frame = 1.0 / 60;
    double quietUntil = 0;
    int presented = 0, sleeping = 0;
    const int frames = 20 * 60;
    for (int k = 0; k < frames; ++k) {
        engine_->step(frame);
        const double now = engine::Time::state().unscaledTime;
        if (engine_->renderer().stats().presented) {
            ++presented;
            EXPECT_GT(now, quietUntil - frame) << "frame " << k << " changed well before the game said it would";
        }
        std::string why;
        const double quiet = engine_->quietFor(&why);
        if (quiet > 2 * frame) ++sleeping;
        quietUntil = now + quiet;
    }
    EXPECT_GT(presented, 20 * 5) << "the timer bar moves several times a second";
    EXPECT_GT(sleeping, frames / 2) << "most frames could have been slept through";
}

// The page's time bar steps every half second of the clock, on the frames where the seconds change:
// two frames a second, none shown before the time the game named.
TEST_F(QuietLevel, ABarSteppedByTheClockShowsTwoFramesASecond) {
    GUI_UI::setBarStep(0.5);
    struct Reset {
        ~Reset() { GUI_UI::setBarStep(0); }
    } reset;
    engine_->setRenderer(engine::makeSoftwareRenderer({640, 360}));
    ASSERT_TRUE(engine_->scenes().loadNow("play"));
    ok("frames 4");
    ok("ads press accept");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    ok("frames 60");  // the tiles' show-up
    constexpr double frame = 1.0 / 60;
    double quietUntil = 0;
    int presented = 0;
    const int seconds = 20;
    for (int k = 0; k < seconds * 60; ++k) {
        engine_->step(frame);
        const double now = engine::Time::state().unscaledTime;
        if (engine_->renderer().stats().presented) {
            ++presented;
            EXPECT_GT(now, quietUntil - frame) << "frame " << k << " changed well before the game said it would";
        }
        quietUntil = now + engine_->quietFor();
    }
    EXPECT_LE(presented, seconds * 2 + 2) << "more than the half-second steps";
    EXPECT_GE(presented, seconds * 2 - 2) << "the bar and the seconds still move";
}

}  // namespace
