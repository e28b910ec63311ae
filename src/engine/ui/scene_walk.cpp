#include "engine/ui/scene_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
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

// What the walk needs to know of a component, by its dynamic type. A cast answer depends on the type
// alone, so each type is asked once: a table by the registered type's ordinal, a map for the rest.
enum : uint8_t { kindCanvas = 1, kindGroup = 2, kindButton = 4, kindUnknown = 0xFF };
uint8_t castKind(const Component& component) {
    return (dynamic_cast<const Canvas*>(&component) ? kindCanvas : 0) |
           (dynamic_cast<const CanvasGroup*>(&component) ? kindGroup : 0) |
           (dynamic_cast<const Button*>(&component) ? kindButton : 0);
}
uint8_t kindOf(const Component& component) {
    if (const ComponentType* type = component.componentType()) {
        static std::vector<uint8_t> byOrdinal;
        if (type->ordinal >= byOrdinal.size()) byOrdinal.resize(type->ordinal + 1, kindUnknown);
        uint8_t& kind = byOrdinal[type->ordinal];
        if (kind == kindUnknown) kind = castKind(component);
        return kind;
    }
    static std::unordered_map<const std::type_info*, uint8_t> kinds;
    const std::type_info* type = &typeid(component);
    if (auto it = kinds.find(type); it != kinds.end()) return it->second;
    const uint8_t kind = castKind(component);
    kinds.emplace(type, kind);
    return kind;
}

struct Walker {
    WalkPurpose purpose;
    const std::function<void(const DrawnNode&)>& visit;
    ViewMapping canvas;
    // Subtrees of a higher sorting order than the one being walked, with their parent's node, for later.
    struct Deferred {
        int order;
        Ref<GameObject> object;
        DrawnNode parent;
    };
    std::vector<Deferred> deferred;
    int order = 0;

    void walk(GameObject& object, const DrawnNode& parent, bool resumed = false) {
        if (!object.activeSelf()) return;
        DrawnNode node = parent;
        node.object = &object;
        const auto& components = object.components();
        // The object's first Canvas decides: switched off, it hides the subtree.
        uint8_t kinds = 0;
        for (const auto& component : components) {
            const uint8_t kind = kindOf(*component);
            if ((kind & kindCanvas) && !(kinds & kindCanvas)) {
                if (!component->enabled()) return;
                const int own = static_cast<const Canvas*>(component.get())->sortingOrder;
                if (!resumed && own > order) {
                    deferred.push_back({own, Ref<GameObject>(&object), parent});
                    return;
                }
                node.view = canvas;
            }
            kinds |= kind;
        }
        const VisualOffset& v = object.visual();
        const Vec3 lp = object.localPosition();
        const Vec3 ls = object.localScale();
        const Vec2 local = Vec2{lp.x, lp.y} + v.offset;
        node.position = parent.position + rotate({local.x * parent.scale.x, local.y * parent.scale.y}, parent.rotationDeg);
        node.rotationDeg = parent.rotationDeg + object.localRotation() + v.rotationDeg;
        node.scale = {parent.scale.x * ls.x * v.scale.x, parent.scale.y * ls.y * v.scale.y};
        node.alpha = parent.alpha * v.alpha;
        for (size_t i = 0; (kinds & (kindGroup | kindButton)) && i < components.size(); ++i) {
            const auto& component = components[i];
            if (!component->enabled()) continue;
            const uint8_t kind = kindOf(*component);
            if (kind & kindGroup) {
                auto* group = dynamic_cast<CanvasGroup*>(component.get());  // few: the cast is cheap here
                node.alpha *= clamp01(group->alpha);
                node.interactable = node.interactable && group->interactable;
                node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
            } else if (kind & kindButton) {
                if (purpose == WalkPurpose::Draw) {
                    auto* button = dynamic_cast<Button*>(component.get());
                    if (button->pressed()) node.scale = node.scale * button->pressedScale;
                    if (!button->interactable) node.alpha *= clamp01(button->disabledAlpha);
                }
            }
        }
        if (purpose == WalkPurpose::Draw && node.alpha <= 0) return;
        // Visitors only read (drawing, hit tests), but a handle keeps the walk from touching an object
        // that one freed anyway; children are taken by index, so nothing is copied per node.
        const Ref<GameObject> alive(&object);
        visit(node);
        for (size_t i = 0; alive && i < object.childCount(); ++i) walk(*object.child(i), node);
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

ViewMapping worldMapping(Vec2 out) {
    if (Camera* camera = Camera::main()) return camera->mapping(out);
    return canvasMapping(out);
}

void walkScene(Vec2 out, WalkPurpose purpose, const std::function<void(const DrawnNode&)>& visit) {
    if (!World::exists()) return;
    Walker walker{purpose, visit, canvasMapping(out), {}, 0};
    DrawnNode root;
    root.view = worldMapping(out);
    GameObject& sceneRoot = World::current().sceneRoot();
    for (size_t i = 0; i < sceneRoot.childCount(); ++i) walker.walk(*sceneRoot.child(i), root);
    // Then the higher orders, lowest first, each in the order it was met; a subtree may defer again.
    while (!walker.deferred.empty()) {
        const auto next = std::min_element(walker.deferred.begin(), walker.deferred.end(),
                                           [](const auto& a, const auto& b) { return a.order < b.order; });
        Walker::Deferred item = std::move(*next);
        walker.deferred.erase(next);
        walker.order = item.order;
        if (GameObject* object = item.object.get()) walker.walk(*object, item.parent, true);
    }
}

}  // namespace engine
