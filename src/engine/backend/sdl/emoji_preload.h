// The start scene's emoji rendered while the window and its renderer open, so the first frame does not wait
// for them (each takes a millisecond or two from the emoji font): a worker opens the font and renders on
// a few threads, which take turns in SDL_ttf (ttfMutex) and crop the glyphs side by side. The renderer
// takes the results over before it first touches the emoji font (SdlRenderer::adopt).
#pragma once
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/backend/sdl/bitmap_raster.h"
#include "engine/backend/sdl/sdl_renderer.h"

namespace engine {

class EmojiPreload {
public:
    // The worker first calls findEmoji (which reads the scene; it must not touch SDL_ttf), then renders.
    explicit EmojiPreload(std::function<std::vector<std::vector<uint32_t>>()> findEmoji);
    ~EmojiPreload();
    EmojiPreload(const EmojiPreload&) = delete;
    EmojiPreload& operator=(const EmojiPreload&) = delete;

    struct Emoji {
        std::vector<uint32_t> codepoints;
        BitmapImage image;
    };
    struct Result {
        bool fontTried = false;
        TTF_Font* font = nullptr;  // the caller's once taken
        std::vector<Emoji> emoji;  // the ones that rendered; the others are left to the renderer and its messages
        std::vector<std::string> problems;  // of opening the font, to log
    };
    // Waits for the worker and hands over what it made; empty the second time.
    Result take();

private:
    SdlMediaLibs libs_;  // SDL_ttf started on this thread, before the worker uses it
    Result result_;
    std::thread worker_;
};

}  // namespace engine
