// 2D physics on Box2D: box colliders on scene objects and raycasts of unlimited length that report the
// first collider met, ignoring any collider that contains the ray's origin. One static body per
// collider; bodies follow their objects (checked before each query, moved only when something the
// collider's rectangle depends on changed) and are off while the collider is disabled or its object
// inactive. Physics2D is owned by the Engine; colliders register themselves through their hooks. Bad input (non-finite ray, degenerate box) is logged and hits nothing.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

class BoxCollider2D : public Component {
public:
    Vec2 size{0, 0};    // local units; {0,0} means the object's rectangle size
    Vec2 offset{0, 0};  // local units from the object's position
    bool isTrigger = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // World-space rectangle (axis-aligned; rotation is ignored).
    Vec2 worldSize() const;
    Vec2 worldCenter() const;
    bool containsPoint(Vec2 world) const;

    template <class B> static void reflect(B& b) {
        b.field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset)
            .field("isTrigger", &BoxCollider2D::isTrigger);
    }
};

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vec2 point;
    float distance = 0;  // from the origin to the point where the ray met the collider
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    Physics2D();
    ~Physics2D();
    // The first collider along the ray, skipping those that contain the origin. A zero direction hits nothing.
    RaycastHit2D cast(Vec2 origin, Vec2 direction);
    // Registers the collider (or switches its body back on); called from onEnable.
    void add(BoxCollider2D* collider);
    // Switches the body off but keeps it; called from onDisable.
    void disable(BoxCollider2D* collider);
    // Forgets the collider and frees its body; called from onDestroy.
    void remove(BoxCollider2D* collider);
    // Registered colliders, enabled or not.
    size_t colliderCount() const;
    // Colliders whose body currently takes part in raycasts.
    size_t enabledColliderCount() const;

    static RaycastHit2D raycast(Vec2 origin, Vec2 direction);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
