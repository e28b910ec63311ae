// What core knows of a registered component type: its name, its C++ type and which of the per-frame
// hooks it overrides (the frame's passes skip the rest). The registry fills this
// directory (and extends each entry with fields and operations); entries live for the whole program.
// An unregistered type simply has no entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeindex>

namespace engine {

class Component;

struct ComponentType {
    // Per-frame hooks; a type without an entry counts as overriding them all.
    enum Hook : uint8_t { hookUpdate = 1, hookLateUpdate = 2, hookGui = 4, hookDraw = 8, allHooks = 15 };

    std::string name;
    std::type_index type = typeid(void);
    uint8_t hooks = allHooks;
    // A small dense number per enrolled type (from 0), for tables kept by type.
    size_t ordinal = 0;

    // The entry for a C++ type, or null.
    static const ComponentType* find(std::type_index type);
    // Adds an entry that outlives every component (the registry's own, stable ones) and numbers it.
    static void enroll(ComponentType& entry);

protected:
    // Marks a component built by the registry as being of this type.
    void stamp(Component& component) const;
};

}  // namespace engine
