#include "engine/ui/spatial_nav.h"

#include <cmath>

namespace engine {

int nearestAhead(Vec2 from, Vec2 direction, const std::vector<Vec2>& points, float minAhead) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0) return -1;
    const Vec2 ahead{direction.x / length, direction.y / length};
    int best = -1;
    float bestDistance = 0, bestSideways = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 d{points[i].x - from.x, points[i].y - from.y};
        const float along = d.x * ahead.x + d.y * ahead.y;
        if (!(along > minAhead)) continue;
        const float distance = d.x * d.x + d.y * d.y;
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

}  // namespace engine
