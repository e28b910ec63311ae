// The view model: the whole output, with the 1920 x 1080 reference canvas fitted into it by the smaller
// of the two scale factors and centred, so the reference area is always on screen and the rest of the
// window is more canvas on the long side. The world camera maps the same way (ui/camera.h), and Input
// reports the pointer and the screen size in the output's pixels (origin at the bottom-left, y up). The
// safe-area insets are edges of the output a phone's notch or rounded corners cover (zero on a
// desktop); anchored interface elements keep inside them. The hold is upright when the output is taller
// than wide by a margin (a square window keeps the landscape hold); elements with an upright design take
// it then; one far wider than 16:9 is wide (short), and elements with a wide design take that. A value
// type; an empty output gives scale 0.
#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

// Canvas units, which are also the world units of the default camera.
inline constexpr Vec2 referenceCanvasSize{1920, 1080};
// The upright design: the same canvas units on a 9:16 screen (the width is the reference's width, since
// a tall output fits the reference by its width).
inline constexpr Vec2 uprightCanvasSize{1920, 1920.0f * 16 / 9};
// Height over width beyond which the hold is upright: near-square windows keep one layout.
inline constexpr float uprightAspect = 1.2f;
// Width over height from which a landscape window is short (a phone held sideways): far wider than 16:9,
// so every 16:9 window keeps the landscape design.
inline constexpr float wideAspect = 2;

// Pixels covered at each edge of the output.
struct EdgeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const EdgeInsets&) const = default;
};

struct Viewport {
    Vec2 output;        // pixels
    EdgeInsets insets;  // pixels, from the output's edges

    bool upright() const { return output.x > 0 && output.y > output.x * uprightAspect; }
    // Short landscape: elements with a wide design take it (larger, on the same 1920 x 1080 reference).
    bool wide() const { return output.y > 0 && output.x >= output.y * wideAspect; }
    // The design the hold's anchored elements were placed on.
    Vec2 designSize() const { return upright() ? uprightCanvasSize : referenceCanvasSize; }

    // Output pixels per canvas unit: the reference fits the output.
    float canvasScale() const {
        return std::max(0.0f, std::min(output.x / referenceCanvasSize.x, output.y / referenceCanvasSize.y));
    }
    // The whole output in canvas units (origin at its centre, y up): the reference, and more on the long side.
    Rect canvasRect() const {
        const float scale = canvasScale();
        return {{0, 0}, scale > 0 ? output / scale : referenceCanvasSize};
    }
    // The output less its insets, in canvas units; an inset too large for the output leaves a line, never
    // an inverted rectangle.
    Rect safeCanvasRect() const {
        const float scale = canvasScale();
        const Rect whole = canvasRect();
        if (scale <= 0) return whole;
        Vec2 low = whole.min() + Vec2{std::max(insets.left, 0.0f), std::max(insets.bottom, 0.0f)} / scale;
        Vec2 high = whole.max() - Vec2{std::max(insets.right, 0.0f), std::max(insets.top, 0.0f)} / scale;
        if (low.x > high.x) low.x = high.x = (low.x + high.x) / 2;
        if (low.y > high.y) low.y = high.y = (low.y + high.y) / 2;
        return Rect::fromCorners(low, high);
    }
    // Output pixels (y down, as windows count them) <-> screen pixels (y up, origin bottom-left).
    Vec2 fromOutput(Vec2 outputPixels) const { return {outputPixels.x, output.y - outputPixels.y}; }
    Vec2 toOutput(Vec2 screenPixels) const { return {screenPixels.x, output.y - screenPixels.y}; }
};

}  // namespace engine
