// The arcade rules of the board: gravity and explosions (locks live in the tile's removal).
#include "board/board_fit.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"

namespace {
bool same(engine::Vec2 a, engine::Vec2 b) { return (a - b).sqrLength() < 9.9999994e-11f; }
}  // namespace

engine::Vec2 HandleGameplay::GravityDirection() const {
    if (!PairoGame::rulesOf(Mode).sliding) return {};
    engine::Vec2 direction;
    switch (_ArcadeGravityDirection) {
        case ArcadeGravityDirection::Up: direction = {0, 1}; break;
        case ArcadeGravityDirection::Down: direction = {0, -1}; break;
        case ArcadeGravityDirection::Right: direction = {1, 0}; break;
        case ArcadeGravityDirection::Left: direction = {-1, 0}; break;
        case ArcadeGravityDirection::None: return {};
    }
    // A turned board slides the turned way: up on the board is left on the screen.
    if (const BoardFit* fit = getComponent<BoardFit>(); fit && fit->turned()) direction = {-direction.y, direction.x};
    return direction;
}

void HandleGameplay::ArcadeMode() {
    // Tiles an undo sends back against the slide would be pulled down again on their way.
    if (returning_) {
        if (!Resting()) return;
        returning_ = false;
    }
    const engine::Vec2 direction = GravityDirection();
    if (direction.x != 0 || direction.y != 0) Gravity(direction);
}

void HandleGameplay::Gravity(engine::Vec2 direction) {
    // Until the layout is frozen the pitch is unknown, and every target would land on a neighbour.
    if (!(distance2items > 0)) return;
    for (const engine::Ref<PairoItem>& ref : pairoItems) {
        PairoItem* tile = ref.get();
        if (!tile) continue;
        const engine::Vec3 position = tile->gameObject().worldPosition();
        const engine::Vec2 centre = position.xy();
        const engine::RaycastHit2D hit = engine::Physics2D::raycast(centre, direction);
        engine::Vec3 target;
        if (hit) {
            const engine::Vec3 ahead = hit.collider->gameObject().worldPosition();
            const engine::Vec2 before = ahead.xy() - direction * distance2items;
            target = {before, ahead.z};
        } else {
            target = position;
            if (same(direction, {0, 1})) target.y = minPoint.y;
            else if (same(direction, {0, -1})) target.y = maxPoint.y;
            else if (same(direction, {1, 0})) target.x = maxPoint.x;
            else if (same(direction, {-1, 0})) target.x = minPoint.x;
        }
        tile->MoveNewPosition(target);
    }
}

void HandleGameplay::CheckExplosion(int id, engine::Vec2 /*pos*/) {
    // The set is fixed now: a tile of the kind still on the list gets its task.
    std::vector<engine::Ref<PairoItem>> kind;
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (PairoItem* tile = ref.get(); tile && tile->ID == id) kind.push_back(ref);
    for (const engine::Ref<PairoItem>& ref : kind) {
        ++explosionsPending_;
        startTask(&HandleGameplay::ExplosionCo, ref);
    }
}

engine::Task HandleGameplay::ExplosionCo(engine::Ref<PairoItem> item) {
    co_await engine::waitSeconds(0);
    --explosionsPending_;
    // The removal animation may already have destroyed the tile: then there is nothing to explode.
    if (PairoItem* tile = item.get()) tile->Correct(true);
}
