#include "game/hold_shows.h"

#include "engine/core/installed.h"
#include "engine/render/renderer.h"

void HoldShows::onEnable() { show(); }

void HoldShows::update() { show(); }

void HoldShows::show() {
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    const bool up = renderer && renderer->viewport().upright();
    auto set = [](std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
        for (engine::Ref<engine::GameObject>& o : objects)
            if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
    };
    set(landscape, !up);
    set(upright, up);
}
