// Canvas and CanvasGroup: markers the drawing pass and the pointer read while walking the scene.
// A Canvas puts its subtree on the canvas: the 1920 x 1080 reference fitted into the output and centred; a
// CanvasGroup fades its subtree and can switch taps off for it. Plain values owned by their objects.
#pragma once
#include "engine/core/component.h"

namespace engine {

class Canvas : public Component {
public:
    // A disabled canvas hides its subtree (nothing drawn, nothing tapped).
    template <class B> static void reflect(B&) {}
};

class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies the opacity of everything below
    bool interactable = true;    // false: buttons below take no taps
    bool blocksRaycasts = true;  // false: the subtree is transparent to taps

    template <class B> static void reflect(B& b) {
        b.field("alpha", &CanvasGroup::alpha)
            .field("interactable", &CanvasGroup::interactable)
            .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};

}  // namespace engine
