// A scene object: name, tag, active flag, transform, ordered children and ordered components. The parent
// owns its children and their components; the world's hidden scene root owns the top-level objects.
// Destruction is queued and carried out at the end of the frame; Refs read empty afterwards.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Offsets an animator applies on top of the transform. They move, scale and fade what is drawn
// (and its children) but never the object's logical position, so layout and physics stay put.
struct VisualOffset {
    Vec2 offset;
    Vec2 scale{1, 1};
    float rotationDeg = 0;
    float alpha = 1;
    bool operator==(const VisualOffset&) const = default;
};

class GameObject : public Object {
public:
    // A new, active, empty object at the scene root (or under parent, at its origin).
    static GameObject* create(std::string name, GameObject* parent = nullptr);
    // Queues destruction at the end of the frame (after delay seconds of scaled time when delay > 0).
    static void destroy(GameObject* object, float delaySeconds = 0);
    static void destroy(Component* component);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    // Remembered until the hierarchy next changes (hierarchyRevision), so asking every frame is cheap.
    bool activeInHierarchy() const {
        if (activeAt_ != revision_) {
            activeCached_ = computeActiveInHierarchy();
            activeAt_ = revision_;
        }
        return activeCached_;
    }
    // Grows with every change, in any world, to which objects and components exist and where: an active
    // flag, a parent or sibling order, a component added or removed, an object or component freed. While
    // it stands, pointers taken from the live scene stay valid and caches over its shape hold.
    static uint64_t hierarchyRevision() { return revision_; }
    void setActive(bool active);
    bool destroyQueued() const { return destroyQueued_; }

    // Null for a top-level object.
    GameObject* parent() const;
    // Null parent = scene root. keepWorld keeps the world position, rotation and scale.
    void setParent(GameObject* parent, bool keepWorld = true);
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_[index].get(); }
    std::vector<GameObject*> children() const;
    void setSiblingIndex(size_t index);
    size_t siblingIndex() const;
    // Child by name path relative to this object ("A/B"); null when missing.
    GameObject* find(std::string_view path) const;
    // Names from the scene root joined by '/'.
    std::string path() const;
    bool isDescendantOf(const GameObject* ancestor) const;

    // Transform. Rotation is about z, in degrees, counter-clockwise.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; changed(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; changed(); }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; changed(); }
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    Vec3 worldScale() const;
    float worldRotation() const;
    // Maps a point of this object's local space to world space, and back.
    Vec3 localToWorld(Vec3 local) const;
    Vec3 worldToLocal(Vec3 world) const;
    // Rectangle size for interface elements, colliders and sprites (local units, before scale).
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; changed(); }
    // A component that keeps world-space data (a collider's body) hears through onTransformChanged of
    // every change to its object's transform, size or parent and to those of its ancestors. Only
    // subtrees holding a watcher are walked, so a change elsewhere costs one test.
    void watchTransform(Component* component, bool watch);
    VisualOffset& visual() { return visual_; }
    const VisualOffset& visual() const { return visual_; }

    // Components.
    template <class T> T* addComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        attach(std::move(owned), typeid(T));
        return raw;
    }
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object and everything below it, in hierarchy order.
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Handles to the components as they are now (safe to walk while hooks add or remove some).
    std::vector<Ref<Component>> componentRefs() const {
        std::vector<Ref<Component>> out;
        out.reserve(components_.size());
        for (auto& c : components_) out.emplace_back(c.get());
        return out;
    }
    // Adds an already built component (the scene loader's path); runs its hooks if the object is live.
    Component* attach(std::unique_ptr<Component> component, const std::type_info& type);

private:
    friend class World;
    friend class Component;
    friend class SceneBuilder;
    GameObject() = default;

    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->collect<T>(out, includeInactive);
    }
    // Hooks when this subtree becomes active / inactive in the hierarchy; each runs once per change,
    // whatever hooks do meanwhile (live_ records what was delivered).
    void runActivation();
    void runDeactivation();
    void collectDeactivation(std::vector<const GameObject*>& ended);
    // Brings live_ in line with activeInHierarchy() after a change of active flag or parent.
    void refreshLive();
    std::unique_ptr<GameObject> detach();
    void adopt(std::unique_ptr<GameObject> child, size_t index);
    void changed() {
        if (watchedBelow_ != 0) notifyWatchers();
    }
    bool computeActiveInHierarchy() const;
    static void reshaped() { ++revision_; }
    void notifyWatchers();
    // Adds delta to the watcher count of this object and each ancestor.
    void countWatchers(long delta);

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyQueued_ = false;
    bool isSceneRoot_ = false;
    bool live_ = false;
    GameObject* parent_ = nullptr;
    // A deque: clearing a scene detaches the roots from the front, so leaving a scene stays linear.
    std::deque<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    Vec2 size_{100, 100};
    VisualOffset visual_;
    size_t watchedBelow_ = 0;  // watching components on this object and below
    mutable uint64_t activeAt_ = 0;  // the revision activeCached_ was computed at
    mutable bool activeCached_ = false;
    static inline uint64_t revision_ = 1;
};

template <class T> T* Component::getComponent() const { return owner_ ? owner_->getComponent<T>() : nullptr; }

}  // namespace engine
