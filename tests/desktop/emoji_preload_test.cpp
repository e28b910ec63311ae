// The start scene's emoji rendered ahead on a worker: which emoji a scene file names, and a window that
// took them over draws exactly what a window without them draws, missing emoji still reported by the
// renderer as they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/start_emoji.h"
#include "dummy_window.h"
#include "engine/backend/sdl/bitmap_raster.h"
#include "engine/backend/sdl/emoji_preload.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/asset_codecs.h"

namespace engine {
namespace {

using Codepoints = std::vector<std::vector<uint32_t>>;

TEST(EmojiPreloadTest, FindsTheEmojiOfAScene) {
    const struct {
        const char* json;
        Codepoints want;
    } cases[] = {
        {R"({"objects": [{"components": [{"picture": {"emoji": "1F34E"}}]}]})", {{0x1F34E}}},
        {R"([{"emoji": "1F3F3-FE0F-200D-1F308", "name": "flag"}, {"tiles": [{"emoji": "1F436 1F3FD"}]}])",
         {{0x1F436, 0x1F3FD}, {0x1F3F3, 0xFE0F, 0x200D, 0x1F308}}},
        {R"({"picture": {"emoji": "zz"}, "other": {"emoji": 5}, "shape": {"shape": "circle"}})", {}},
        {R"("just text")", {}},
        {R"({"a": {"emoji": "1F34E"}, "b": {"emoji": "1F4)", {{0x1F34E}}},  // cut short: what came before
    };
    for (const auto& c : cases) {
        std::istringstream text(c.json);
        Codepoints got = emojiInJson(text);
        std::sort(got.begin(), got.end());
        Codepoints want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.json;
    }
    EXPECT_TRUE(pairo::startSceneEmoji("/nonexistent", "").empty());
    EXPECT_TRUE(pairo::startSceneEmoji(PAIRO_TEST_FIXTURES, "../escape").empty());
}

// One frame of emoji tiles on a window of the dummy video driver, opened with or without a preload.
FrameImage drawTiles(bool preload, const std::vector<Picture>& tiles) {
    std::optional<std::string> oldDriver;
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver = old;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::function<Codepoints()> find;
    if (preload)
        // More than the preload has threads, so some render one after another; the last is in no font.
        find = [] { return Codepoints{{0x1F34E}, {0x1F431}, {0x1F680}, {0x1F33B}, {0x1F41D}, {0x2B50}, {0x10FFFD}}; };
    FrameImage shot;
    {
        auto window = SdlWindow::open("preload test", 720, 120, find);
        if (window) {
            Renderer& r = window->renderer();
            r.beginFrame(Color::black());
            for (size_t i = 0; i < tiles.size(); ++i)
                r.drawPicture(tiles[i], {{50.0f + 100 * i, 60}, {80, 80}, 0, Color::white()});
            r.endFrame();
            shot = r.readFrame();
        }
    }
    if (oldDriver) setenv("SDL_VIDEODRIVER", oldDriver->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    return shot;
}

TEST(EmojiPreloadTest, AWindowWithPreloadedEmojiDrawsWhatOneWithoutDraws) {
    const std::vector<Picture> tiles = {Picture::emoji({0x1F34E}), Picture::emoji({0x1F431}), Picture::emoji({0x1F680}),
                                        Picture::emoji({0x1F33B}), Picture::emoji({0x1F41D}), Picture::emoji({0x2B50}),
                                        Picture::emoji({0x10FFFD}, "missing")};
    Log::setEcho(false);
    Log::clear();
    const FrameImage plain = drawTiles(false, tiles);
    const bool plainReported = Log::contains("'missing' is not in the emoji font");
    Log::clear();
    const FrameImage preloaded = drawTiles(true, tiles);
    const bool preloadedReported = Log::contains("'missing' is not in the emoji font");
    Log::setEcho(true);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(preloaded.width, plain.width);
    EXPECT_TRUE(preloaded.rgba == plain.rgba) << "the preloaded emoji look different";
    EXPECT_EQ(preloadedReported, plainReported) << "a missing emoji is reported as without a preload";
    // Something was drawn: the apple's red.
    const Color apple = plain.at(50, 60);
    EXPECT_GT(apple.r, apple.b + 0.2f);
}

// SDL_ttf is called under its one lock alone: while another thread holds it, neither the emoji preload
// nor a frame's text preparation gets anything done; once it is let go, both finish.
TEST(EmojiPreloadTest, SdlTtfIsCalledUnderItsOneLockAlone) {
    using namespace std::chrono_literals;
    std::promise<void> lockTaken;
    std::shared_future<void> taken = lockTaken.get_future().share();
    EmojiPreload preload([taken] {
        taken.wait();  // the worker goes on once the test holds the lock
        return Codepoints{{0x1F34E}, {0x1F431}, {0x1F680}};
    });
    std::unique_lock held(ttfMutex());
    lockTaken.set_value();
    auto result = std::async(std::launch::async, [&] { return preload.take(); });
    EXPECT_EQ(result.wait_for(300ms), std::future_status::timeout) << "the preload called SDL_ttf without the lock";
    held.unlock();
    EmojiPreload::Result made = result.get();
    EXPECT_EQ(made.emoji.size(), 3u);
    if (made.font) {
        const std::lock_guard ttf(ttfMutex());
        TTF_CloseFont(made.font);
    }

    DummyWindow window(320, 180);
    ASSERT_TRUE(window.opened());
    Renderer& r = window.window().renderer();
    std::promise<void> holding;
    std::thread holder([&] {
        const std::lock_guard ttf(ttfMutex());
        holding.set_value();
        std::this_thread::sleep_for(300ms);
    });
    holding.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    r.beginFrame(Color::black());
    for (const char* text : {"one", "two", "three", "four"})
        r.drawText(text, {{160, 90}, {300, 40}, 24, FontFace::Regular, TextAlign::Center, Color::white(), 0});
    r.endFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms) << "the frame's texts were made without the lock";
    holder.join();
}

}  // namespace
}  // namespace engine
