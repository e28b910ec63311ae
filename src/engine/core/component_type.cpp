/*
 * Maps C++ types to their component entries and numbers the entries in the order they are
 * enrolled.
 */
#include "engine/core/component_type.h"

#include <map>

#include "engine/core/component.h"

namespace engine {
namespace {
// Built on first use, so entries can be enrolled from static initialisers in other files, whatever
// order those run in.
std::map<std::type_index, const ComponentType*>& directory() {
    static std::map<std::type_index, const ComponentType*> types;
    return types;
}
}  // namespace

const ComponentType* ComponentType::find(std::type_index type) {
    auto it = directory().find(type);
    return it == directory().end() ? nullptr : it->second;
}

void ComponentType::enroll(ComponentType& entry) {
    static size_t enrolled = 0;
    entry.ordinal = enrolled++;
    directory().emplace(entry.type, &entry);
}

void ComponentType::stamp(Component& component) const { component.type_ = this; }

}  // namespace engine
