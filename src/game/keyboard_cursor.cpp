#include "game/keyboard_cursor.h"

#include <limits>
#include <string>
#include <vector>

#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/focus.h"
#include "engine/ui/spatial_nav.h"
#include "game/game_manager.h"
#include "game/menu_manager.h"

namespace {

// Ctrl (or the Mac's Command) held: Ctrl+Z is undo as everywhere else.
bool commandHeld() {
    for (const char* key : {"Left Ctrl", "Right Ctrl", "Left GUI", "Right GUI"})
        if (engine::Input::keyHeld(key)) return true;
    return false;
}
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

// The cannot-link panel and the hint offer come up while the level still plays; until answered they own
// the keys, as they own the touches over the board.
bool panelOverBoard() {
    const MenuManager* menu = MenuManager::Instance.get();
    if (!menu) return false;
    for (const engine::Ref<engine::GameObject>* panel : {&menu->GUI_CantLinkItems, &menu->GUI_VIDEOADS})
        if (const engine::GameObject* o = panel->get(); o && o->activeInHierarchy()) return true;
    return false;
}

bool playing() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->State == GameManager::GameState::Playing && engine::Time::timeScale() != 0 && !panelOverBoard();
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

double KeyboardCursor::quietFor() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (wasPlaying_ != playing() || shown_ != engine::Input::steeringByKeys()) return 0;
    if (playing() && !live(tile_.get())) return 0;
    const engine::Image* image = ring.get();
    if (!image) return never;
    const PairoItem* item = tile();
    if (image->enabled() != (item != nullptr && shown_)) return 0;
    if (!item || !shown_) return never;
    // The ring follows its tile (a gliding one, a resized window).
    const engine::GameObject& o = image->gameObject();
    const engine::Vec3 s = item->gameObject().worldScale();
    const engine::Vec2 size = item->gameObject().size();
    const bool placed = engine::Vec3::distance(o.worldPosition(), item->gameObject().worldPosition()) < 1e-3f &&
                        o.size() == engine::Vec2{size.x * s.x + 8, size.y * s.y + 8};
    return placed ? never : 0;
}

void KeyboardCursor::update() {
    // The tile the pointer pressed is where the ring starts when the keys take over.
    if (engine::Input::pointerPressed())
        for (PairoItem* item : liveTiles())
            if (const engine::Button* b = item->gameObject().getComponent<engine::Button>(); b && b->pressed()) tile_ = item;
    const GameManager* gm = GameManager::Instance.get();
    const bool pauseKey = engine::Input::keyPressed("P") || engine::Input::keyPressed("Escape");
    if (pauseKey && gm && (gm->State == GameManager::GameState::Playing || gm->State == GameManager::GameState::Pause)) {
        press(pauseButton, "pauseButton");
        engine::Input::consumeKey("Escape");
    } else if (playing()) {
        // The board has the keys while it plays; the interface's focus waits.
        engine::Focus::holdKeys();
        if (engine::Input::keyPressed("H")) press(hintButton, "hintButton");
        if (engine::Input::keyPressed("S")) press(swapButton, "swapButton");
        if (engine::Input::keyPressed("U") || (engine::Input::keyPressed("Z") && commandHeld())) press(undoButton, "undoButton");
        if (!live(tile_.get())) move({0, 0});
        // The first key after pointer play only shows the ring where it is; the next ones move and tap.
        if (shown_) {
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
    }
    shown_ = engine::Input::steeringByKeys();
    wasPlaying_ = playing();
    place();
}

// Direction {0,0}: the live tile nearest to where the cursor was (or the board's first one). Else the
// nearest live tile in the half-plane ahead; the ring stays only when none lies that way.
void KeyboardCursor::move(engine::Vec2 direction) {
    const std::vector<PairoItem*> tiles = liveTiles();
    if (tiles.empty()) {
        tile_ = {};
        return;
    }
    const PairoItem* current = tile_.get();
    const bool hadOne = current != nullptr;
    const engine::Vec2 from = hadOne ? at(current) : at(tiles.front());
    std::vector<engine::Vec2> points;
    points.reserve(tiles.size());
    for (const PairoItem* item : tiles) points.push_back(item == current ? from : at(item));
    if (direction.x == 0 && direction.y == 0) {
        if (hadOne && live(current)) return;
        // Nearest in any direction: the half-plane test is off (everything counts as ahead).
        int best = -1;
        float bestDistance = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const float dx = points[i].x - from.x, dy = points[i].y - from.y;
            if (best < 0 || dx * dx + dy * dy < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = dx * dx + dy * dy;
            }
        }
        tile_ = tiles[static_cast<size_t>(best)];
        return;
    }
    // A quarter of a cell ahead counts: tiles of one column share x up to float noise.
    const PairoItem* probe = hadOne ? current : tiles.front();
    const float minAhead = 0.25f * probe->gameObject().size().x * probe->gameObject().worldScale().x;
    if (const int best = engine::nearestAhead(from, direction, points, minAhead); best >= 0) tile_ = tiles[static_cast<size_t>(best)];
}

void KeyboardCursor::place() {
    engine::Image* image = ring.get();
    if (!image) return;
    PairoItem* item = tile();
    image->setEnabled(item != nullptr && shown_);
    if (!item || !shown_) return;
    engine::GameObject& o = image->gameObject();
    o.setWorldPosition(item->gameObject().worldPosition());
    // The tile's own square, a little wider so the outline sits on its rim.
    const engine::Vec3 s = item->gameObject().worldScale();
    const engine::Vec2 size = item->gameObject().size();
    o.setSize({size.x * s.x + 8, size.y * s.y + 8});
}
