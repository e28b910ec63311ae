// Triangle meshes for the SDL renderer's untextured drawing: thick polylines with round joins and caps
// and a one-pixel fading fringe for anti-aliasing. Appends to caller-owned buffers; degenerate input gives
// no triangles.
#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Inner turns meet at the mitre point and outer turns follow an arc, so a translucent line does not
// darken where its pieces would overlap (very sharp turns fall back to overlapping pieces). The width runs
// from startWidth at the first point to endWidth at the last, in proportion to the length covered.
void appendPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, SDL_Color color,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);

}  // namespace engine
