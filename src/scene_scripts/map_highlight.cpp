/*
 * Start places the ring once or deactivates its object; update then only scales it.
 */
#include "scene_scripts/map_highlight.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "progress/level_selection_logic.h"

void MapHighlight::start() {
    if (map)
        if (const LevelList* e = map->currentEntry(); e && e->LevelIndex != 0 && !e->isFinished) {
            // Only x and y follow the stop; z is fixed at 0.
            const engine::Vec3 p = e->LevelObject->gameObject().worldPosition();
            gameObject().setWorldPosition({p.x, p.y, 0});
            return;
        }
    gameObject().setActive(false);
}

void MapHighlight::update() {
    // Scale swings between 0.92 and 1.08, about every 1.57 s.
    const float s = 1.0f + 0.08f * std::sin(engine::Time::time() * 4.0f);
    gameObject().visual().scale = {s, s};
}
