// What core knows of a registered component type: its name and its C++ type. The registry fills this
// directory (and extends each entry with fields and operations); entries live for the whole program.
// An unregistered type simply has no entry.
#pragma once
#include <string>
#include <typeindex>

namespace engine {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);

    // The entry for a C++ type, or null.
    static const ComponentType* find(std::type_index type);
    // Adds an entry that outlives every component (the registry's own, stable ones).
    static void enroll(const ComponentType& entry);

protected:
    // Marks a component built by the registry as being of this type.
    void stamp(Component& component) const;
};

}  // namespace engine
