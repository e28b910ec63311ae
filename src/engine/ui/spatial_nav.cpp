#include "engine/ui/spatial_nav.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// How far apart two intervals on one axis are; 0 when they overlap.
float gapBetween(float centerA, float halfA, float centerB, float halfB) {
    return std::max(0.0f, std::fabs(centerB - centerA) - halfA - halfB);
}
}  // namespace

int nearestAhead(const Rect& from, Vec2 direction, const std::vector<Rect>& targets, float minAhead, float sidewaysWeight) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0) return -1;
    const Vec2 ahead{direction.x / length, direction.y / length};
    int best = -1;
    float bestDistance = 0, bestSideways = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Rect& t = targets[i];
        const Vec2 d{t.center.x - from.center.x, t.center.y - from.center.y};
        // Ahead means the target's near edge is past this centre: a wide button straddling the line
        // of sight is not "to the right" of a small one under it.
        const float nearEdge = d.x * ahead.x + d.y * ahead.y - (std::fabs(ahead.x) * t.size.x + std::fabs(ahead.y) * t.size.y) / 2;
        if (!(nearEdge > minAhead)) continue;
        const float gx = gapBetween(from.center.x, from.size.x / 2, t.center.x, t.size.x / 2);
        const float gy = gapBetween(from.center.y, from.size.y / 2, t.center.y, t.size.y / 2);
        // The gap across the direction counts `sidewaysWeight` times.
        const float gapAlong = std::fabs(ahead.x) * gx + std::fabs(ahead.y) * gy;
        const float gapAcross = (std::fabs(ahead.y) * gx + std::fabs(ahead.x) * gy) * sidewaysWeight;
        const float distance = gapAlong * gapAlong + gapAcross * gapAcross;
        const float sideways = std::fabs(d.x * ahead.y - d.y * ahead.x);
        // Positions come from float layouts: distances within a millionth count as equal.
        const float slack = 1e-6f * (distance + bestDistance);
        const bool nearer = best < 0 || distance < bestDistance - slack;
        const bool tie = best >= 0 && std::fabs(distance - bestDistance) <= slack;
        if (nearer || (tie && sideways < bestSideways - 1e-4f * (1 + sideways))) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestSideways = sideways;
        }
    }
    return best;
}

int nearestAhead(Vec2 from, Vec2 direction, const std::vector<Vec2>& points, float minAhead) {
    std::vector<Rect> targets;
    targets.reserve(points.size());
    for (const Vec2& p : points) targets.push_back({p, {0, 0}});
    return nearestAhead(Rect{from, {0, 0}}, direction, targets, minAhead, 1);
}

}  // namespace engine
