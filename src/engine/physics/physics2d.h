// 2D physics on Box2D: box colliders on scene objects and raycasts of unlimited length that report the
// first collider met, ignoring any collider that contains the ray's origin. One static body per
// collider; a collider reports its own changes (its fields, its or an ancestor's transform, its
// hooks) to a dirty list, and only those bodies are brought up to date before the next query, so a
// ray costs what Box2D's broad phase costs. Bodies are off while the collider is disabled or its
// object inactive. Physics2D is owned by the Engine; colliders register themselves through their hooks. Bad input (non-finite ray, degenerate box) is logged and hits nothing.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

class BoxCollider2D : public Component {
public:
    ~BoxCollider2D() override;
    Vec2 size() const { return size_; }  // local units; {0,0} means the object's rectangle size
    void setSize(Vec2 size);
    Vec2 offset() const { return offset_; }  // local units from the object's position
    void setOffset(Vec2 offset);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onTransformChanged() override;
    // World-space rectangle (axis-aligned; rotation is ignored).
    Vec2 worldSize() const;
    Vec2 worldCenter() const;
    bool containsPoint(Vec2 world) const;

    template <class B> static void reflect(B& b) {
        b.template property<Vec2>("size", &BoxCollider2D::size, &BoxCollider2D::setSize)
            .template property<Vec2>("offset", &BoxCollider2D::offset, &BoxCollider2D::setOffset)
            .template property<bool>("isTrigger", &BoxCollider2D::isTrigger, &BoxCollider2D::setTrigger);
    }

private:
    void changed();
    Vec2 size_{0, 0};
    Vec2 offset_{0, 0};
    bool isTrigger_ = false;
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
    size_t enabledColliderCount();
    // Queues the collider's body for an update before the next query; called by the collider.
    void markDirty(BoxCollider2D* collider);

    // One collider as the raycasts see it: its world rectangle.
    struct Box {
        BoxCollider2D* collider;
        Vec2 center, size;
    };
    // Grows whenever any body is added, removed, switched, moved or reshaped (after the pending
    // updates are taken): what is built from liveBoxes() is fresh while it stands still.
    uint64_t revision();
    // Every collider that takes part in raycasts now (a non-empty, finite box), in no fixed order.
    std::vector<Box> liveBoxes();

    static RaycastHit2D raycast(Vec2 origin, Vec2 direction);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
