// The script registry: for every component type its name, factory, fields and bindable operations,
// registered once per type. The scene loader, button bindings, animation events and the driver's
// get/set/call all go through it. Lives for the whole program.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/scene/field_codec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, DecodeContext&, std::string& problem)> set;
    std::function<Json(const Component&)> get;
};

struct OperationInfo {
    std::string name;
    size_t arity = 0;
    std::function<bool(Component&, const Json& args, std::string& problem)> call;
    // Whether args decode into the parameters' kinds, without calling (bindings check this on load).
    std::function<bool(const Json& args, std::string& problem)> accepts;
};

// A registered type: core's name and C++ type, plus what the loader, bindings and the driver need.
struct TypeInfo : ComponentType {
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view name) const;
    // The first operation of that name; with arity, the one taking that many arguments.
    const OperationInfo* operation(std::string_view name, int arity = -1) const;
    std::unique_ptr<Component> instantiate() const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        info_.fields.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const Json& j, DecodeContext& context, std::string& problem) {
                return FieldCodec<F>::decode(j, static_cast<T&>(c).*member, context, problem);
            },
            [member](const Component& c) { return FieldCodec<F>::encode(static_cast<const T&>(c).*member); }});
        return *this;
    }

    // A field reached through a getter and a setter (a property).
    template <class F>
    TypeBuilder& property(std::string name, std::function<F(const T&)> getter, std::function<void(T&, F)> setter) {
        info_.fields.push_back(FieldInfo{
            std::move(name),
            [setter](Component& c, const Json& j, DecodeContext& context, std::string& problem) {
                F value{};
                if (!FieldCodec<F>::decode(j, value, context, problem)) return false;
                if (!setter) { problem = "read-only"; return false; }
                setter(static_cast<T&>(c), std::move(value));
                return true;
            },
            [getter](const Component& c) { return FieldCodec<F>::encode(getter(static_cast<const T&>(c))); }});
        return *this;
    }

    template <class R, class... Args>
    TypeBuilder& operation(std::string name, R (T::*method)(Args...)) {
        info_.operations.push_back(OperationInfo{
            std::move(name), sizeof...(Args),
            [method](Component& c, const Json& args, std::string& problem) {
                return invoke(static_cast<T&>(c), method, args, problem, std::index_sequence_for<Args...>{});
            },
            [](const Json& args, std::string& problem) {
                std::tuple<std::decay_t<Args>...> values;
                return decodeAll(args, values, problem, std::index_sequence_for<Args...>{});
            }});
        return *this;
    }

    // Inherits the fields and operations registered for a base type (registered earlier).
    template <class Base>
    TypeBuilder& inherits();

private:
    template <class... V, size_t... I>
    static bool decodeAll(const Json& args, std::tuple<V...>& values, std::string& problem, std::index_sequence<I...>) {
        if (sizeof...(V) > 0 && (!args.is_array() || args.size() != sizeof...(V))) {
            problem = "takes " + std::to_string(sizeof...(V)) + " argument(s)";
            return false;
        }
        DecodeContext context;
        bool ok = true;
        ((ok = ok && decodeArg(args, I, std::get<I>(values), context, problem)), ...);
        return ok;
    }
    template <class R, class... Args, size_t... I>
    static bool invoke(T& target, R (T::*method)(Args...), const Json& args, std::string& problem,
                       std::index_sequence<I...> order) {
        std::tuple<std::decay_t<Args>...> values;
        if (!decodeAll(args, values, problem, order)) return false;
        (target.*method)(std::get<I>(values)...);
        return true;
    }
    template <class A>
    static bool decodeArg(const Json& args, size_t index, A& out, DecodeContext& context, std::string& problem) {
        std::string inner;
        if (FieldCodec<A>::decode(args[index], out, context, inner)) return true;
        problem = "argument " + std::to_string(index + 1) + ": " + inner;
        return false;
    }
    TypeInfo& info_;
};

class Registry {
public:
    // Registers T under name; T::reflect(TypeBuilder<T>&) is called when present.
    template <class T>
    static TypeInfo& add(std::string name) {
        TypeInfo& info = addInfo(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
        if (info.type == typeid(T)) info.hooks = overriddenHooks<T>();
        if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) {
            if (info.fields.empty() && info.operations.empty()) {
                TypeBuilder<T> builder(info);
                T::reflect(builder);
            }
        }
        return info;
    }
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static std::vector<const TypeInfo*> all();
    // The registered type of a component, or null. Every ComponentType entry is one of the registry's.
    static const TypeInfo* typeOf(const Component& component) {
        return static_cast<const TypeInfo*>(component.componentType());
    }

private:
    static TypeInfo& addInfo(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> make);
};

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::inherits() {
    const TypeInfo* base = Registry::find(typeid(Base));
    if (!base) {
        Log::error("registry: base of " + info_.name + " is not registered yet");
        return *this;
    }
    for (const auto& f : base->fields) info_.fields.push_back(f);
    for (const auto& o : base->operations) info_.operations.push_back(o);
    return *this;
}

}  // namespace engine
