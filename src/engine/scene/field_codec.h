// How a field value is read from scene JSON and written back (for the driver's get/set). Each value type
// has a FieldCodec specialisation; modules that add value types (pictures, clips, controllers) add theirs
// next to the type. Decoding reports a clear problem text instead of throwing.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// What a decoder may need from the file being loaded.
struct DecodeContext {
    // Object by path inside the scene or template being loaded ("" or "." is the template root).
    std::function<GameObject*(std::string_view path)> findObject;
    std::string assetsDir;
};

template <class T, class Enable = void>
struct FieldCodec;  // specialise: static bool decode(const Json&, T&, DecodeContext&, std::string& problem);
                    //             static Json encode(const T&);

// Names of an enumeration's members, in value order: specialise EnumNames<E>::get().
template <class E>
struct EnumNames;
#define ENGINE_ENUM_NAMES(E, ...)                                        \
    template <>                                                          \
    struct engine::EnumNames<E> {                                        \
        static const std::vector<std::string>& get() {                   \
            static const std::vector<std::string> names{__VA_ARGS__};    \
            return names;                                                \
        }                                                                \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::get(); };

std::string jsonKindName(const Json& value);

template <>
struct FieldCodec<bool> {
    static bool decode(const Json& j, bool& out, DecodeContext&, std::string& problem);
    static Json encode(const bool& v) { return v; }
};
template <>
struct FieldCodec<int> {
    static bool decode(const Json& j, int& out, DecodeContext&, std::string& problem);
    static Json encode(const int& v) { return v; }
};
template <>
struct FieldCodec<long long> {
    static bool decode(const Json& j, long long& out, DecodeContext&, std::string& problem);
    static Json encode(const long long& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static bool decode(const Json& j, float& out, DecodeContext&, std::string& problem);
    static Json encode(const float& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static bool decode(const Json& j, std::string& out, DecodeContext&, std::string& problem);
    static Json encode(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static bool decode(const Json& j, Vec2& out, DecodeContext&, std::string& problem);
    static Json encode(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool decode(const Json& j, Vec3& out, DecodeContext&, std::string& problem);
    static Json encode(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
// A colour is [r, g, b(, a)] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool decode(const Json& j, Color& out, DecodeContext&, std::string& problem);
    static Json encode(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static bool decode(const Json& j, E& out, DecodeContext&, std::string& problem) {
        const auto& names = EnumNames<E>::get();
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) { out = static_cast<E>(i); return true; }
            problem = "unknown member \"" + j.get<std::string>() + "\"";
            return false;
        }
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v >= 0 && v < static_cast<long long>(names.size())) { out = static_cast<E>(v); return true; }
            problem = "member number " + std::to_string(v) + " out of range";
            return false;
        }
        problem = "expected a member name, got " + jsonKindName(j);
        return false;
    }
    static Json encode(const E& v) {
        const auto& names = EnumNames<E>::get();
        auto i = static_cast<size_t>(v);
        return i < names.size() ? Json(names[i]) : Json(static_cast<long long>(i));
    }
};

// Enum member name, for logs and state dumps.
template <NamedEnum E>
std::string enumName(E v) {
    const auto& names = EnumNames<E>::get();
    auto i = static_cast<size_t>(v);
    return i < names.size() ? names[i] : std::to_string(i);
}

// A reference to an object: {"ref": "Path/To/Object"} (or null).
template <>
struct FieldCodec<Ref<GameObject>> {
    static bool decode(const Json& j, Ref<GameObject>& out, DecodeContext& context, std::string& problem);
    static Json encode(const Ref<GameObject>& v);
};

// A reference to a component on the object at the path (the first of that type).
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<!std::is_same_v<C, GameObject>>> {
    static bool decode(const Json& j, Ref<C>& out, DecodeContext& context, std::string& problem) {
        Ref<GameObject> object;
        if (!FieldCodec<Ref<GameObject>>::decode(j, object, context, problem)) return false;
        if (!object) { out.reset(); return true; }
        C* component = object->template getComponent<C>();
        if (!component) {
            problem = "object \"" + j.at("ref").get<std::string>() + "\" has no such component";
            return false;
        }
        out = component;
        return true;
    }
    static Json encode(const Ref<C>& v) {
        if (!v) return nullptr;
        return Json{{"ref", v->gameObject().path()}};
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool decode(const Json& j, std::vector<T>& out, DecodeContext& context, std::string& problem);
    static Json encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::encode(item));
        return a;
    }
};

// Lets a vector field also be given by one special value (for instance a tile set standing for a
// list of pictures); specialise to expand it.
template <class T>
struct ListExpansion {
    static bool expand(const Json&, std::vector<T>&, DecodeContext&, std::string&, bool& handled) {
        handled = false;
        return false;
    }
};

template <class T>
bool FieldCodec<std::vector<T>>::decode(const Json& j, std::vector<T>& out, DecodeContext& context,
                                        std::string& problem) {
    bool handled = false;
    std::vector<T> expanded;
    bool ok = ListExpansion<T>::expand(j, expanded, context, problem, handled);
    if (handled) {
        if (ok) out = std::move(expanded);
        return ok;
    }
    if (!j.is_array()) {
        problem = "expected a list, got " + jsonKindName(j);
        return false;
    }
    std::vector<T> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        T item{};
        std::string inner;
        if (!FieldCodec<T>::decode(j[i], item, context, inner)) {
            problem = "item " + std::to_string(i) + ": " + inner;
            return false;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

}  // namespace engine
