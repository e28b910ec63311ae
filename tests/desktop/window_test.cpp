// The desktop window on SDL's dummy video driver (no display needed): a frame is drawn again when the
// window changes size or is exposed, nothing is drawn while the window is hidden, and frames drawn over a
// kept backdrop look exactly like frames drawn in full.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class DummyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Log::setEcho(false);
        window_ = SdlWindow::open("window test", 320, 180);
        ASSERT_NE(window_, nullptr) << "the dummy video driver is missing";
        // The window type keeps its SDL window to itself; it is the only one this process has open.
        for (Uint32 id = 1; id < 1000 && !sdl_; ++id) sdl_ = SDL_GetWindowFromID(id);
        ASSERT_NE(sdl_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
        Log::setEcho(true);
    }

    // One frame with a square of the given colour in the middle; whether it was drawn and presented.
    bool frame(Color colour) {
        Renderer& r = window_->renderer();
        r.beginFrame(Color::black());
        const Vec2 size = r.outputSize();
        r.drawPicture(square_, {{size.x / 2, size.y / 2}, {40, 40}, 0, colour});
        r.endFrame();
        return r.stats().presented;
    }
    void pump() { window_->pollEvents(); }

    std::unique_ptr<SdlWindow> window_;
    SDL_Window* sdl_ = nullptr;
    const Picture square_ = Picture::shape(ShapeKind::Rect);
    std::optional<std::string> oldDriver_;
};

TEST_F(DummyWindowTest, ANewWindowSizeIsDrawnInTheNextFrame) {
    pump();
    EXPECT_TRUE(frame(Color::white()));
    EXPECT_FALSE(frame(Color::white()));
    SDL_SetWindowSize(sdl_, 400, 300);
    pump();
    EXPECT_EQ(window_->renderer().outputSize(), Vec2(400, 300));
    EXPECT_TRUE(frame(Color::white())) << "same draws, new size";
    const FrameImage shot = window_->renderer().readFrame();
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 300);
    EXPECT_GT(shot.at(200, 150).r, 0.9f);
    EXPECT_LT(shot.at(10, 10).r, 0.1f);
}

TEST_F(DummyWindowTest, HiddenWindowDrawsNothingAndIsDrawnWhenShownAgain) {
    pump();
    EXPECT_TRUE(frame(Color::white()));
    SDL_HideWindow(sdl_);
    pump();
    EXPECT_FALSE(frame(Color::white()));
    EXPECT_FALSE(frame(Color::hex(0xFF0000))) << "a change while hidden is not drawn";
    SDL_ShowWindow(sdl_);
    pump();
    EXPECT_TRUE(frame(Color::hex(0xFF0000))) << "the first frame after showing is drawn even though it is unchanged";
    EXPECT_FALSE(frame(Color::hex(0xFF0000)));
    const FrameImage shot = window_->renderer().readFrame();
    EXPECT_GT(shot.at(160, 90).r, 0.9f);
    EXPECT_LT(shot.at(160, 90).g, 0.1f);
}

TEST_F(DummyWindowTest, ExposedWindowIsDrawnAgain) {
    pump();
    EXPECT_TRUE(frame(Color::white()));
    EXPECT_FALSE(frame(Color::white()));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(sdl_);
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    pump();
    EXPECT_TRUE(frame(Color::white())) << "what the system lost is drawn again";
    EXPECT_FALSE(frame(Color::white()));
}

// A background worth keeping (an opaque screen and a soft vignette), a square that moves over it and a
// label on top.
struct Scene {
    Color vignette = Color::hex(0x00000060);
    float squareX = 100;
    void draw(Renderer& r) const {
        const Vec2 size = r.outputSize();
        r.beginFrame(Color::black());
        r.drawPicture(Picture::shape(ShapeKind::Rect), {{size.x / 2, size.y / 2}, size, 0, Color::hex(0x0E3B43)});
        r.drawPicture(Picture::shape(ShapeKind::Ring, 0, 0.35f, 0.6f), {{size.x / 2, size.y / 2}, size * 1.25f, 0, vignette});
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.2f), {{squareX, 90}, {40, 40}, 15, Color::hex(0xFFC83D)});
        r.drawText("Pairo", TextDraw{{size.x / 2, 30}, {200, 40}, 28});
        r.endFrame();
    }
};

TEST_F(DummyWindowTest, FramesOverTheBackdropMatchFramesDrawnInFull) {
    pump();
    auto& window = dynamic_cast<SdlRenderer&>(window_->renderer());
    // What the frame must look like: the same draws on a renderer that keeps no backdrop.
    auto expectDrawnInFull = [&](const Scene& scene, const char* when) {
        auto reference = makeSoftwareRenderer(window.outputSize());
        scene.draw(*reference);
        const FrameImage want = reference->readFrame(), got = window.readFrame();
        ASSERT_EQ(got.width, want.width) << when;
        ASSERT_EQ(got.height, want.height) << when;
        EXPECT_TRUE(got.rgba == want.rgba) << when;
    };
    Scene scene;
    scene.draw(window);
    EXPECT_EQ(window.backdropDraws(), 0u) << "the first frame has no earlier one to share with";
    for (int step = 1; step <= 3; ++step) {
        scene.squareX += 7.5f;
        scene.draw(window);
        EXPECT_TRUE(window.stats().presented);
        EXPECT_EQ(window.backdropDraws(), 2u) << "the screen and vignette come from the backdrop";
        expectDrawnInFull(scene, "square moved");
    }

    // A change inside the backdrop shows in the very next frame.
    scene.vignette = Color::hex(0x40000080);
    scene.draw(window);
    EXPECT_TRUE(window.stats().presented);
    EXPECT_EQ(window.backdropDraws(), 0u) << "only the opaque screen is shared, not worth a backdrop";
    expectDrawnInFull(scene, "vignette recoloured");
    scene.squareX -= 20;
    scene.draw(window);
    EXPECT_EQ(window.backdropDraws(), 2u) << "the new vignette is kept";
    expectDrawnInFull(scene, "square moved over the new vignette");

    // A new size, and render targets that lost their pixels, are drawn again from scratch.
    SDL_SetWindowSize(sdl_, 400, 240);
    pump();
    scene.draw(window);
    EXPECT_EQ(window.backdropDraws(), 0u);
    expectDrawnInFull(scene, "resized");
    scene.squareX += 5;
    scene.draw(window);
    EXPECT_EQ(window.backdropDraws(), 2u);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    pump();
    scene.draw(window);
    EXPECT_TRUE(window.stats().presented) << "the same frame again, but its pixels were lost";
    EXPECT_EQ(window.backdropDraws(), 0u) << "the lost backdrop is not used";
    expectDrawnInFull(scene, "targets reset");
    scene.squareX += 5;
    scene.draw(window);
    EXPECT_EQ(window.backdropDraws(), 2u) << "drawn afresh into the backdrop";
    expectDrawnInFull(scene, "square moved after the reset");
}

}  // namespace
}  // namespace engine
