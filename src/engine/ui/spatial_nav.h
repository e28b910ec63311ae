// Spatial navigation: which of a set of places an arrow key leads to. Shared by the board's keyboard
// ring (tile centres) and the interface's focus (button rectangles), so both move by one rule. Pure
// geometry, no state.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The index of the rectangle an arrow from `from` in `direction` reaches, or -1 when none lies that way.
// Candidates are those whose near edge lies in the half-plane ahead of this centre (more than
// `minAhead` along the direction; for points, their centre); the nearest wins, measured across the gap
// between the two rectangles with the part across the direction counted `sidewaysWeight` times
// (buttons: a card level with this one beats a slanted one a little nearer); a tie goes to the smaller
// sideways offset of the centres, then to the earlier rectangle.
int nearestAhead(const Rect& from, Vec2 direction, const std::vector<Rect>& targets, float minAhead,
                 float sidewaysWeight);
// Points (the board's tiles): the plain distance between centres decides.
int nearestAhead(Vec2 from, Vec2 direction, const std::vector<Vec2>& points, float minAhead);

}  // namespace engine
