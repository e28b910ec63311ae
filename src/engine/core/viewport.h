// The viewport: the 16:9 area of the output, letter-boxed and centred, that the canvas and the world
// camera draw into. Input reports the pointer and the screen size in its pixels (origin at its
// bottom-left, y up), so a script's half width is orthographic half height x width / height on every
// window shape. A value type with no state; an empty output gives an empty viewport.
#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

// Canvas units, which are also the world units of the default camera.
inline constexpr Vec2 referenceCanvasSize{1920, 1080};

struct Viewport {
    Vec2 origin;  // top-left corner in output pixels (y down, as the window counts them)
    Vec2 size;    // pixels

    static Viewport letterbox(Vec2 output) {
        const float scale = std::max(0.0f, std::min(output.x / referenceCanvasSize.x, output.y / referenceCanvasSize.y));
        const Vec2 size = referenceCanvasSize * scale;
        return {(output - size) / 2, size};
    }
    // Output pixels (y down) -> viewport pixels (y up, origin bottom-left); points in the bars fall outside.
    Vec2 fromOutput(Vec2 outputPixels) const {
        return {outputPixels.x - origin.x, origin.y + size.y - outputPixels.y};
    }
    Vec2 toOutput(Vec2 viewportPixels) const {
        return {origin.x + viewportPixels.x, origin.y + size.y - viewportPixels.y};
    }
};

}  // namespace engine
