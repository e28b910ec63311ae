/*
 * Builds the canvas mapping; a scale not above zero becomes 1, so toWorld() can divide.
 */
#include "engine/render/draw_pass.h"

#include "engine/core/viewport.h"

namespace engine {

ViewMapping canvasMapping(Vec2 out) {
    const float ppu = Viewport{out, {}}.canvasScale();
    return {{0, 0}, out / 2, ppu > 0 ? ppu : 1};
}

}  // namespace engine
