// The one walk over the live scene that drawing and tapping share: depth first in hierarchy order over
// active objects, carrying the view mapping (canvas or main camera), the inherited opacity, the
// canvas groups' tap flags and the drawn transform (transform plus animation offsets). Holds no state.
#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/render/draw_pass.h"

namespace engine {

class GameObject;

struct DrawnNode {
    GameObject* object = nullptr;
    ViewMapping view;
    float alpha = 1;            // canvas groups x animated alpha x dimmed buttons, this object included
    Vec2 position;              // drawn centre in the space of `view`
    float rotationDeg = 0;      // counter-clockwise
    Vec2 scale{1, 1};           // drawn scale, parents included
    bool interactable = true;   // no canvas group above (or here) switches interaction off
    bool blocksRaycasts = true; // no canvas group above (or here) lets taps through

    // The object's rectangle (size() x scale) as drawn; p is in the space of `view`.
    bool contains(Vec2 p) const;
    Vec2 rectSize() const;
};

enum class WalkPurpose {
    Draw,    // press feedback applied; fully transparent subtrees skipped
    HitTest  // logical rectangles: no press feedback, transparency does not matter
};

// Calls visit for every active object of the current world in draw order (parents before children,
// siblings in order), mapped for an output of that many pixels.
void walkScene(Vec2 outputPixels, WalkPurpose purpose, const std::function<void(const DrawnNode&)>& visit);

// The mapping world space is drawn with: the main camera's, or the canvas mapping without one.
ViewMapping worldMapping(Vec2 outputPixels);

}  // namespace engine
