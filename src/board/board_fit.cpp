// The board's fit to an upright screen, and the world values that follow it when it turns or scales.
#include "board/board_fit.h"

#include <algorithm>
#include <vector>

#include "board/handle_gameplay.h"
#include "board/moving.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/render/renderer.h"
#include "engine/ui/grid_layout.h"

namespace {
using engine::Vec2;
using engine::Vec3;

Vec2 turnLeft(Vec2 p) { return {-p.y, p.x}; }
Vec2 turnRight(Vec2 p) { return {p.y, -p.x}; }
}  // namespace

void BoardFit::awake() { fit(); }

void BoardFit::update() { fit(); }

void BoardFit::fit() {
    HandleGameplay* board = getComponent<HandleGameplay>();
    engine::GridLayout* grid = getComponent<engine::GridLayout>();
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    if (!board || !grid || !renderer) return;
    const engine::Viewport view = renderer->viewport();
    engine::GameObject& self = gameObject();

    // The board's shape is the one it was dealt: linked tiles leave the list, not the grid.
    dealt_ = std::max(dealt_, static_cast<int>(board->pairoItems.size()));
    const int tiles = dealt_;
    const int columns = std::clamp(grid->constraintCount, 1, std::max(tiles, 1));
    const int rows = std::max(1, (tiles + columns - 1) / columns);
    const bool turn = view.upright() && columns > rows;
    // A window twice as wide as tall or more (a phone held sideways) is short: there the board grows into
    // its rectangle too. Up to that shape the landscape board is as the scene made it.
    const bool wide = view.wide();
    float scale = 1;
    if ((view.upright() || wide) && tiles > 0) {
        const Vec2 pitch = grid->cellSize + grid->spacing;
        const float across = static_cast<float>(turn ? rows : columns),
                    down = static_cast<float>(turn ? columns : rows);
        const Vec2 area = self.size();
        scale = std::min(area.x / ((across + margin) * pitch.x), area.y / ((down + margin) * pitch.y));
        if (maxPitch > 0) scale = std::min(scale, maxPitch / std::max(pitch.x, pitch.y));
        if (!(scale > 0)) scale = 1;
    }
    // Gliding tiles keep their way; resting ones rest where the new placement puts them.
    std::vector<bool> resting;
    for (const engine::Ref<PairoItem>& ref : board->pairoItems) {
        const PairoItem* tile = ref.get();
        const Moving* moving = tile ? tile->getComponent<Moving>() : nullptr;
        resting.push_back(!moving || moving->resting());
    }
    if (turn != turned_) {
        // A board still being laid out takes the turn from its grid; a frozen one is turned here, tile by tile.
        grid->quarterTurn = turn;
        if (grid->enabled()) {
            grid->layoutNow();
        } else {
            auto rotate = [turn](engine::GameObject& object) {
                const Vec3 p = object.localPosition();
                const Vec2 q = turn ? turnLeft(p.xy()) : turnRight(p.xy());
                object.setLocalPosition({q.x, q.y, p.z});
            };
            for (engine::GameObject* child : self.children())
                if (child->getComponent<PairoItem>()) rotate(*child);
            if (engine::GameObject* holder = board->emptyHolder.get())
                for (engine::GameObject* cell : holder->children()) rotate(*cell);
        }
    }
    const Vec3 localScale = self.localScale();
    if (!(localScale.x == scale && localScale.y == scale)) self.setLocalScale({scale, scale, localScale.z});

    // The world values the board keeps, carried from its last placement to this one.
    const Vec2 origin = self.worldPosition().xy();
    const float worldScale = self.worldScale().x;
    if (seen_ && (turn != turned_ || !(origin == origin_) || !(worldScale == scale_)) && scale_ > 0) {
        const bool turning = turn != turned_;
        auto carry = [&](Vec2 world) {
            Vec2 local = (world - origin_) / scale_;
            if (turning) local = turn ? turnLeft(local) : turnRight(local);
            return origin + local * worldScale;
        };
        const Vec2 a = carry(board->minPoint), b = carry(board->maxPoint);
        board->minPoint = {std::min(a.x, b.x), std::max(a.y, b.y)};
        board->maxPoint = {std::max(a.x, b.x), std::min(a.y, b.y)};
        board->distance2items *= worldScale / scale_;
        for (size_t k = 0; k < board->pairoItems.size(); ++k)
            if (PairoItem* tile = board->pairoItems[k].get())
                if (Moving* moving = tile->getComponent<Moving>()) {
                    if (resting[k]) {
                        moving->targetPos = tile->gameObject().worldPosition();
                    } else {
                        const Vec2 target = carry(moving->targetPos.xy());
                        moving->targetPos = {target.x, target.y, moving->targetPos.z};
                    }
                }
    }
    turned_ = turn;
    seen_ = true;
    origin_ = origin;
    scale_ = worldScale;
}
