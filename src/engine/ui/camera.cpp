#include "engine/ui/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/scene_walk.h"

namespace engine {
namespace {
Vec2 outputSize() { return Engine::current().renderer().outputSize(); }
Vec2 flip(Vec2 p, Vec2 output) { return {p.x, output.y - p.y}; }
}  // namespace

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : Engine::current().sceneRoot().getComponentsInChildren<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::orthographicHalfHeight() const { return std::max(orthographicSize, 0.001f); }

ViewMapping Camera::mapping(Vec2 out) const {
    const float height = 2 * orthographicHalfHeight();
    const float width = height * 16.0f / 9.0f;
    ViewMapping m;
    m.focus = gameObject().worldPosition().xy();
    m.centerPixels = {out.x / 2, out.y / 2};
    m.pixelsPerUnit = std::min(out.x / width, out.y / height);
    return m;
}

Vec2 Camera::screenToWorld(Vec2 pixelsYUp) const {
    const Vec2 out = outputSize();
    return mapping(out).toWorld(flip(pixelsYUp, out));
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    const Vec2 out = outputSize();
    return flip(mapping(out).toPixels(world), out);
}

Vec2 Camera::screenToWorldPoint(Vec2 pixelsYUp) {
    const Vec2 out = outputSize();
    return worldMapping(Engine::current()).toWorld(flip(pixelsYUp, out));
}

Vec2 Camera::worldToScreenPoint(Vec2 world) {
    const Vec2 out = outputSize();
    return flip(worldMapping(Engine::current()).toPixels(world), out);
}

}  // namespace engine
