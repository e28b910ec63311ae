#include "engine/ui/scene_walk.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Vec2 rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * degToRad), s = std::sin(degrees * degToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Walker {
    WalkPurpose purpose;
    const std::function<void(const DrawnNode&)>& visit;
    ViewMapping canvas;

    void walk(GameObject& object, const DrawnNode& parent) {
        if (!object.activeSelf()) return;
        DrawnNode node = parent;
        node.object = &object;
        if (Canvas* c = object.getComponent<Canvas>()) {
            if (!c->enabled()) return;
            node.view = canvas;
        }
        const VisualOffset& v = object.visual();
        const Vec3 lp = object.localPosition();
        const Vec3 ls = object.localScale();
        const Vec2 local = Vec2{lp.x, lp.y} + v.offset;
        node.position = parent.position + rotate({local.x * parent.scale.x, local.y * parent.scale.y}, parent.rotationDeg);
        node.rotationDeg = parent.rotationDeg + object.localRotation() + v.rotationDeg;
        node.scale = {parent.scale.x * ls.x * v.scale.x, parent.scale.y * ls.y * v.scale.y};
        node.alpha = parent.alpha * v.alpha;
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(component.get())) {
                node.alpha *= clamp01(group->alpha);
                node.interactable = node.interactable && group->interactable;
                node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
            } else if (auto* button = dynamic_cast<Button*>(component.get())) {
                if (purpose == WalkPurpose::Draw) {
                    if (button->pressed()) node.scale = node.scale * button->pressedScale;
                    if (!button->interactable) node.alpha *= clamp01(button->disabledAlpha);
                }
            }
        }
        if (purpose == WalkPurpose::Draw && node.alpha <= 0) return;
        visit(node);
        // A snapshot: drawing must not see a list changing under it.
        for (GameObject* child : object.children()) walk(*child, node);
    }
};

}  // namespace

Vec2 DrawnNode::rectSize() const {
    const Vec2 s = object ? object->size() : Vec2{};
    return {s.x * std::fabs(scale.x), s.y * std::fabs(scale.y)};
}

bool DrawnNode::contains(Vec2 p) const {
    const Vec2 local = rotate(p - position, -rotationDeg);
    const Vec2 half = rectSize() / 2;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

ViewMapping worldMapping(Engine& engine) {
    const Vec2 out = engine.renderer().outputSize();
    if (!Engine::exists() || &Engine::current() != &engine) return canvasMapping(out);
    if (Camera* camera = Camera::main()) return camera->mapping(out);
    return canvasMapping(out);
}

void walkScene(Engine& engine, WalkPurpose purpose, const std::function<void(const DrawnNode&)>& visit) {
    Walker walker{purpose, visit, canvasMapping(engine.renderer().outputSize())};
    DrawnNode root;
    root.view = worldMapping(engine);
    for (GameObject* top : engine.sceneRoot().children()) walker.walk(*top, root);
}

}  // namespace engine
