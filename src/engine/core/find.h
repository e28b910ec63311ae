// Finding scripts in the live scene: all of a type on active objects (scene order), the first one, those
// below an object, and every component implementing an interface.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

template <class T>
std::vector<T*> findAll() {
    return World::current().sceneRoot().getComponentsInChildren<T>(false);
}

template <class T>
T* findFirst() {
    auto all = findAll<T>();
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> findBelow(const GameObject& object, bool includeInactive = false) {
    return object.getComponentsInChildren<T>(includeInactive);
}

// Every component below root that implements interface I (active ones unless includeInactive), in
// hierarchy order. No registration is needed; handles, so a handler that destroys another listener
// leaves that one's handle empty.
template <class I>
std::vector<Ref<I>> findInterfaces(const GameObject& root, bool includeInactive = false) {
    std::vector<Ref<I>> out;
    for (Component* c : root.getComponentsInChildren<Component>(includeInactive))
        if (auto* i = dynamic_cast<I*>(c)) out.emplace_back(i);
    return out;
}
template <class I>
std::vector<Ref<I>> findInterfaces() {
    return findInterfaces<I>(World::current().sceneRoot());
}

// Sorts like the scene walk: sibling indices from the top, then the component's index on its object,
// so an object's components come before its children's.
using HierarchyKey = std::pair<std::vector<size_t>, size_t>;
inline HierarchyKey hierarchyKey(const Component& component) {
    HierarchyKey key;
    const GameObject& object = component.gameObject();
    for (const GameObject* o = &object; o; o = o->parent()) key.first.push_back(o->siblingIndex());
    std::reverse(key.first.begin(), key.first.end());
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &component) key.second = i;
    return key;
}

}  // namespace engine
