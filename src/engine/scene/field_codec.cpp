/*
 * Turns JSON values into typed values for the simple field types and for object references, and
 * writes references back. A decoder checks the kind and range before it assigns, so on failure it
 * returns false with a reason in problem and the target keeps its old value. The vector and colour
 * decoders go through decodeFloats, which shares toFloat with the float decoder. References are
 * looked up through the context's findObject, so they can be decoded only once the objects they
 * name can be found.
 */
#include "engine/scene/field_codec.h"

#include <cmath>

namespace engine {

// The names carry their article because callers append them to "expected ..., got ". The default
// case covers the library's remaining kinds, binary and discarded.
std::string jsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

bool FieldCodec<bool>::decode(const Json& j, bool& out, DecodeContext&, std::string& problem) {
    if (j.is_boolean()) { out = j.get<bool>(); return true; }
    // The numbers 0 and 1 also count as a bool; 2 is refused, and so is 1.0, which the parser
    // stores as a float.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        out = j.get<long long>() == 1;
        return true;
    }
    problem = "expected a bool, got " + jsonKindName(j);
    return false;
}

bool FieldCodec<int>::decode(const Json& j, int& out, DecodeContext&, std::string& problem) {
    // Must come before the signed read below: an unsigned value above INT64_MAX would wrap there,
    // so 18446744073709551615 would turn into -1 and pass the range check.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) {
        problem = "integer out of range";
        return false;
    }
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) { problem = "integer out of range"; return false; }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        double v = j.get<double>();
        // A float without a fraction is taken as an integer, so 3.0 gives 3. A value such as 2.5
        // or 1e12 falls through to the "expected an integer" message.
        if (std::floor(v) == v && v >= INT32_MIN && v <= INT32_MAX) { out = static_cast<int>(v); return true; }
    }
    problem = "expected an integer, got " + jsonKindName(j);
    return false;
}

bool FieldCodec<long long>::decode(const Json& j, long long& out, DecodeContext&, std::string& problem) {
    // The same guard against wrapping as for int. Unlike there, a float is refused here even when
    // it is whole.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX)) {
        problem = "integer out of range";
        return false;
    }
    if (j.is_number_integer()) { out = j.get<long long>(); return true; }
    problem = "expected an integer, got " + jsonKindName(j);
    return false;
}

namespace {
// A JSON number that fits a float: finite and within its range.
bool toFloat(const Json& j, float& out) {
    // The range is checked on the double, because converting a double outside float's range is
    // undefined behaviour. On failure out is untouched.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 3.4028234e38) return false;
    out = static_cast<float>(v);
    return true;
}
}  // namespace

bool FieldCodec<float>::decode(const Json& j, float& out, DecodeContext&, std::string& problem) {
    if (j.is_number()) {
        if (toFloat(j, out)) return true;
        problem = "number out of range";
        return false;
    }
    problem = "expected a number, got " + jsonKindName(j);
    return false;
}

bool FieldCodec<std::string>::decode(const Json& j, std::string& out, DecodeContext&, std::string& problem) {
    if (j.is_string()) { out = j.get<std::string>(); return true; }
    problem = "expected a string, got " + jsonKindName(j);
    return false;
}

namespace {
// Reads between minCount and maxCount numbers into out, which must have room for maxCount. Entries
// past the end of a shorter list are not written, so the caller's initial values serve as
// defaults. A failure midway leaves earlier entries written, which is why callers pass a local
// array and copy it only on success.
bool decodeFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string& problem) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        problem = "expected a list of " + std::to_string(minCount) +
                  (maxCount > minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) { problem = "expected numbers in the list"; return false; }
        if (!toFloat(j[i], out[i])) { problem = "number out of range"; return false; }
    }
    return true;
}
// Returns -1 for anything but a hex digit, in either case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldCodec<Vec2>::decode(const Json& j, Vec2& out, DecodeContext&, std::string& problem) {
    float v[2] = {0, 0};
    if (!decodeFloats(j, v, 2, 2, problem)) return false;
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vec3>::decode(const Json& j, Vec3& out, DecodeContext&, std::string& problem) {
    // The third number is optional and stays 0, so [4, 5] gives (4, 5, 0).
    float v[3] = {0, 0, 0};
    if (!decodeFloats(j, v, 2, 3, problem)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Color>::decode(const Json& j, Color& out, DecodeContext&, std::string& problem) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 for the six-digit form, which fills only the first three parts.
            float parts[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each pair of digits makes one part: "#FF8000" runs three times and gives 255/255 =
            // 1, 128/255 = about 0.5 and 0.
            for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
                int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
                if (hi < 0 || lo < 0) { ok = false; break; }
                parts[k] = (hi * 16 + lo) / 255.0f;
            }
            if (ok) { out = {parts[0], parts[1], parts[2], parts[3]}; return true; }
        }
        problem = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    float v[4] = {0, 0, 0, 1};
    if (!decodeFloats(j, v, 3, 4, problem)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool FieldCodec<Ref<GameObject>>::decode(const Json& j, Ref<GameObject>& out, DecodeContext& context,
                                         std::string& problem) {
    // Null is a valid value that clears the reference, unlike a path that finds nothing, which is
    // an error.
    if (j.is_null()) { out.reset(); return true; }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        problem = "expected {\"ref\": \"Path/To/Object\"} or null";
        return false;
    }
    const std::string path = j["ref"].get<std::string>();
    // A context without findObject is treated as finding nothing, so a non-null reference then
    // fails.
    GameObject* target = context.findObject ? context.findObject(path) : nullptr;
    if (!target) {
        problem = "no object at \"" + path + "\"";
        return false;
    }
    out = target;
    return true;
}

Json FieldCodec<Ref<GameObject>>::encode(const Ref<GameObject>& v) {
    // An empty reference is written as null, which decode reads back as empty.
    if (!v) return nullptr;
    return Json{{"ref", v->path()}};
}

}  // namespace engine
