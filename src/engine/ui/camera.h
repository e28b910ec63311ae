// Orthographic camera: maps world space to output pixels for everything outside a Canvas. The view is
// centred on the camera object's world position and shows 2 x orthographicSize world units of height
// in the viewport (the 16:9 area letter-boxed like the canvas), so the default camera (size 540 at the
// origin) maps exactly like the canvas. Screen pixels here are the viewport's (origin bottom-left, y up),
// as Input reports them: the viewport's right edge is orthographic half height x 16 / 9 from the centre.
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

    float orthographicHalfHeight() const;  // orthographicSize, guarded against zero and below
    ViewMapping mapping(Vec2 outputPixels) const;
    // Viewport pixels (y up, origin bottom-left) <-> world units, through this camera and the current output.
    Vec2 screenToWorld(Vec2 pixelsYUp) const;
    Vec2 worldToScreen(Vec2 world) const;

    // The same through the main camera, or through the canvas mapping when there is none.
    static Vec2 screenToWorldPoint(Vec2 pixelsYUp);
    static Vec2 worldToScreenPoint(Vec2 world);

    template <class B> static void reflect(B& b) { b.field("orthographicSize", &Camera::orthographicSize); }
};

}  // namespace engine
