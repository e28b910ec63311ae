/*
 * Holds the one program-wide table of component types and answers lookups by name or by C++ type.
 * Registry::add goes through addInfo, which creates an entry and indexes it both ways; the entry's
 * fields and operations are filled in afterwards through the returned reference.
 */
#include "engine/scene/registry.h"

#include <deque>

namespace engine {
namespace {
// Both maps point into types. A deque keeps its elements in place when it grows at the end, so
// pointers handed out earlier stay valid.
struct Store {
    std::deque<TypeInfo> types;  // stable addresses
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
// Built on first use, so registration also works while other static objects are being initialised.
Store& store() {
    static Store s;
    return s;
}
}  // namespace

// The first match wins, so where a name occurs twice the field registered earlier is used.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName, int arity) const {
    for (const auto& o : operations)
        if (o.name == opName && (arity < 0 || static_cast<int>(o.arity) == arity)) return &o;
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::instantiate() const {
    auto c = create();
    stamp(*c);
    return c;
}

// When the name is taken, make is dropped and the existing entry is returned, even for another
// type; Registry::add compares the entry's type with its own before it sets the hooks.
TypeInfo& Registry::addInfo(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> make) {
    Store& s = store();
    if (auto it = s.byName.find(name); it != s.byName.end()) {
        // Same type again is a harmless repeat; another type under a taken name would be silently ignored.
        if (it->second->type != type) Log::error("registry: \"" + name + "\" is already registered for another type");
        return *it->second;
    }
    TypeInfo& info = s.types.emplace_back();
    info.name = name;
    info.type = type;
    info.create = std::move(make);
    s.byName[name] = &info;
    s.byType[type] = &info;
    ComponentType::enroll(info);
    return info;
}

const TypeInfo* Registry::find(std::string_view name) {
    Store& s = store();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
    Store& s = store();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

// In order of registration.
std::vector<const TypeInfo*> Registry::all() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : store().types) out.push_back(&t);
    return out;
}

}  // namespace engine
