// The desktop window on SDL's dummy video driver (no display needed): a frame is drawn again when the
// window changes size or is exposed, nothing is drawn while the window is hidden, and frames drawn over a
// kept backdrop, or drawn again only where they changed, look exactly like frames drawn in full.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/log.h"
#include "dummy_window.h"

namespace engine {
namespace {

class DummyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        dummy_ = std::make_unique<DummyWindow>(320, 180);
        ASSERT_TRUE(dummy_->opened()) << "the dummy video driver is missing";
        window_ = &dummy_->window();
        sdl_ = dummy_->sdl();
    }
    void TearDown() override {
        dummy_.reset();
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

    std::unique_ptr<DummyWindow> dummy_;
    SdlWindow* window_ = nullptr;
    SDL_Window* sdl_ = nullptr;
    const Picture square_ = Picture::shape(ShapeKind::Rect);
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

// Frames drawn whole, as on a window whose back buffer keeps no picture.
TEST_F(DummyWindowTest, FramesOverTheBackdropMatchFramesDrawnInFull) {
    pump();
    auto& window = dynamic_cast<SdlRenderer&>(window_->renderer());
    window.setPartialPresent(false);
    // The backdrop is drawn into a texture, where SDL stretches the vignette: so it does everywhere here.
    window.setStretchBlend(false);
    // What the frame must look like: the same draws on a renderer that keeps no backdrop.
    auto expectDrawnInFull = [&](const Scene& scene, const char* when) {
        auto reference = makeSoftwareRenderer(window.outputSize());
        dynamic_cast<SdlRenderer&>(*reference).setStretchBlend(false);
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

// A small game screen: a backdrop, tiles with labels, a veil over them large enough to be drawn in pieces, a HUD with a timer bar and a clock, a turning tile,
// a link line, a score and a long bar kept as its edges, each of which a frame may change. They overlap, so the part drawn again cuts
// through scaled, turned, filled and line draws. Tiles may also go from the middle of the order, jump
// elsewhere, or be drawn later than the panel over them (the same draw in another place in the order).
struct Board {
    Color backdrop = Color::hex(0x0E3B43);
    Color panel = Color::hex(0x16505A, 0.3f);
    float fill = 0.2f, clock = 0.1f, turn = 0, pulse = 1;
    std::vector<Color> tiles = std::vector<Color>(18, Color::hex(0xF4E9D8));
    std::vector<float> nudge = std::vector<float>(18, 0);
    bool link = false;
    Vec2 linkEnd{200, 120};
    int score = 0;
    std::vector<bool> gone = std::vector<bool>(18, false), raised = std::vector<bool>(18, false);
    std::vector<Vec2> jump = std::vector<Vec2>(18, Vec2{0, 0});
    float barEnd = 250;  // the long bar's right end; it starts off the window's left

    void tile(Renderer& r, int i) const {
        const Vec2 c = Vec2{40.5f + (i % 6) * 47.3f + nudge[i], 70.25f + (i / 6) * 36.5f} + jump[i];
        const float grow = i == 7 ? pulse : 1;
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.2f), {c, Vec2{40, 32} * grow, 0, tiles[i]});
        r.drawText(std::to_string(i), TextDraw{c, {40, 32}, 14, FontFace::Bold, TextAlign::Center, Color::hex(0x203040)});
    }

    void draw(Renderer& r) const {
        const Vec2 size = r.outputSize();
        r.beginFrame(Color::black());
        r.drawPicture(Picture::shape(ShapeKind::Rect), {{size.x / 2, size.y / 2}, size, 0, backdrop});
        r.drawPicture(Picture::shape(ShapeKind::Ring, 0, 0.35f, 0.6f), {{size.x / 2, size.y / 2}, size * 1.25f, 0, Color::hex(0x000000, 0.38f)});
        for (int i = 0; i < 18; ++i)
            if (!gone[i] && !raised[i]) tile(r, i);
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.5f), {{(barEnd - 300) / 2, 126}, {barEnd + 300, 7}, 0, Color::hex(0x7CE07A, 0.9f)});
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.08f), {{160, 100}, {300, 236}, 0, panel});
        for (int i = 0; i < 18; ++i)
            if (!gone[i] && raised[i]) tile(r, i);
        r.drawGradientRect({size.x / 2, 17}, {size.x, 28}, Color::hex(0x203040), Color::hex(0x304860));
        r.drawGradientRect({size.x / 2, 88}, {size.x * 0.6f, 14}, Color::hex(0xFFFFFF, 0.25f), Color::hex(0xFFFFFF, 0));
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.5f), {{150, 14}, {171.3f, 9.6f}, 0, Color::hex(0x000000, 0.5f)});
        PictureDraw bar{{150, 14}, {171.3f, 9.6f}, 0, Color::hex(0x7CE07A)};
        bar.fill = FillMethod::Horizontal;
        bar.fillAmount = fill;
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.5f), bar);
        PictureDraw dial{{111, 92}, {60, 60}, 0, Color::hex(0xFFC83D)};
        dial.fill = FillMethod::Radial360;
        dial.fillAmount = clock;
        r.drawPicture(Picture::shape(ShapeKind::Circle), dial);
        r.drawPicture(Picture::shape(ShapeKind::RoundRect, 0.2f), {{64, 160}, {30, 24}, turn, Color::hex(0xE07A7A)});
        if (link) r.drawPolyline({{40.5f, 70.25f}, {40.5f, 50}, linkEnd}, 4, Color::hex(0xFF5FA2));
        r.drawText("Score " + std::to_string(score), TextDraw{{60, 165}, {110, 20}, 15.5f, FontFace::Regular, TextAlign::Left});
        r.endFrame();
    }
};

TEST_F(DummyWindowTest, FramesDrawnAgainOnlyWhereTheyChangedMatchFramesDrawnInFull) {
    pump();
    auto& window = dynamic_cast<SdlRenderer&>(window_->renderer());
    // A few runs of changes (the later seeds once caught a turned tile cut by the clip).
    for (const unsigned seed : {20261224u, 2u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Board board;
        board.draw(window);
        ASSERT_FALSE(window.readOutput().empty()) << "the dummy window draws in software and keeps its surface";
        const long long whole = 320 * 180;
        int partial = 0, presented = 0;
        for (int frame = 0; frame < 400; ++frame) {
            std::string change;
            for (int n = 1 + pick(3); n > 0; --n) {
                switch (pick(15)) {
                    case 0: board.fill = std::min(1.0f, board.fill + 1.0f / 171); change += " fill"; break;
                    case 1: board.clock = std::fmod(board.clock + 0.013f, 1.0f); change += " clock"; break;
                    case 2: board.turn += 7.5f; change += " turn"; break;
                    case 3: board.pulse = 1 + 0.08f * static_cast<float>(pick(5)); change += " pulse"; break;
                    case 4: board.tiles[pick(18)].a = static_cast<float>(pick(3)) / 2; change += " fade"; break;
                    case 5: board.nudge[pick(18)] += 0.37f; change += " nudge"; break;
                    case 6: board.link = !board.link; change += " link"; break;
                    case 7: board.linkEnd = {static_cast<float>(60 + pick(240)), static_cast<float>(60 + pick(110))}; change += " link end"; break;
                    case 8: board.score += 10 * (1 + pick(9)); change += " score"; break;
                    case 9: board.tiles[pick(18)] = Color::hex(0xFFD8A0); change += " recolour"; break;
                    case 11: {
                        const int t = pick(18);
                        board.gone[t] = !board.gone[t];
                        change += " tile " + std::to_string(t) + (board.gone[t] ? " gone" : " back");
                        break;
                    }
                    case 12: {
                        const int t = pick(18);
                        board.raised[t] = !board.raised[t];
                        // Raised, it may change as well: then it is no longer the draw it was, nor where it was.
                        if (pick(2) == 0) board.nudge[t] += 1.5f;
                        change += " tile " + std::to_string(t) + (board.raised[t] ? " over the panel" : " under it");
                        break;
                    }
                    case 13: board.jump[pick(18)] = {static_cast<float>(pick(80) - 40), static_cast<float>(pick(60) - 30)}; change += " jump"; break;
                    case 14: board.barEnd += pick(3) == 0 ? 9.5f : -static_cast<float>(1 + pick(4)) * 0.8f; change += " bar"; break;
                    case 10:
                        if (pick(2) == 0) {
                            board.panel = Color::hex(0x16505A + 0x000101 * static_cast<unsigned>(pick(9)), 0.3f);
                            change += " panel";
                        } else if (pick(4) == 0) {
                            board.backdrop = Color::hex(0x0E3B43 + 0x010101 * static_cast<unsigned>(pick(20)));
                            change += " backdrop";
                        }
                        break;
                }
            }
            board.draw(window);
            if (!window.stats().presented) continue;
            ++presented;
            if (window.lastRedrawArea() < whole) ++partial;
            EXPECT_EQ(window.backdropDraws(), 0u) << "a window that keeps its picture needs no backdrop";
            const std::string diff = firstDifference(window.readOutput(), window.readFrame());
            ASSERT_EQ(diff, "") << "frame " << frame << " after" << change << ", redrawn " << window.lastRedrawArea() << " px";
        }
        EXPECT_GT(presented, 300);
        EXPECT_GT(partial, presented / 3) << "small changes are drawn again alone";
    }
}

// Picture files: a PNG is drawn; one whose header claims more than the pixel limit is refused, naming the
// file, before it is decoded (the bytes past the header are the small PNG's, so decoding would fail in
// some other way); a FIFO in a picture's place is refused at once, not waited on.
TEST_F(DummyWindowTest, PictureFilesAreCheckedBeforeTheyAreOpenedOrDecoded) {
    namespace fs = std::filesystem;
    std::string pattern = testing::TempDir() + "pairo-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(red, nullptr);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(red, (dir / "small.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(red);
    std::string png;
    {
        std::ifstream in(dir / "small.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(png.size(), 24u);
    // The small PNG with another size in its header, the header's CRC made good, so only the size is wrong.
    auto withSize = [&](const char* name, uint32_t w, uint32_t h) {
        std::string bytes = png;
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
        };
        put(16, w);
        put(20, h);
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 12; i < 29; ++i) {  // "IHDR" and its 13 bytes
            crc ^= static_cast<unsigned char>(bytes[i]);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        put(29, ~crc);
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    withSize("huge.png", 16384, 16384);
    withSize("wide.png", maxPictureSide + 1, 2);
    std::ofstream(dir / "text.png") << "not a picture at all";
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    // A load that waits on the FIFO is let go after a while, so the case fails rather than hangs.
    std::atomic<bool> done{false};
    std::thread release([&] {
        for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        const int writer = ::open((dir / "fifo.png").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    });
    struct Case {
        const char* file;
        const char* error;  // part of the log line; nullptr: drawn
    };
    const Case cases[] = {
        {"small.png", nullptr},
        {"huge.png", "16384x16384 pixels, more than the 4096 a side"},
        {"wide.png", "4097x2 pixels"},
        {"text.png", "not a PNG file"},
        {"fifo.png", "not a regular file"},
    };
    Renderer& r = window_->renderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        Log::clear();
        const auto start = std::chrono::steady_clock::now();
        r.beginFrame(Color::black());
        const Vec2 size = r.outputSize();
        r.drawPicture(Picture::file(path, "p"), {{size.x / 2, size.y / 2}, {40, 40}, 0, Color::white()});
        r.endFrame();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        std::string errorLine;
        for (const auto& line : Log::lines())
            if (line.level == LogLevel::Error && errorLine.empty()) errorLine = line.text;
        if (!c.error) {
            EXPECT_EQ(errorLine, "");
            EXPECT_GT(r.readFrame().at(static_cast<int>(size.x / 2), static_cast<int>(size.y / 2)).r, 0.9f);
        } else {
            EXPECT_NE(errorLine.find(c.error), std::string::npos) << errorLine;
            EXPECT_NE(errorLine.find(path), std::string::npos) << "the line names the file: " << errorLine;
        }
    }
    done = true;
    release.join();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The hint that keeps a software window's pixels off OpenGL suits X11 alone; on Wayland (or any other
// driver) SDL then has no window surface and no window opens.
TEST(SoftwareFramebuffer, TheHintIsForX11Alone) {
    EXPECT_TRUE(plainFramebufferSuits("x11"));
    for (const char* other : {"wayland", "KMSDRM", "dummy", "offscreen", "emscripten", "windows", ""})
        EXPECT_FALSE(plainFramebufferSuits(other)) << other;
    EXPECT_FALSE(plainFramebufferSuits(nullptr));
    // A software window on another driver leaves the hint alone.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* oldRender = std::getenv("SDL_RENDER_DRIVER");
    const std::string keep = oldRender ? oldRender : "";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    {
        DummyWindow window(160, 90);
        ASSERT_TRUE(window.opened());
        EXPECT_EQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr) << SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (oldRender) setenv("SDL_RENDER_DRIVER", keep.c_str(), 1);
    else unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
}  // namespace engine
