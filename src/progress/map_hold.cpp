#include "progress/map_hold.h"

#include <algorithm>
#include <limits>

#include "engine/core/installed.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"
#include "progress/camera_controls.h"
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
        toWorld_.push_back(g ? g->worldPosition().xy() - g->localPosition().xy() : engine::Vec2{});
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
    if (turned) {
        // The view comes to the current stop when the map turns.
        const LevelSelectionLogic* map = getComponent<LevelSelectionLogic>();
        const LevelList* current = map ? map->currentEntry() : nullptr;
        if (current && current->LevelObject) lookAt(current->LevelObject->gameObject().worldPosition().xy());
    } else {
        open(up);
    }
}

void MapHold::open(bool up) {
    const LevelSelectionLogic* map = getComponent<LevelSelectionLogic>();
    const engine::Camera* camera = engine::Camera::main();
    const CameraControls* controls = camera ? camera->getComponent<CameraControls>() : nullptr;
    // A start the map was given (the saved spot) is in the hold it was saved in.
    if (controls && !(controls->defaultPosition == engine::Vec3(0, 0, 0))) {
        const engine::Vec2 spot = controls->defaultPosition.xy();
        const bool from = map && map->startUpright;
        lookAt(from == up ? spot : carried(spot, from));
        return;
    }
    // Otherwise a landscape map opens as the camera's own start has it, an upright one on the current stop.
    const LevelList* current = map ? map->currentEntry() : nullptr;
    if (up && current && current->LevelObject) lookAt(current->LevelObject->gameObject().worldPosition().xy());
}

void MapHold::lookAt(engine::Vec2 at) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::GameObject& view = camera->gameObject();
    view.setWorldPosition({at.x, at.y, view.worldPosition().z});
}

engine::Vec2 MapHold::carried(engine::Vec2 spot, bool fromUpright) const {
    // The stops (the objects holding the map's entries' pictures) when there are any, else every object:
    // a stop is what the view was on, and a dot nearer across the path would lie a little along it.
    const LevelSelectionLogic* map = getComponent<LevelSelectionLogic>();
    auto isStop = [&](const engine::GameObject* g) {
        return map && g && std::any_of(map->levelList.begin(), map->levelList.end(), [g](const LevelList& e) {
                   return e.LevelObject && e.LevelObject->gameObject().parent() == g;
               });
    };
    const size_t n = std::min({objects.size(), upright.size(), landscape_.size(), toWorld_.size()});
    bool anyStop = false;
    for (size_t i = 0; i < n && !anyStop; ++i) anyStop = isStop(objects[i].get());
    size_t nearest = n;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
        if (anyStop && !isStop(objects[i].get())) continue;
        const engine::Vec2 d = (fromUpright ? upright[i] : landscape_[i]) + toWorld_[i] - spot;
        if (const float far = d.x * d.x + d.y * d.y; far < best) {
            best = far;
            nearest = i;
        }
    }
    if (nearest == n) return spot;
    return (fromUpright ? landscape_[nearest] : upright[nearest]) + toWorld_[nearest];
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
