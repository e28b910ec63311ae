#include "progress/map_hold.h"

#include <algorithm>

#include "engine/core/installed.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"
#include "progress/level_selection_logic.h"

namespace {
bool heldUpright() {
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    return renderer && renderer->viewport().upright();
}
}  // namespace

void MapHold::start() {
    for (const engine::Ref<engine::GameObject>& o : objects) {
        const engine::GameObject* g = o.get();
        landscape_.push_back(g ? g->localPosition().xy() : engine::Vec2{});
    }
    update();
}

void MapHold::update() {
    const bool up = heldUpright();
    if (placed_ && up == up_) return;
    const bool turned = placed_;
    place(up);
    placed_ = true;
    up_ = up;
    // The view comes to the current stop when the map turns (or opens upright); a landscape map opens as
    // the camera's own start has it.
    if (!turned && !up) return;
    const LevelSelectionLogic* map = getComponent<LevelSelectionLogic>();
    const LevelList* current = map ? map->currentEntry() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!current || !current->LevelObject || !camera) return;
    const engine::Vec3 stop = current->LevelObject->gameObject().worldPosition();
    engine::GameObject& view = camera->gameObject();
    view.setWorldPosition({stop.x, stop.y, view.worldPosition().z});
}

void MapHold::place(bool up) {
    const size_t n = std::min({objects.size(), upright.size(), landscape_.size()});
    for (size_t i = 0; i < n; ++i)
        if (engine::GameObject* g = objects[i].get()) {
            const engine::Vec2 at = up ? upright[i] : landscape_[i];
            const engine::Vec3 p = g->localPosition();
            if (p.x != at.x || p.y != at.y) g->setLocalPosition({at.x, at.y, p.z});
        }
}
