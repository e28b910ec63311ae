/*
 * Places its object over the picture of the level map's current entry and pulses it there; start
 * looks the entry up once, and update follows that same picture from then on.
 */
#include "scene_scripts/map_highlight.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "progress/level_selection_logic.h"

void MapHighlight::start() {
    if (map)
        if (const LevelList* e = map->currentEntry(); e && e->LevelIndex != 0 && !e->isFinished) {
            stop_ = engine::Ref<engine::GameObject>(&e->LevelObject->gameObject());
            update();
            return;
        }
    gameObject().setActive(false);
}

void MapHighlight::update() {
    if (const engine::GameObject* stop = stop_.get()) {
        const engine::Vec3 p = stop->worldPosition(), at = gameObject().worldPosition();
        if (p.x != at.x || p.y != at.y) gameObject().setWorldPosition({p.x, p.y, 0});
    }
    // The scale swings between 0.92 and 1.08, one beat about every 1.57 s (2 pi / 4).
    const float s = 1.0f + 0.08f * std::sin(engine::Time::time() * 4.0f);
    gameObject().visual().scale = {s, s};
}
