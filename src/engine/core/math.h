// Small value types shared by the whole engine: 2D/3D vectors, colours and rectangles.
// Plain aggregates with no invariants; y grows upward in world and canvas space.
#pragma once
#include <cmath>

namespace engine {

// Equality compares components exactly, with no tolerance, so results reached by different
// arithmetic can differ in the last bit and be unequal. Division does not check for zero.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared distance: (3, 4) gives 25 where length()
    // gives 5.
    constexpr float sqrLength() const { return x * x + y * y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of use: a Vec2 can be passed where a Vec3 is expected and gets z 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
};

struct Color {
    // The default is opaque white, which leaves any colour it is multiplied with unchanged.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is multiplied like the other channels and nothing is clamped: two colours with alpha
    // 0.5 give 0.25.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB and an alpha in [0, 1].
    static constexpr Color hex(unsigned rgb, float alpha = 1) {
        // Each byte is shifted down, masked and scaled to [0, 1]: 0xFF8000 gives r 1, g 128 / 255
        // (about 0.502) and b 0. Bits above the low 24 are ignored.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    // t is not clamped, so values outside [0, 1] extrapolate past a or b.
    static constexpr Color lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Axis-aligned rectangle by its centre and size.
struct Rect {
    Vec2 center;
    Vec2 size;
    // All four edges count as inside, so a point on an edge shared by two rectangles is in both. A
    // negative size contains no point.
    constexpr bool contains(Vec2 p) const {
        return p.x >= center.x - size.x / 2 && p.x <= center.x + size.x / 2 && p.y >= center.y - size.y / 2 &&
               p.y <= center.y + size.y / 2;
    }
    constexpr Vec2 min() const { return center - size / 2; }
    constexpr Vec2 max() const { return center + size / 2; }
    // Corners (0, 0) and (4, 2) give centre (2, 1) and size (4, 2). They are not sorted: swapped
    // corners give a negative size.
    static constexpr Rect fromCorners(Vec2 low, Vec2 high) { return {(low + high) / 2, high - low}; }
    constexpr bool operator==(const Rect&) const = default;
};

constexpr float degToRad = 3.14159265358979323846f / 180.0f;

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back unchanged.
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace engine
