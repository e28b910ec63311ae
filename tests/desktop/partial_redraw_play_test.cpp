// A level played in a software window, frame by frame: every frame the window draws again only where it
// changed (the timer bar, the hint's pulse, a link and its burst, the panels) shows exactly what the same
// frame drawn in full shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ads_driver.h"
#include "app/borrowed_renderer.h"
#include "dummy_window.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "../game/live_driver.h"

namespace {

class PartialRedrawPlay : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        if (HasFatalFailure()) return;
        pairo::installAdsDriver();
        window_ = std::make_unique<engine::DummyWindow>(640, 360);
        ASSERT_TRUE(window_->opened()) << "the dummy video driver is missing";
        engine_->setRenderer(std::make_unique<pairo::BorrowedRenderer>(window_->window().renderer()));
    }
    void TearDown() override {
        LiveDriverTest::TearDown();
        window_.reset();
    }
    engine::SdlRenderer& screen() { return dynamic_cast<engine::SdlRenderer&>(window_->window().renderer()); }

    // Links the tile under the keyboard's ring with its neighbour, by keys (the staged layout pairs each
    // even tile with the one after it).
    void linkAtTheRing() {
        const std::string path = ok("state")["cursor"]["tile"];
        const int n = std::stoi(path.substr(path.rfind(' ') + 1));
        ok("key Space");
        ok(n % 2 == 0 ? "key Right" : "key Left");
        ok("key Space");
    }

    // Steps frame by frame, holding every presented frame to the same frame drawn in full.
    void play(int frames, const std::string& what) {
        const long long whole = 640 * 360;
        for (int i = 0; i < frames; ++i) {
            ok("frames 1");
            if (!screen().stats().presented) continue;
            ++presented_;
            if (screen().lastRedrawArea() < whole) ++partial_;
            const std::string diff = engine::firstDifference(screen().readOutput(), screen().readFrame());
            ASSERT_EQ(diff, "") << what << ", frame " << i << ", redrawn " << screen().lastRedrawArea() << " px";
        }
    }

    std::unique_ptr<engine::DummyWindow> window_;
    int presented_ = 0, partial_ = 0;
};

TEST_F(PartialRedrawPlay, EveryFrameOfALevelLooksAsIfDrawnInFull) {
    engine::Prefs::setString("services.consentStatus", "Obtained");
    ok("load Home");
    ASSERT_NO_FATAL_FAILURE(play(5, "home"));
    ok("key Return");
    ok("key Return");
    ASSERT_NO_FATAL_FAILURE(play(100, "the level's tiles fly in"));
    ASSERT_EQ(engine_->scenes().activeName(), "play");
    ok("key Return");
    ASSERT_EQ(ok("state")["controller"]["State"], "Playing");
    ok("layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11");
    ASSERT_NO_FATAL_FAILURE(play(30, "the timer runs"));
    ok("click Canvas/HUD/HintButton");
    ASSERT_NO_FATAL_FAILURE(play(60, "the hint pulses"));
    for (int link = 0; link < 3; ++link) {
        linkAtTheRing();
        ASSERT_NO_FATAL_FAILURE(play(25, "a pair linked"));
    }
    ok("key Escape");
    ASSERT_NO_FATAL_FAILURE(play(40, "the pause panel"));
    EXPECT_GT(presented_, 150);
    EXPECT_GT(partial_, presented_ / 2) << "most frames of play change a small part of the screen";
}

// A link changes the two tiles, the line between them, its sparks and the figures on the HUD: the tiles
// drawn between those in the frame's order stay as they were and are not drawn again, and a long thin
// bar under a square does not box it in.
TEST_F(PartialRedrawPlay, ALinkRedrawsLittleMoreThanWhatChanges) {
    engine::Prefs::setString("services.consentStatus", "Obtained");
    ok("load Home");
    ok("key Return");
    ok("key Return");
    ASSERT_NO_FATAL_FAILURE(play(100, "the level's tiles fly in"));
    ok("key Return");
    ok("layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11");
    ASSERT_NO_FATAL_FAILURE(play(10, "the timer runs"));
    long long redrawn = 0, changed = 0;
    engine::FrameImage before = screen().readOutput();
    for (int link = 0; link < 3; ++link) {
        linkAtTheRing();
        for (int i = 0; i < 25; ++i) {
            ok("frames 1");
            if (!screen().stats().presented) continue;
            const engine::FrameImage after = screen().readOutput();
            ASSERT_EQ(after.rgba.size(), before.rgba.size());
            for (size_t p = 0; p < after.rgba.size(); ++p) changed += after.rgba[p] != before.rgba[p];
            redrawn += screen().lastRedrawArea();
            before = after;
        }
    }
    ASSERT_GT(changed, 0) << "the links changed nothing on the screen";
    // The rest is the rectangles round what changes: round sparks, a fading line, antialiased edges, the
    // combo's ring counting down (drawn in triangles, damaged whole). The shrinking time bar draws again
    // only its end.
    EXPECT_LE(redrawn * 4, 9 * changed) << "redrawn " << redrawn << " px for " << changed << " px changed";
}

}  // namespace
