// The drawing pass: walks the live scene in hierarchy order and lets every drawing component draw
// itself through the renderer, with the world-to-pixel mapping of its space (a canvas or the main
// camera) and the opacity it inherits. The walk itself lives in ui/scene_walk.h and is shared with taps.
#pragma once
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class Engine;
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

// The reference canvas (1920 x 1080 units, origin at its centre) letter-boxed into the output.
ViewMapping canvasMapping(Vec2 outputPixels);

// Draws the live scene: every enabled component of every active object, depth first in hierarchy
// order, then black letter-box bars around the canvas and the services' notices: the short one, if it is
// showing, and the lasting one (progress cannot be saved) over every scene.
void drawScene(Engine& engine);

}  // namespace engine
