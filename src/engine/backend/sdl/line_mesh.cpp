#include "engine/backend/sdl/line_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float pi = 3.14159265358979323846f;

// A cross-section of the line: its centre, the offsets of both edges in units of the half width, and the
// line's width there.
struct Station {
    Vec2 center, left, right;
    float width = 0;
};

Vec2 normalized(Vec2 v) {
    float len = v.length();
    return len > 0 ? v / len : Vec2{1, 0};
}
Vec2 leftNormal(Vec2 d) { return {-d.y, d.x}; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 rotated(Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Arc steps for a radius, so the chord never strays more than about a third of a pixel from the circle.
float arcStep(float radius) {
    if (radius <= 0.35f) return pi / 2;
    return std::clamp(2 * std::acos(1 - 0.35f / radius), 0.08f, pi / 2);
}

// Directions from `from` to `to`, both included; a half turn goes round through `through`.
void arc(Vec2 from, Vec2 to, Vec2 through, float step, std::vector<Vec2>& out) {
    float angle = std::atan2(cross(from, to), Vec2::dot(from, to));
    if (std::fabs(angle) > pi - 1e-3f) {
        Vec2 mid = rotated(from, pi / 2);
        angle = Vec2::dot(mid, through) >= 0 ? pi : -pi;
    }
    int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / step)));
    for (int i = 0; i <= steps; ++i) out.push_back(rotated(from, angle * i / steps));
}

}  // namespace

void appendPolyline(const std::vector<Vec2>& input, float startWidth, float endWidth, SDL_Color color,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    if (!(startWidth >= 0) || !(endWidth >= 0) || !(std::max(startWidth, endWidth) > 0) || input.empty()) return;
    std::vector<Vec2> pts;
    pts.reserve(input.size());
    for (Vec2 p : input) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (pts.empty() || Vec2::distance(pts.back(), p) > 0.05f) pts.push_back(p);
    }
    if (pts.empty()) return;

    // The width at each point follows the length covered so far.
    std::vector<float> widthAt(pts.size(), startWidth);
    float total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += Vec2::distance(pts[i - 1], pts[i]);
    float covered = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        covered += Vec2::distance(pts[i - 1], pts[i]);
        widthAt[i] = total > 0 ? startWidth + (endWidth - startWidth) * (covered / total) : startWidth;
    }
    // Joins and arcs are planned for the widest part, so they fit everywhere.
    float widest = std::max(startWidth, endWidth);
    float outer = std::max(widest / 2 - 0.5f, 0.0f) + 1;
    float step = arcStep(outer);
    float here = startWidth;  // the width of the stations being added

    std::vector<Station> st;
    std::vector<Vec2> dirs;
    auto cap = [&](Vec2 center, Vec2 d, bool start) {
        Vec2 n = leftNormal(d);
        int steps = std::max(1, static_cast<int>(std::ceil((pi / 2) / step)));
        for (int i = 0; i <= steps; ++i) {
            float t = (pi / 2) * i / steps;
            if (start) {
                st.push_back({center, -d * std::cos(t) + n * std::sin(t), -d * std::cos(t) - n * std::sin(t), here});
            } else {
                st.push_back({center, n * std::cos(t) + d * std::sin(t), -n * std::cos(t) + d * std::sin(t), here});
            }
        }
    };

    if (pts.size() == 1) {
        here = widest;
        cap(pts[0], {1, 0}, true);
        cap(pts[0], {1, 0}, false);
    } else {
        cap(pts[0], normalized(pts[1] - pts[0]), true);
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            Vec2 p = pts[i];
            here = widthAt[i];
            Vec2 a = normalized(p - pts[i - 1]), b = normalized(pts[i + 1] - p);
            float lenIn = Vec2::distance(p, pts[i - 1]), lenOut = Vec2::distance(pts[i + 1], p);
            Vec2 n0 = leftNormal(a), n1 = leftNormal(b);
            float c = Vec2::dot(a, b);
            if (c > 0.9998f) {
                Vec2 m = (n0 + n1) / (1 + c);
                st.push_back({p, m, -m, here});
                continue;
            }
            bool turnLeft = Vec2::dot(b, n0) > 0;
            float halfTan = c > -0.999f ? std::fabs(cross(a, b)) / (1 + c) : 1e9f;
            bool fits = outer * halfTan <= 0.5f * std::min(lenIn, lenOut);
            dirs.clear();
            arc(turnLeft ? -n0 : n0, turnLeft ? -n1 : n1, a, step, dirs);
            if (fits) {
                Vec2 m = (n0 + n1) / (1 + c);
                Vec2 inner = turnLeft ? m : -m;
                for (Vec2 o : dirs) st.push_back(turnLeft ? Station{p, inner, o, here} : Station{p, o, inner, here});
            } else {
                // Too sharp for a mitre inside the segments: pivot on the centre instead.
                st.push_back({p, n0, -n0, here});
                for (Vec2 o : dirs) st.push_back(turnLeft ? Station{p, {0, 0}, o, here} : Station{p, o, {0, 0}, here});
                st.push_back({p, n1, -n1, here});
            }
        }
        here = widthAt.back();
        cap(pts.back(), normalized(pts.back() - pts[pts.size() - 2]), false);
    }

    int base = static_cast<int>(vertices.size());
    auto vertex = [&](Vec2 p, SDL_Color col) { vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, col, SDL_FPoint{0, 0}}); };
    for (const Station& s : st) {
        // The solid core stops half a pixel inside the edge; the fringe fades over the pixel across it.
        // Thinner than a pixel, the line fades instead of thinning further.
        float core = std::max(s.width / 2 - 0.5f, 0.0f);
        float rim = core + 1;
        SDL_Color solid = color;
        if (s.width < 1) solid.a = static_cast<Uint8>(std::lround(color.a * s.width));
        SDL_Color faded = solid;
        faded.a = 0;
        vertex(s.center + s.left * rim, faded);
        vertex(s.center + s.left * core, solid);
        vertex(s.center + s.right * core, solid);
        vertex(s.center + s.right * rim, faded);
    }
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        int a = base + static_cast<int>(i) * 4, b = a + 4;
        // Left fringe, core, right fringe: three quads between neighbouring cross-sections.
        for (int k = 0; k < 3; ++k) {
            int a0 = a + k, a1 = a + k + 1, b0 = b + k, b1 = b + k + 1;
            indices.insert(indices.end(), {a0, a1, b0, a1, b1, b0});
        }
    }
}

}  // namespace engine
