#include "engine/ui/camera.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/find.h"
#include "engine/core/installed.h"
#include "engine/core/world.h"
#include "engine/core/game_object.h"
#include "engine/core/viewport.h"
#include "engine/render/renderer.h"
#include "engine/ui/scene_walk.h"

namespace engine {
namespace {
// The installed renderer's output; the reference size when there is none.
Vec2 outputSize() {
    const Renderer* renderer = Installed<Renderer>::get();
    return renderer ? renderer->outputSize() : referenceCanvasSize;
}

// Every Camera alive, in creation order. Filled at construction (not onEnable) so main() also finds a
// camera whose enable hook has not run yet in the middle of an activation, exactly as a scene walk would.
std::vector<Ref<Camera>>& allCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// Position in the scene walk: sibling indices from the top, then the component's index on its object.
}  // namespace

Camera::Camera() {
    std::vector<Ref<Camera>>& cameras = allCameras();
    std::erase_if(cameras, [](const Ref<Camera>& ref) { return !ref; });
    cameras.emplace_back(this);
}

Camera* Camera::main() {
    if (!World::exists()) return nullptr;
    const GameObject& root = World::current().sceneRoot();
    // Live cameras of this engine's scene: the ones a walk over the scene would meet.
    auto live = [&root](Camera* c) { return c && c->isActiveAndEnabled() && c->gameObject().isDescendantOf(&root); };
    Camera* first = nullptr;
    size_t count = 0;
    for (const Ref<Camera>& ref : allCameras())
        if (Camera* c = ref.get(); live(c)) {
            if (!first) first = c;
            ++count;
        }
    if (count <= 1) return first;
    // Several: creation order is not hierarchy order, so sort them; a tagged one wins over the rest.
    std::vector<std::pair<HierarchyKey, Camera*>> ordered;
    for (const Ref<Camera>& ref : allCameras())
        if (Camera* c = ref.get(); live(c)) ordered.emplace_back(hierarchyKey(*c), c);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, c] : ordered)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return ordered.front().second;
}

Vec2 Camera::viewHalfExtents(Vec2 out) const {
    // The reference area scaled by the world's size; the canvas's fit decides how much more shows.
    const float unitsPerCanvasUnit = std::max(orthographicSize, 0.001f) / (referenceCanvasSize.y / 2);
    return Viewport{out, {}}.canvasRect().size * (unitsPerCanvasUnit / 2);
}

float Camera::orthographicHalfHeight() const { return viewHalfExtents(outputSize()).y; }

ViewMapping Camera::mapping(Vec2 out) const {
    ViewMapping m;
    m.focus = gameObject().worldPosition().xy();
    m.centerPixels = {out.x / 2, out.y / 2};
    const float half = viewHalfExtents(out).y;
    m.pixelsPerUnit = out.y > 0 ? out.y / (2 * half) : 1;
    return m;
}

Vec2 Camera::screenToWorld(Vec2 pixelsYUp) const {
    const Vec2 out = outputSize();
    return mapping(out).toWorld(Viewport{out, {}}.toOutput(pixelsYUp));
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    const Vec2 out = outputSize();
    return Viewport{out, {}}.fromOutput(mapping(out).toPixels(world));
}

Vec2 Camera::screenToWorldPoint(Vec2 pixelsYUp) {
    const Vec2 out = outputSize();
    return worldMapping(out).toWorld(Viewport{out, {}}.toOutput(pixelsYUp));
}

Vec2 Camera::worldToScreenPoint(Vec2 world) {
    const Vec2 out = outputSize();
    return Viewport{out, {}}.fromOutput(worldMapping(out).toPixels(world));
}

}  // namespace engine
