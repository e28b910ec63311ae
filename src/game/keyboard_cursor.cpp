#include "game/keyboard_cursor.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/game_manager.h"

namespace {

bool enterPressed() { return engine::Input::keyPressed("Return") || engine::Input::keyPressed("KP_Enter"); }

bool live(const PairoItem* item) { return item && !item->isRemoving() && item->gameObject().activeInHierarchy(); }

std::vector<PairoItem*> liveTiles() {
    std::vector<PairoItem*> out;
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return out;
    for (const auto& ref : board->pairoItems)
        if (PairoItem* item = ref.get(); live(item)) out.push_back(item);
    return out;
}

engine::Vec2 at(const PairoItem* item) {
    const engine::Vec3 p = item->gameObject().worldPosition();
    return {p.x, p.y};
}

bool playing() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->State == GameManager::GameState::Playing && engine::Time::timeScale() != 0;
}

}  // namespace

PairoItem* KeyboardCursor::tile() const {
    PairoItem* item = tile_.get();
    return playing() && live(item) ? item : nullptr;
}

void KeyboardCursor::press(const engine::Ref<engine::Button>& button, const char* name) {
    if (engine::Button* b = button.get()) b->click();
    else engine::Log::error(std::string("KeyboardCursor: ") + name + " is not set in the scene");
}

void KeyboardCursor::update() {
    const GameManager* gm = GameManager::Instance.get();
    const bool pauseKey = engine::Input::keyPressed("P") || engine::Input::keyPressed("Escape");
    if (pauseKey && gm && (gm->State == GameManager::GameState::Playing || gm->State == GameManager::GameState::Pause))
        press(pauseButton, "pauseButton");
    else if (playing()) {
        if (engine::Input::keyPressed("H")) press(hintButton, "hintButton");
        if (engine::Input::keyPressed("S")) press(swapButton, "swapButton");
        if (!live(tile_.get())) move({0, 0});
        if (engine::Input::keyPressed("Left")) move({-1, 0});
        if (engine::Input::keyPressed("Right")) move({1, 0});
        if (engine::Input::keyPressed("Up")) move({0, 1});
        if (engine::Input::keyPressed("Down")) move({0, -1});
        // Enter that started the level (the start panel's default button) is not also a tap.
        const bool tap = engine::Input::keyPressed("Space") || (enterPressed() && wasPlaying_);
        if (tap && live(tile_.get())) {
            if (engine::Button* b = tile_->gameObject().getComponent<engine::Button>()) b->click();
        }
    }
    wasPlaying_ = playing();
    place();
}

// Direction {0,0}: the live tile nearest to where the cursor was (or the board's first one).
void KeyboardCursor::move(engine::Vec2 direction) {
    const std::vector<PairoItem*> tiles = liveTiles();
    if (tiles.empty()) {
        tile_ = {};
        return;
    }
    const PairoItem* current = tile_.get();
    const bool hadOne = current != nullptr;
    const engine::Vec2 from = hadOne ? at(current) : at(tiles.front());
    const PairoItem* probe = hadOne ? current : tiles.front();
    const float halfCell = 0.5f * probe->gameObject().size().y * probe->gameObject().worldScale().y;
    PairoItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (PairoItem* item : tiles) {
        if (item == current) continue;
        const engine::Vec2 d{at(item).x - from.x, at(item).y - from.y};
        float score;
        if (direction.x == 0 && direction.y == 0) {
            score = d.x * d.x + d.y * d.y;
        } else {
            const float along = d.x * direction.x + d.y * direction.y;
            if (along < 1) continue;
            // Only along the row or column: at the edge the cursor stays, as a player expects.
            const float across = std::fabs(d.x * direction.y - d.y * direction.x);
            if (across > halfCell) continue;
            score = along;
        }
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    if (best) tile_ = best;
    else if (direction.x == 0 && direction.y == 0) tile_ = hadOne && live(tile_.get()) ? tile_.get() : tiles.front();
}

void KeyboardCursor::place() {
    engine::Image* image = ring.get();
    if (!image) return;
    PairoItem* item = tile();
    image->setEnabled(item != nullptr);
    if (!item) return;
    engine::GameObject& o = image->gameObject();
    o.setWorldPosition(item->gameObject().worldPosition());
    const engine::Vec3 s = item->gameObject().worldScale();
    const engine::Vec2 size = item->gameObject().size();
    o.setSize({size.x * s.x + 22, size.y * s.y + 22});
}

void DefaultButton::update() {
    if (!enterPressed()) return;
    if (engine::Button* b = gameObject().getComponent<engine::Button>()) b->click();
}
