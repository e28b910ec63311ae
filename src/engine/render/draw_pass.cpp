#include "engine/render/draw_pass.h"

#include "engine/core/viewport.h"

namespace engine {

ViewMapping canvasMapping(Vec2 out) {
    const Viewport viewport = Viewport::letterbox(out);
    const float ppu = viewport.size.x / referenceCanvasSize.x;
    return {{0, 0}, viewport.origin + viewport.size / 2, ppu > 0 ? ppu : 1};
}

}  // namespace engine
