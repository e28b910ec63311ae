// What a drawing component is handed: the renderer, the world-to-pixel mapping of its space (a canvas or
// the main camera), the opacity it inherits and its drawn transform; and the canvas mapping. Plain
// values with no state. The pass that walks the scene is runtime/draw_scene.h.
#pragma once
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class GameObject;

// Maps world (or canvas) units to output pixels: pixel = centerPixels + (p - focus) * pixelsPerUnit,
// with y flipped (pixels grow downward).
struct ViewMapping {
    Vec2 focus;                 // world point at the centre of the view
    Vec2 centerPixels;
    float pixelsPerUnit = 1;
    Vec2 toPixels(Vec2 world) const {
        return {centerPixels.x + (world.x - focus.x) * pixelsPerUnit, centerPixels.y - (world.y - focus.y) * pixelsPerUnit};
    }
    Vec2 toWorld(Vec2 pixels) const {
        return {focus.x + (pixels.x - centerPixels.x) / pixelsPerUnit, focus.y - (pixels.y - centerPixels.y) / pixelsPerUnit};
    }
};

struct DrawContext {
    Renderer& renderer;
    ViewMapping view;
    float alpha = 1;         // inherited opacity (canvas groups, animated alpha)
    // The object being drawn, as drawn: centre, rotation and scale include its animation offsets.
    Vec2 position;
    float rotationDeg = 0;
    Vec2 scale{1, 1};

    Vec2 pixelCenter() const { return view.toPixels(position); }
    // A rectangle of the object's local units (its size()) in output pixels, as drawn.
    Vec2 pixelSize(Vec2 localSize) const {
        return {localSize.x * std::fabs(scale.x) * view.pixelsPerUnit, localSize.y * std::fabs(scale.y) * view.pixelsPerUnit};
    }
};

// The canvas (origin at the output's centre) at the view model's scale: the 1920 x 1080 reference fits.
ViewMapping canvasMapping(Vec2 outputPixels);

}  // namespace engine
