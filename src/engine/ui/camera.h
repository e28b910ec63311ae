// Orthographic camera: maps world space to output pixels for everything outside a Canvas. The view is
// centred on the camera object's world position and fills the whole output: it shows at least the
// reference area (2 x orthographicSize high, 16:9 of it wide) and more along the long side, like the
// canvas, so the default camera (size 540 at the origin) maps exactly like the canvas at every window
// shape. Screen pixels are the output's (origin bottom-left, y up), as Input reports them, so the view's
// half width is always orthographic half height x screen width / screen height.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_pass.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 540;  // half the view height in world units

    Camera();  // every camera is known from its creation, so main() never searches the scene

    // The first active Camera (in hierarchy order) on an object tagged "MainCamera", else the first
    // active Camera; null when the current engine's scene has none.
    static Camera* main();

    // Half width and half height of the view in world units on an output of that many pixels.
    Vec2 viewHalfExtents(Vec2 outputPixels) const;
    // The half height the view shows on the current output: orthographicSize (guarded against zero and
    // below) when it is 16:9 or wider, more when it is narrower.
    float orthographicHalfHeight() const;
    ViewMapping mapping(Vec2 outputPixels) const;
    // Screen pixels (y up, origin bottom-left) <-> world units, through this camera and the current output.
    Vec2 screenToWorld(Vec2 pixelsYUp) const;
    Vec2 worldToScreen(Vec2 world) const;

    // The same through the main camera, or through the canvas mapping when there is none.
    static Vec2 screenToWorldPoint(Vec2 pixelsYUp);
    static Vec2 worldToScreenPoint(Vec2 world);

    template <class B> static void reflect(B& b) { b.field("orthographicSize", &Camera::orthographicSize); }
};

}  // namespace engine
