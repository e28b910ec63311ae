/*
 * Keeps the scene tree, tells components when their object comes alive or stops, and maps points
 * between local and world space. A change of active flag or parent first moves the shared
 * revision, which makes cached activeInHierarchy() answers stale, and then refreshLive() compares
 * the fresh answer with live_ and runs the hooks for the difference. Moving an object is detach()
 * followed by adopt(), which also carry its watcher count from the old ancestors to the new ones.
 * Hooks may reshape the tree in the middle of a walk, so activation and deactivation go over Refs
 * and test the state again after each hook.
 */
#include "engine/core/game_object.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

GameObject* GameObject::create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject());
    object->name_ = std::move(name);
    GameObject* raw = object.get();
    GameObject* host = parent ? parent : &World::current().sceneRoot();
    host->adopt(std::move(object), host->children_.size());
    // The object has no components yet, so this just sets live_ when the parent is live; attach()
    // then wakes components as they are added.
    raw->refreshLive();
    return raw;
}

void GameObject::destroy(GameObject* object, float delaySeconds) {
    if (!object || object->isSceneRoot_) return;
    World::current().queueDestroy(object, delaySeconds);
}

void GameObject::destroy(Component* component) {
    if (!component) return;
    World::current().queueDestroy(component);
}

GameObject::~GameObject() {
    // Children first, then components, so a component never outlives its object's children.
    children_.clear();
    components_.clear();
    reshaped();
}

bool GameObject::computeActiveInHierarchy() const {
    // The walk must reach the scene root to answer true, and the root's own flag is tested first,
    // so switching the root off switches off everything below it.
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->active_) return false;
        if (o->isSceneRoot_) return true;
    }
    return false;  // detached: not part of the live scene
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Must come before refreshLive(), which would otherwise get the cached answer from before the
    // change.
    reshaped();
    refreshLive();
}

void GameObject::refreshLive() {
    // Live only under a live parent: nothing below an object that is being destroyed comes alive.
    const bool shouldBeLive =
        isSceneRoot_ ? active_ : (activeInHierarchy() && parent_ && parent_->live_);
    // An object switched on under an inactive parent does nothing here; it wakes later, when the
    // parent's activation walks its children.
    if (shouldBeLive && !live_) runActivation();
    else if (!shouldBeLive && live_) runDeactivation();
}

void GameObject::runActivation() {
    if (live_) return;
    // Set before any hook runs, so a component added by a hook is woken by attach(). It is not in
    // the handles taken below, so it is not woken twice.
    live_ = true;
    for (auto& ref : componentRefs()) {
        Component* c = ref.get();
        if (!c || c->destroyQueued_) continue;
        if (!activeInHierarchy()) return;  // a hook switched the object off again
        // awake() runs once in a component's life, while enabling is delivered again on later
        // activations.
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        // Both flags are read after awake(), which may have disabled the component or switched off
        // the object.
        if (c->enabled_ && activeInHierarchy()) c->deliverEnable();
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.emplace_back(child.get());
    for (auto& ref : kids) {
        GameObject* child = ref.get();
        if (!child || !activeInHierarchy()) continue;
        // A hook may have moved the child elsewhere; one that is already live returns at once.
        if (child->parent_ == this && child->active_) child->runActivation();
    }
}

void GameObject::runDeactivation() {
    // The whole subtree is collected first, so its tasks are cancelled in one call after the
    // disable hooks have run.
    std::vector<const GameObject*> ended;
    collectDeactivation(ended);
    // A hook may have switched some of them on again; their new tasks stay.
    std::erase_if(ended, [](const GameObject* o) { return o->live_; });
    if (World::exists()) World::current().tasks().cancelForObjects(ended);
}

void GameObject::collectDeactivation(std::vector<const GameObject*>& ended) {
    if (!live_) return;
    // Cleared before the hooks, so finding it true again below means that a hook reactivated this
    // object.
    live_ = false;
    ended.push_back(this);
    for (auto& ref : componentRefs()) {
        Component* c = ref.get();
        if (c && c->awoken_) c->deliverDisable();
        if (live_) return;  // a hook switched this object on again: that activation stands
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.emplace_back(child.get());
    for (auto& ref : kids) {
        if (live_) return;
        GameObject* child = ref.get();
        if (child && child->parent_ == this && child->live_) child->collectDeactivation(ended);
    }
}

GameObject* GameObject::parent() const {
    return (parent_ && !parent_->isSceneRoot_) ? parent_ : nullptr;
}

std::unique_ptr<GameObject> GameObject::detach() {
    if (!parent_) return nullptr;
    // Done while parent_ is still set, because the count is corrected up that chain. The object
    // keeps its own count, which adopt() adds to the new ancestors.
    if (watchedBelow_ != 0) parent_->countWatchers(-static_cast<long>(watchedBelow_));
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership is taken out before the erase, which would otherwise delete this object.
            std::unique_ptr<GameObject> self = std::move(*it);
            siblings.erase(it);
            parent_ = nullptr;
            reshaped();
            return self;
        }
    }
    return nullptr;
}

void GameObject::adopt(std::unique_ptr<GameObject> child, size_t index) {
    // Linked before watchers are notified, so the world positions they read already go through the
    // new parent.
    child->parent_ = this;
    if (child->watchedBelow_ != 0) {
        countWatchers(static_cast<long>(child->watchedBelow_));
        child->notifyWatchers();
    }
    if (index > children_.size()) index = children_.size();
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    reshaped();
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (isSceneRoot_) return;
    GameObject* host = newParent ? newParent : (World::exists() ? &World::current().sceneRoot() : nullptr);
    // Moving an object under itself or its own descendant would close a loop and cut it off from
    // the root.
    if (!host || host == parent_ || host == this || host->isDescendantOf(this)) return;
    // Read while the old parent is still attached; after detach() these would be plain local
    // values.
    const Vec3 worldPos = worldPosition();
    const float worldRot = worldRotation();
    const Vec3 worldScl = worldScale();
    std::unique_ptr<GameObject> self = detach();
    if (!self) return;
    host->adopt(std::move(self), host->children_.size());
    if (keepWorld) {
        const Vec3 parentScale = host->worldScale();
        // World scale 3 under a parent scale of 2 gives local 1.5; under a parent scale of 0 it
        // stays 3.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localRotation_ = worldRot - host->worldRotation();
        localScale_ = {safeDiv(worldScl.x, parentScale.x), safeDiv(worldScl.y, parentScale.y),
                       safeDiv(worldScl.z, parentScale.z)};
        // Comes last because it notifies watchers, which then see the new rotation and scale too.
        setWorldPosition(worldPos);
    }
    refreshLive();
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

void GameObject::setSiblingIndex(size_t index) {
    if (!parent_) return;
    GameObject* host = parent_;
    // The index counts siblings without this object: moving A to 2 in A, B, C leaves B, C and
    // gives B, C, A.
    auto self = detach();
    host->adopt(std::move(self), index);
}

size_t GameObject::siblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." parts are skipped, so "./A//B" equals "A/B" and an empty path answers this
        // object.
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        // Takes the first sibling of that name and never backtracks: if a second "A" holds "B",
        // "A/B" is still null.
        for (auto& c : at->children_)
            if (c->name_ == part) { next = c.get(); break; }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
    if (isSceneRoot_) return {};
    std::string out = name_;
    for (const GameObject* o = parent_; o && !o->isSceneRoot_; o = o->parent_) out = o->name_ + "/" + out;
    return out;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

namespace {
// Scales, then rotates, then moves: (1, 0) with scale 2, rotation 90 and position (5, 0) becomes
// (2, 0), (0, 2), then (5, 2).
Vec3 applyTrs(Vec3 p, Vec3 position, float rotationDeg, Vec3 scale) {
    const float sx = p.x * scale.x, sy = p.y * scale.y;
    const float c = std::cos(rotationDeg * degToRad), s = std::sin(rotationDeg * degToRad);
    return {position.x + sx * c - sy * s, position.y + sx * s + sy * c, position.z + p.z * scale.z};
}
// Undoes applyTrs in reverse order, turning (5, 2) back into (1, 0). An axis with zero scale
// cannot be undone and gives 0 instead of dividing by it.
Vec3 invertTrs(Vec3 p, Vec3 position, float rotationDeg, Vec3 scale) {
    const float dx = p.x - position.x, dy = p.y - position.y;
    const float c = std::cos(rotationDeg * degToRad), s = std::sin(rotationDeg * degToRad);
    const float rx = dx * c + dy * s, ry = -dx * s + dy * c;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(rx, scale.x), div(ry, scale.y), div(p.z - position.z, scale.z)};
}
}  // namespace

Vec3 GameObject::localToWorld(Vec3 local) const {
    if (isSceneRoot_) return local;
    Vec3 inParent = applyTrs(local, localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld(inParent) : inParent;
}

Vec3 GameObject::worldToLocal(Vec3 world) const {
    if (isSceneRoot_) return world;
    // The outermost ancestor is undone first, the reverse of localToWorld().
    Vec3 inParent = parent_ ? parent_->worldToLocal(world) : world;
    return invertTrs(inParent, localPosition_, localRotation_, localScale_);
}

Vec3 GameObject::worldPosition() const {
    // The position is stored in the parent's space, so this object's own rotation and scale play
    // no part.
    return parent_ ? parent_->localToWorld(localPosition_) : localPosition_;
}

void GameObject::setWorldPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->worldToLocal(p) : p;
    changed();
}

void GameObject::watchTransform(Component* component, bool watch) {
    // Ignoring a repeated request keeps the counts balanced; counting a watcher twice would leave
    // ancestors above zero after it stops.
    if (!component || component->owner_ != this || component->watchesTransform_ == watch) return;
    component->watchesTransform_ = watch;
    countWatchers(watch ? 1 : -1);
}

void GameObject::countWatchers(long delta) {
    for (GameObject* o = this; o; o = o->parent_) o->watchedBelow_ = static_cast<size_t>(static_cast<long>(o->watchedBelow_) + delta);
}

void GameObject::notifyWatchers() {
    // Watchers only note the change (no hooks that reshape the tree run from here).
    for (auto& c : components_)
        if (c->watchesTransform_) c->onTransformChanged();
    for (auto& child : children_)
        if (child->watchedBelow_ != 0) child->notifyWatchers();
}

Vec3 GameObject::worldScale() const {
    Vec3 s = isSceneRoot_ ? Vec3{1, 1, 1} : localScale_;
    for (const GameObject* o = parent_; o && !o->isSceneRoot_; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

float GameObject::worldRotation() const {
    float r = isSceneRoot_ ? 0 : localRotation_;
    // Angles are summed without wrapping, so 270 under 180 reads 450.
    for (const GameObject* o = parent_; o && !o->isSceneRoot_; o = o->parent_) r += o->localRotation_;
    return r;
}

Component* GameObject::attach(std::unique_ptr<Component> component, const std::type_info& type) {
    Component* raw = component.get();
    raw->owner_ = this;
    // A type set beforehand is kept; otherwise it is looked up from the given type info.
    if (!raw->type_) raw->type_ = ComponentType::find(std::type_index(type));
    components_.push_back(std::move(component));
    reshaped();
    // On an object that is not live, the hooks wait for runActivation().
    if (live_ && activeInHierarchy()) {
        raw->awoken_ = true;
        raw->awake();
        if (raw->enabled_ && activeInHierarchy()) raw->deliverEnable();
    }
    return raw;
}

}  // namespace engine
