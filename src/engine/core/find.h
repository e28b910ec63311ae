// Finding scripts in the live scene: all of a type on active objects (scene order), the first one, and
// those below an object. Interfaces: findInterfaces<I> in scene/registry.h.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace engine {

template <class T>
std::vector<T*> findAll() {
    return Engine::current().sceneRoot().getComponentsInChildren<T>(false);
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

}  // namespace engine
