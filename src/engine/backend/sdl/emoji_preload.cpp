#include "engine/backend/sdl/emoji_preload.h"

#include <set>
#include <utility>

namespace engine {

EmojiPreload::EmojiPreload(std::function<std::vector<std::vector<uint32_t>>()> findEmoji) {
    if (!libs_.textReady()) return;
    worker_ = std::thread([this, find = std::move(findEmoji)] {
        std::set<std::vector<uint32_t>> wanted;
        for (std::vector<uint32_t>& codepoints : find()) wanted.insert(std::move(codepoints));
        if (wanted.empty()) return;
        result_.fontTried = true;
        result_.font = openEmojiFont(result_.problems);
        if (!result_.font) return;
        for (const std::vector<uint32_t>& codepoints : wanted) {
            Emoji e{codepoints, {}};
            if (renderEmoji(result_.font, codepoints, e.image).empty()) result_.emoji.push_back(std::move(e));
        }
    });
}

EmojiPreload::~EmojiPreload() {
    Result left = take();
    if (left.font) TTF_CloseFont(left.font);
}

EmojiPreload::Result EmojiPreload::take() {
    if (worker_.joinable()) worker_.join();
    return std::exchange(result_, Result{});
}

}  // namespace engine
