// Spatial navigation: which of a set of points an arrow key leads to. Shared by the board's keyboard
// ring and the interface's focus, so both move the same way. Pure geometry, no state.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The index of the point an arrow from `from` in `direction` reaches, or -1 when none lies that way.
// Candidates are the points in the half-plane ahead (more than `minAhead` along the direction); the
// nearest wins, a tie goes to the smaller sideways offset, then to the earlier point.
int nearestAhead(Vec2 from, Vec2 direction, const std::vector<Vec2>& points, float minAhead);

}  // namespace engine
