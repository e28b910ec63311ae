// SaveLevel: typed values over the preference store. Booleans and 64-bit integers as plain integers;
// vectors, quaternions, colours and arrays as a small byte block (type code, then 4-byte little-endian
// components) stored as Base64 text; string arrays as Base64 lengths, "|", and the joined strings.
// Rejected stored data reads as empty (or zero) with a "Corrupt preference file for " style log line and
// is never changed by a read. Setters answer whether the store took the write. Main thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

enum class ArrayType : uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7 };

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
};

class SaveLevel {
public:
    SaveLevel() = delete;

    // A getter's default stands only for a missing key; without one a missing key reads as zero, false,
    // the identity rotation, the clear colour or an empty array, as a stored value too short to read does.
    static bool SetBool(const std::string& name, bool value);
    static bool GetBool(const std::string& name, bool defaultValue = false);
    static void SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);

    // Single vectors, quaternions and colours are Float arrays of their components.
    static bool SetVector2(const std::string& key, engine::Vec2 vector);
    static engine::Vec2 GetVector2(const std::string& key, engine::Vec2 defaultValue);
    static bool SetVector3(const std::string& key, engine::Vec3 vector);
    static engine::Vec3 GetVector3(const std::string& key, engine::Vec3 defaultValue = {});
    static bool SetQuaternion(const std::string& key, Quaternion vector);
    static Quaternion GetQuaternion(const std::string& key, Quaternion defaultValue = {});
    static bool SetColor(const std::string& key, engine::Color color);
    static engine::Color GetColor(const std::string& key, engine::Color defaultValue = engine::Color::clear());

    // Array getters: defaultSize copies of defaultValue for a missing key.
    static bool SetFloatArray(const std::string& key, const std::vector<float>& floatArray);
    static std::vector<float> GetFloatArray(const std::string& key, float defaultValue = 0, int defaultSize = 0);
    static bool SetIntArray(const std::string& key, const std::vector<int32_t>& intArray);
    static std::vector<int32_t> GetIntArray(const std::string& key, int32_t defaultValue = 0, int defaultSize = 0);
    static bool SetVector2Array(const std::string& key, const std::vector<engine::Vec2>& vector2Array);
    static std::vector<engine::Vec2> GetVector2Array(const std::string& key, engine::Vec2 defaultValue = {},
                                                     int defaultSize = 0);
    static bool SetVector3Array(const std::string& key, const std::vector<engine::Vec3>& vector3Array);
    static std::vector<engine::Vec3> GetVector3Array(const std::string& key, engine::Vec3 defaultValue = {},
                                                     int defaultSize = 0);
    static bool SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& quaternionArray);
    static std::vector<Quaternion> GetQuaternionArray(const std::string& key, Quaternion defaultValue = {},
                                                      int defaultSize = 0);
    static bool SetColorArray(const std::string& key, const std::vector<engine::Color>& colorArray);
    static std::vector<engine::Color> GetColorArray(const std::string& key, engine::Color defaultValue = {},
                                                    int defaultSize = 0);
    // A stored count past the packed bits reads the missing ones as false, up to this many entries; a
    // larger count (or a negative one) is corrupt.
    static constexpr size_t kMaxBoolArrayCount = 1u << 20;
    static bool SetBoolArray(const std::string& key, const std::vector<bool>& boolArray);
    static std::vector<bool> GetBoolArray(const std::string& key, bool defaultValue = false, int defaultSize = 0);
    // An absent entry (nullopt), a string of 256 or more UTF-16 units or one that is not UTF-8 refuses
    // the whole array: false, one error line, nothing stored.
    static bool SetStringArray(const std::string& key, const std::vector<std::optional<std::string>>& stringArray);
    static std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue = "",
                                                   int defaultSize = 0);

    static void ShowArrayType(const std::string& key);

private:
    using Bytes = std::vector<uint8_t>;
    static void Initialize();
    static void SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits);
    static bool SaveBytes(const std::string& key, const Bytes& bytes);
    // The one writer and reader of the numeric kinds and of the single values; what differs between the
    // kinds (type code, components, zero) is a row of the kind table in save_level.cpp.
    template <class T>
    static bool SetValue(const std::string& key, const std::vector<T>& array);
    template <class T>
    static std::vector<T> GetValue(const std::string& key, T defaultValue, int defaultSize);
    template <class T>
    static bool SetSingle(const std::string& key, const T& value);
    template <class T>
    static T GetSingle(const std::string& key, const T& defaultValue);
    template <class T>
    static void ConvertFrom(const T& element, Bytes& bytes);
    template <class T>
    static T ConvertTo(const Bytes& bytes);
    static void ConvertInt32ToBytes(int32_t i, Bytes& bytes);
    static void ConvertFloatToBytes(float f, Bytes& bytes);
    static int32_t ConvertBytesToInt32(const Bytes& bytes);
    static float ConvertBytesToFloat(const Bytes& bytes);
    static void ConvertTo4Bytes(Bytes& bytes);
    static void ConvertFrom4Bytes(const Bytes& bytes);

    static inline int endianDiff1 = 0;
    static inline int endianDiff2 = 0;
    static inline size_t idx = 1;
    static inline uint8_t byteBlock[4] = {0, 0, 0, 0};
};

// Standard Base64 (RFC 4648, "+" and "/", "=" padding, no line breaks).
std::string base64Encode(const std::vector<uint8_t>& bytes);
// False for text that is not canonical padded Base64.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);
