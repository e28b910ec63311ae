// Tooltip: a short label a button carries (an icon says what it does), shown while a mouse pointer rests
// on the button or, while the keys steer, while the focus is on it. Tooltip::shown() names the one to
// draw now; drawTooltip draws it as a pill above its button, inside the window. Never on a touch screen's
// taps, nor while a service card is up. No state beyond the scene's components; no errors.
#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {

class Renderer;

class Tooltip : public Component {
public:
    std::string text;

    // The tooltip of the focused button while the keys steer, else of the button under a mouse pointer;
    // null when none shows.
    static const Tooltip* shown();

    template <class B> static void reflect(B& b) { b.field("text", &Tooltip::text); }
};

// After the scene and the focus outline.
void drawTooltip(Renderer& renderer);

}  // namespace engine
