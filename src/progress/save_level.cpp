/*
 * Keeps arrays, vectors, colours, booleans and 64-bit integers in a preference store that is used
 * here only through its string and integer values. An array becomes a byte block, a type code
 * followed by its payload, and is stored as Base64 text; a reader decodes the text, checks length
 * and type code, then converts the payload back. The numeric conversions share one cursor (idx)
 * and one four-byte scratch block, so Initialize has to run before each block's first conversion,
 * and two blocks can't be converted in turns. Array readers give the caller's default for a
 * missing key, but log an error and return an empty array for a value they can't read.
 */
#include "progress/save_level.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

using engine::Color;
using engine::Log;
using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

namespace {

const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The names stand in the order of ArrayType's numeric values, since callers index them with the
// enum cast to int. A code outside the table comes back as its number, which lets ShowArrayType
// print whatever byte was stored.
std::string typeName(int code) {
    static const char* names[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
    return code >= 0 && code < 8 ? names[code] : std::to_string(code);
}

void corrupt(const std::string& key) { Log::error("Corrupt preference file for " + key); }

// False, with its line, for a block of another kind than the reader's.
bool ofKind(const std::string& key, const std::vector<uint8_t>& bytes, ArrayType type, const std::string& kindName) {
    // Reads the first byte unchecked, so callers must have refused an empty block before this.
    if (bytes[0] == static_cast<uint8_t>(type)) return true;
    Log::error(key + " is not a " + kindName + " array");
    return false;
}

// Text lengths count UTF-16 units, so the stored form does not depend on how strings are held here.
bool toUtf16(const std::string& text, std::u16string& out) {
    // Strict decoding: any malformed sequence fails the whole text and leaves out partly filled.
    // Whatever passes can be turned back by toUtf8 into the same bytes, which the string arrays
    // rely on when they cut the text by unit counts.
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        // The last continuation byte would sit at i + extra, so a sequence cut off by the end of
        // the text is refused before the loop below reads past it.
        if (i + extra >= text.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Smallest code point that needs each number of extra bytes. A longer form than necessary
        // is refused: C0 80 decodes to 0, below the 0x80 that two bytes must reach. Encoded
        // surrogate halves are refused too, since they would be mistaken for parts of a pair in
        // the UTF-16 text.
        static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Beyond 16 bits a character takes two units. For 0x1F600 the remainder is 0xF600: its
        // upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00. Such a character
        // therefore counts as two towards a stored string length.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

// The reverse of toUtf16, and also the test of a cut made at a wrong place: a high surrogate
// without its low one, or a low one on its own, fails.
bool toUtf8(const std::u16string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            // Advances i onto the low half here, so the loop's own step moves past the whole pair.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;  // a pair cut in two
        }
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}

// A zero or negative size gives an empty array instead of a huge one from the conversion to
// size_t.
template <class T>
std::vector<T> filled(T value, int size) {
    return std::vector<T>(size > 0 ? static_cast<size_t>(size) : 0, value);
}

}  // namespace

// Three bytes become four characters, and missing bytes count as zero and show as padding. The
// single byte 5 makes the triple 0x050000, whose first two six-bit groups are 1 and 16, so the
// text is "BQ==".
std::string base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i];
        const uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t triple = (a << 16) | (b << 8) | c;
        out.push_back(kAlphabet[(triple >> 18) & 63]);
        out.push_back(kAlphabet[(triple >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=');
    }
    return out;
}

// Accepts only whole groups of four, without spaces or line breaks. Empty text succeeds with no
// bytes, so callers that go on to read the type code have to test for an empty result themselves.
// On failure out may hold the groups decoded so far.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the final group. Elsewhere "=" falls
            // through to base64Value, which answers -1, and the text is refused.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return false;  // data after padding
            v[k] = base64Value(c);
            if (v[k] < 0) return false;
        }
        const uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        // Each "=" stands for one byte that was never there: two leave one byte of the triple, one
        // leaves two.
        out.push_back(static_cast<uint8_t>(triple >> 16));
        if (padding < 2) out.push_back(static_cast<uint8_t>(triple >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(triple));
    }
    return true;
}

// Byte order and the cursor.

void SaveLevel::Initialize() {
    // The two offsets turn the scratch block's indexes round on a big-endian machine, so the
    // stored bytes are little-endian on either kind. The cursor starts at 1 because byte 0 holds
    // the type code.
    const bool little = std::endian::native == std::endian::little;
    endianDiff1 = little ? 0 : 3;
    endianDiff2 = little ? 0 : 1;
    idx = 1;
}

// With offsets 0 and 0 the scratch block is copied as 0, 1, 2, 3; with 3 and 1 it is copied as 3,
// 2, 1, 0. The integer 1 is thus stored as 1, 0, 0, 0 either way. Nothing here grows the block or
// checks its end: the caller must have sized it for four more bytes at the cursor.
void SaveLevel::ConvertTo4Bytes(Bytes& bytes) {
    bytes[idx] = byteBlock[endianDiff1];
    bytes[idx + 1] = byteBlock[1 + endianDiff2];
    bytes[idx + 2] = byteBlock[2 - endianDiff2];
    bytes[idx + 3] = byteBlock[3 - endianDiff1];
    idx += 4;
}

// Uses the same index mapping as ConvertTo4Bytes with the sides exchanged; a change to one needs
// the same change in the other. The caller must have checked that four bytes remain.
void SaveLevel::ConvertFrom4Bytes(const Bytes& bytes) {
    byteBlock[endianDiff1] = bytes[idx];
    byteBlock[1 + endianDiff2] = bytes[idx + 1];
    byteBlock[2 - endianDiff2] = bytes[idx + 2];
    byteBlock[3 - endianDiff1] = bytes[idx + 3];
    idx += 4;
}

void SaveLevel::ConvertInt32ToBytes(int32_t i, Bytes& bytes) {
    std::memcpy(byteBlock, &i, 4);
    ConvertTo4Bytes(bytes);
}

// Copies the bit pattern rather than converting the number, so the float reads back exactly.
void SaveLevel::ConvertFloatToBytes(float f, Bytes& bytes) {
    std::memcpy(byteBlock, &f, 4);
    ConvertTo4Bytes(bytes);
}

int32_t SaveLevel::ConvertBytesToInt32(const Bytes& bytes) {
    ConvertFrom4Bytes(bytes);
    int32_t v;
    std::memcpy(&v, byteBlock, 4);
    return v;
}

float SaveLevel::ConvertBytesToFloat(const Bytes& bytes) {
    ConvertFrom4Bytes(bytes);
    float v;
    std::memcpy(&v, byteBlock, 4);
    return v;
}

bool SaveLevel::SaveBytes(const std::string& key, const Bytes& bytes) { return Prefs::setString(key, base64Encode(bytes)); }

// The kind table: a row for each vector kind, the members stored (in stored order) and the value a
// too-short Float array reads as. Floats and integers are one component, the value itself.

namespace {

// The order of parts is the stored order. Rearranging a row would make values already saved read
// back with their components exchanged.
template <class T, size_t N>
struct Kind {
    ArrayType type;
    float T::*parts[N];
    T zero;
};

// The plain 0 has neither type nor parts, so a new element type without a row, or without its own
// typeOf and componentsOf, fails to compile instead of being stored wrongly.
template <class T>
constexpr auto kind = 0;  // floats and integers have no row
template <>
constexpr Kind<Vec2, 2> kind<Vec2>{ArrayType::Vector2, {&Vec2::x, &Vec2::y}, Vec2{}};
template <>
constexpr Kind<Vec3, 3> kind<Vec3>{ArrayType::Vector3, {&Vec3::x, &Vec3::y, &Vec3::z}, Vec3{}};
template <>
constexpr Kind<Quaternion, 4> kind<Quaternion>{
    ArrayType::Quaternion, {&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w}, Quaternion{}};
template <>
constexpr Kind<Color, 4> kind<Color>{ArrayType::Color, {&Color::r, &Color::g, &Color::b, &Color::a}, Color::clear()};

template <class T>
constexpr ArrayType typeOf = kind<T>.type;
template <>
constexpr ArrayType typeOf<float> = ArrayType::Float;
template <>
constexpr ArrayType typeOf<int32_t> = ArrayType::Int32;

template <class T>
constexpr size_t componentsOf = std::size(kind<T>.parts);
template <>
constexpr size_t componentsOf<float> = 1;
template <>
constexpr size_t componentsOf<int32_t> = 1;

}  // namespace

// The branches must be chosen at compile time: for int32_t and float, kind<T> is a bare 0 and the
// loop over its parts would not compile.
template <class T>
void SaveLevel::ConvertFrom(const T& element, Bytes& bytes) {
    if constexpr (std::is_same_v<T, int32_t>)
        ConvertInt32ToBytes(element, bytes);
    else if constexpr (std::is_same_v<T, float>)
        ConvertFloatToBytes(element, bytes);
    else
        for (float T::*part : kind<T>.parts) ConvertFloatToBytes(element.*part, bytes);
}

template <class T>
T SaveLevel::ConvertTo(const Bytes& bytes) {
    if constexpr (std::is_same_v<T, int32_t>)
        return ConvertBytesToInt32(bytes);
    else if constexpr (std::is_same_v<T, float>)
        return ConvertBytesToFloat(bytes);
    else {
        // Each pass of the loop moves the shared cursor by four bytes, so the components have to
        // be read in the table's order.
        T element = kind<T>.zero;
        for (float T::*part : kind<T>.parts) element.*part = ConvertBytesToFloat(bytes);
        return element;
    }
}

// Numeric arrays: the type code, then each element's components, 4 bytes each.

template <class T>
bool SaveLevel::SetValue(const std::string& key, const std::vector<T>& array) {
    // The size is exact, as the converters write by index. Three Vec3 values take 3 * 4 * 3 + 1 =
    // 37 bytes. An empty array still stores its type code, so it reads back as empty and not as
    // the default.
    Bytes bytes(componentsOf<T> * 4 * array.size() + 1, 0);
    bytes[0] = static_cast<uint8_t>(typeOf<T>);
    Initialize();
    for (const T& element : array) ConvertFrom(element, bytes);
    return SaveBytes(key, bytes);
}

// The default serves only a missing key. A value that is damaged or of another kind gives an empty
// array, so callers can't count on getting defaultSize elements.
template <class T>
std::vector<T> SaveLevel::GetValue(const std::string& key, T defaultValue, int defaultSize) {
    if (!Prefs::hasKey(key)) return filled(defaultValue, defaultSize);
    Bytes bytes;
    const size_t stride = componentsOf<T> * 4;
    // The length is tested before the type: a block of another kind whose length fits is "not a" kind.
    if (!base64Decode(Prefs::getString(key), bytes) || bytes.empty() || (bytes.size() - 1) % stride != 0) {
        corrupt(key);
        return {};
    }
    // Two floats fill 9 bytes, which also fits one Vector2, so only the type code tells them
    // apart. One float fills 5 bytes and has already failed the length test for Vector2, since 4
    // is no multiple of 8.
    if (!ofKind(key, bytes, typeOf<T>, typeName(static_cast<int>(typeOf<T>)))) return {};
    Initialize();
    const size_t count = (bytes.size() - 1) / stride;
    std::vector<T> list;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) list.push_back(ConvertTo<T>(bytes));
    return list;
}

bool SaveLevel::SetFloatArray(const std::string& key, const std::vector<float>& a) { return SetValue(key, a); }
std::vector<float> SaveLevel::GetFloatArray(const std::string& key, float d, int n) { return GetValue(key, d, n); }
bool SaveLevel::SetIntArray(const std::string& key, const std::vector<int32_t>& a) { return SetValue(key, a); }
std::vector<int32_t> SaveLevel::GetIntArray(const std::string& key, int32_t d, int n) { return GetValue(key, d, n); }
bool SaveLevel::SetVector2Array(const std::string& key, const std::vector<Vec2>& a) { return SetValue(key, a); }
std::vector<Vec2> SaveLevel::GetVector2Array(const std::string& key, Vec2 d, int n) { return GetValue(key, d, n); }
bool SaveLevel::SetVector3Array(const std::string& key, const std::vector<Vec3>& a) { return SetValue(key, a); }
std::vector<Vec3> SaveLevel::GetVector3Array(const std::string& key, Vec3 d, int n) { return GetValue(key, d, n); }
bool SaveLevel::SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& a) {
    return SetValue(key, a);
}
std::vector<Quaternion> SaveLevel::GetQuaternionArray(const std::string& key, Quaternion d, int n) {
    return GetValue(key, d, n);
}
bool SaveLevel::SetColorArray(const std::string& key, const std::vector<Color>& a) { return SetValue(key, a); }
std::vector<Color> SaveLevel::GetColorArray(const std::string& key, Color d, int n) { return GetValue(key, d, n); }

// Single values: a Float array of the kind's components.

template <class T>
bool SaveLevel::SetSingle(const std::string& key, const T& value) {
    // The block carries the Float code, not the code of the vector's own kind, so it is read back
    // by GetSingle or GetFloatArray; GetVector2Array and its like refuse it.
    std::vector<float> components;
    for (float T::*part : kind<T>.parts) components.push_back(value.*part);
    return SetFloatArray(key, components);
}

// The default is given only when the key is missing. An unreadable value comes back from
// GetFloatArray as an empty array and so ends as the kind's zero.
template <class T>
T SaveLevel::GetSingle(const std::string& key, const T& defaultValue) {
    if (!Prefs::hasKey(key)) return defaultValue;
    const std::vector<float> components = GetFloatArray(key);
    T value = kind<T>.zero;
    // Only too few components are refused. Extra ones are ignored, so a stored colour read as a
    // Vector3 gives its r, g and b as x, y and z.
    if (components.size() < componentsOf<T>) return value;
    for (size_t i = 0; i < componentsOf<T>; ++i) value.*kind<T>.parts[i] = components[i];
    return value;
}

bool SaveLevel::SetVector2(const std::string& key, Vec2 v) { return SetSingle(key, v); }
Vec2 SaveLevel::GetVector2(const std::string& key, Vec2 defaultValue) { return GetSingle(key, defaultValue); }
bool SaveLevel::SetVector3(const std::string& key, Vec3 v) { return SetSingle(key, v); }
Vec3 SaveLevel::GetVector3(const std::string& key, Vec3 defaultValue) { return GetSingle(key, defaultValue); }
bool SaveLevel::SetQuaternion(const std::string& key, Quaternion q) { return SetSingle(key, q); }
Quaternion SaveLevel::GetQuaternion(const std::string& key, Quaternion defaultValue) {
    return GetSingle(key, defaultValue);
}
bool SaveLevel::SetColor(const std::string& key, Color c) { return SetSingle(key, c); }
Color SaveLevel::GetColor(const std::string& key, Color defaultValue) { return GetSingle(key, defaultValue); }

// Booleans and longs: plain integers.

bool SaveLevel::SetBool(const std::string& name, bool value) { return Prefs::setInt(name, value ? 1 : 0); }
// Only a stored 1 is true; any other integer, 2 for instance, reads as false.
bool SaveLevel::GetBool(const std::string& name, bool defaultValue) {
    return Prefs::getInt(name, defaultValue ? 1 : 0) == 1;
}

// Works on the unsigned pattern so that the shift brings in no sign bits. For -2 the low half is
// -2 and the high half is -1; for 2147483648 they are -2147483648 and 0.
void SaveLevel::SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits) {
    const auto bits = static_cast<uint64_t>(input);
    lowBits = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
    highBits = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

void SaveLevel::SetLong(const std::string& key, int64_t value) {
    int32_t low, high;
    SplitLong(value, low, high);
    // Both halves or neither: a half-written number reads as another number.
    Prefs::transaction([&] {
        Prefs::setInt(key + "_lowBits", low);
        Prefs::setInt(key + "_highBits", high);
    });
}

// The default is split in the same way as a stored number, so two missing halves join to exactly
// the default. The key suffixes must match those in SetLong.
int64_t SaveLevel::GetLong(const std::string& key, int64_t defaultValue) {
    int32_t lowDefault, highDefault;
    SplitLong(defaultValue, lowDefault, highDefault);
    const int32_t high = Prefs::getInt(key + "_highBits", highDefault);
    const int32_t low = Prefs::getInt(key + "_lowBits", lowDefault);
    // The low half goes through uint32_t before it is widened. Widened as a signed number, a
    // negative low half would fill the upper 32 bits with ones and wipe out the high half.
    const uint64_t joined = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<int64_t>(joined);
}

// Booleans: a count and packed bits.

bool SaveLevel::SetBoolArray(const std::string& key, const std::vector<bool>& a) {
    // One type byte, four count bytes, then eight flags to a byte, rounded up: ten flags take 2 +
    // 5 = 7 bytes. Flag 9 is bit 1 of byte 6. The count is stored because the last byte alone
    // can't show how many of its bits are in use.
    Bytes bytes((a.size() + 7) / 8 + 5, 0);
    bytes[0] = static_cast<uint8_t>(ArrayType::Bool);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]) bytes[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    // Puts the cursor at 1, so the count lands in bytes 1 to 4, just before the flags.
    Initialize();
    ConvertInt32ToBytes(static_cast<int32_t>(a.size()), bytes);
    return SaveBytes(key, bytes);
}

std::vector<bool> SaveLevel::GetBoolArray(const std::string& key, bool defaultValue, int defaultSize) {
    if (!Prefs::hasKey(key)) return filled(defaultValue, defaultSize);
    Bytes bytes;
    // Five bytes, the type code and the count, are the least a block can have; an empty array is
    // stored as just those.
    if (!base64Decode(Prefs::getString(key), bytes) || bytes.size() < 5) {
        corrupt(key);
        return {};
    }
    if (!ofKind(key, bytes, ArrayType::Bool, "boolean")) return {};
    Initialize();
    const int32_t count = ConvertBytesToInt32(bytes);
    const size_t bits = (bytes.size() - 5) * 8;
    // A count past the bits reads the rest as false, up to the cap; a negative count, or one past the
    // cap (a read must not allocate gigabytes for a few stored bytes), is corrupt.
    if (count < 0 || static_cast<size_t>(count) > std::max(bits, kMaxBoolArrayCount)) {
        corrupt(key);
        return {};
    }
    std::vector<bool> out(static_cast<size_t>(count), false);
    // The second limit keeps the index inside the block when the count is larger than the stored
    // bits. With 7 bytes there are 16 bits, so a count of 20 leaves flags 16 to 19 false.
    for (size_t i = 0; i < out.size() && i < bits; ++i) out[i] = (bytes[5 + i / 8] >> (i % 8)) & 1u;
    return out;
}

// Strings: Base64 lengths, "|", the strings joined.

bool SaveLevel::SetStringArray(const std::string& key, const std::vector<std::optional<std::string>>& a) {
    // One length byte for each string after the type code. Every refusal below returns before the
    // store is touched, so whatever the key held before stays.
    Bytes bytes(a.size() + 1, 0);
    bytes[0] = static_cast<uint8_t>(ArrayType::String);
    Initialize();
    std::string joined;
    for (const auto& s : a) {
        if (!s) {
            Log::error("Can't save null entries in the string array when setting " + key);
            return false;
        }
        std::u16string units16;
        if (!toUtf16(*s, units16)) {
            // Its reader could not split the joined text again: the whole key would read as corrupt.
            Log::error("Strings must be UTF-8 text when setting " + key);
            return false;
        }
        // A length has to fit in one byte, hence the limit of 255 units. It is tighter than 255
        // characters for text with surrogate pairs, as each pair takes two.
        const size_t units = units16.size();
        if (units >= 256) {
            Log::error("Strings cannot be longer than 255 characters when setting " + key);
            return false;
        }
        bytes[idx++] = static_cast<uint8_t>(units);
        joined += *s;
    }
    // The array "ab", "é" stores the lengths 2 and 1 in the block and "abé" after the bar. The
    // text itself is kept as UTF-8; only the counting is in UTF-16 units.
    return Prefs::setString(key, base64Encode(bytes) + "|" + joined);
}

std::vector<std::string> SaveLevel::GetStringArray(const std::string& key, const std::string& defaultValue,
                                                   int defaultSize) {
    if (!Prefs::hasKey(key)) return filled(defaultValue, defaultSize);
    const std::string stored = Prefs::getString(key);
    const size_t bar = stored.find('|');
    Bytes bytes;
    std::u16string text;
    // The first bar is the separator, because the Base64 alphabet has none; later bars belong to
    // the strings. Even the type code alone encodes to four characters, so a bar before position 4
    // can't follow a whole block.
    if (bar == std::string::npos || bar < 4 || !base64Decode(stored.substr(0, bar), bytes) || bytes.empty() ||
        !toUtf16(stored.substr(bar + 1), text)) {
        corrupt(key);
        return {};
    }
    if (!ofKind(key, bytes, ArrayType::String, "string")) return {};
    Initialize();
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t k = 1; k < bytes.size(); ++k) {
        // The cursor and k both start at 1 and move together, so each pass takes the next length
        // byte.
        const size_t length = bytes[idx++];
        std::string piece;
        // The lengths must stay within the text and must not split a surrogate pair. A failure at
        // any string drops those already read, so the caller gets all the strings or none.
        if (start + length > text.size() || !toUtf8(text.substr(start, length), piece)) {
            corrupt(key);
            return {};
        }
        out.push_back(std::move(piece));
        start += length;
    }
    return out;
}

// A diagnostic that logs the kind a key holds. It looks only at the type code and does not check
// that the payload's length fits it.
void SaveLevel::ShowArrayType(const std::string& key) {
    std::string stored = Prefs::getString(key);
    // A string array's value holds its Base64 block before the first "|".
    if (size_t bar = stored.find('|'); bar != std::string::npos) stored.resize(bar);
    Bytes bytes;
    if (!base64Decode(stored, bytes)) return corrupt(key);
    // Empty Base64 text decodes without error but has no type byte to read, so nothing is logged.
    if (bytes.empty()) return;
    Log::info(key + " is a " + typeName(bytes[0]) + " array");
}
