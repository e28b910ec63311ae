/*
 * Renders a set of emoji on a worker thread and holds the results until they are taken. The worker
 * fills result_ without a lock, so the owner must read it through take(), which joins the worker
 * first. The destructor uses the same path to close a font nobody took.
 */
#include "engine/backend/sdl/emoji_preload.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "engine/backend/sdl/run_parallel.h"
#include "engine/core/engine_thread.h"

namespace engine {
namespace {
constexpr size_t emojiThreads = 4;
}  // namespace

EmojiPreload::EmojiPreload(std::function<std::vector<std::vector<uint32_t>>()> findEmoji) {
    // Without SDL_ttf no worker starts, and take() returns an empty result with fontTried false.
    if (!libs_.textReady()) return;
    worker_ = std::thread([this, find = std::move(findEmoji)] {
        const KeepOffEngine worker;  // reads files only
        std::set<std::vector<uint32_t>> wanted;
        // The set drops repeats, so each sequence is rendered once.
        for (std::vector<uint32_t>& codepoints : find()) wanted.insert(std::move(codepoints));
        if (wanted.empty()) return;
        result_.fontTried = true;
        result_.font = openEmojiFont(result_.problems);
        if (!result_.font) return;
        // A few threads share the font: they take turns in SDL_ttf (ttfMutex) and crop and bleed the
        // glyphs side by side.
        std::vector<Emoji> made;
        for (const std::vector<uint32_t>& codepoints : wanted) made.push_back({codepoints, {}});
        // One char per emoji, not vector<bool>, whose packed bits would make threads write to the
        // same byte.
        std::vector<char> rendered(made.size(), 0);
        const size_t threads = std::min(made.size(), emojiThreads);
        std::vector<std::function<void()>> pieces;
        for (size_t k = 0; k < threads; ++k)
            pieces.push_back([&, k] {
                // Strides share out the work without a queue: with 10 emoji and 4 threads, the
                // first takes 0, 4 and 8.
                for (size_t i = k; i < made.size(); i += threads)
                    rendered[i] = renderEmoji(result_.font, made[i].codepoints, made[i].image).empty();
            });
        runInParallel(pieces);
        for (size_t i = 0; i < made.size(); ++i)
            if (rendered[i]) result_.emoji.push_back(std::move(made[i]));
    });
}

EmojiPreload::~EmojiPreload() {
    Result left = take();
    const std::lock_guard ttf(ttfMutex());
    if (left.font) TTF_CloseFont(left.font);
}

EmojiPreload::Result EmojiPreload::take() {
    if (worker_.joinable()) worker_.join();
    return std::exchange(result_, Result{});
}

}  // namespace engine
