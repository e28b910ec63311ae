/*
 * Chooses one of three object lists by how the window is held and switches the listed objects to
 * match, when enabled and again on each update.
 */
#include "game/hold_shows.h"

#include <algorithm>

#include "engine/core/installed.h"
#include "engine/render/renderer.h"

void HoldShows::onEnable() { show(); }

void HoldShows::update() { show(); }

void HoldShows::show() {
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    const engine::Viewport view = renderer ? renderer->viewport() : engine::Viewport{};
    using List = std::vector<engine::Ref<engine::GameObject>>;
    // Upright is tested first; a wide window with an empty wide list falls back to landscape.
    const List& shown = view.upright() ? upright : (view.wide() && !wide.empty()) ? wide : landscape;
    auto in = [](const List& objects, const engine::GameObject* g) {
        return std::any_of(objects.begin(), objects.end(), [g](const engine::Ref<engine::GameObject>& o) { return o.get() == g; });
    };
    for (const List* objects : {&landscape, &upright, &wide})
        for (const engine::Ref<engine::GameObject>& o : *objects)
            if (engine::GameObject* g = o.get()) {
                // Asks the shown list, not the one being walked, so an object listed twice gets
                // the same answer both times.
                const bool on = in(shown, g);
                if (g->activeSelf() != on) g->setActive(on);
            }
}
