// Canvas and CanvasGroup: markers the drawing pass and the pointer read while walking the scene.
// A Canvas puts its subtree on the canvas: the 1920 x 1080 reference fitted into the output and centred, in
// the drawing order of its sorting order; a
// CanvasGroup fades its subtree and can switch taps off for it. Plain values owned by their objects.
#pragma once
#include "engine/core/component.h"

namespace engine {

class Canvas : public Component {
public:
    // A disabled canvas hides its subtree (nothing drawn, nothing tapped).
    // Subtrees whose canvas has a higher sorting order are drawn (and hit) after everything of a lower
    // one, wherever they sit: a nested canvas of order 1 keeps a panel above effects that scripts put at
    // the scene root at run time. Equal orders keep hierarchy order.
    int sortingOrder = 0;
    template <class B> static void reflect(B& b) { b.field("sortingOrder", &Canvas::sortingOrder); }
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
