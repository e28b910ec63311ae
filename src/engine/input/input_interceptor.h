// Something drawn above the scene that takes the player's input before the scene does (the mobile
// services' cards). The UI asks the installed one (Installed<InputInterceptor>) first for pointer, focus
// and hover, and knows nothing else of what it is; the engine installs the services' one.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/viewport.h"

namespace engine {

class Input;

// A button the keyboard focus may land on, in canvas units (origin at the centre, y up).
struct InterceptButton {
    std::string id;
    Vec2 center;
    Vec2 size;
};

class InputInterceptor {
public:
    virtual ~InputInterceptor() = default;
    // The start of each frame: its own due work, then the pointer. True when it took the pointer this frame
    // (the scene below must not see it).
    virtual bool takeFrame(Input& input, const Viewport& view) = 0;
    // True while it covers the whole scene: no tap, hover or focus reaches the scene.
    virtual bool blocksScene() const = 0;
    // While it blocks the scene: the buttons the focus moves over, in their order.
    virtual std::vector<InterceptButton> focusButtons() const = 0;
    // The button the focus starts on, or for Escape the one it presses; "" for none.
    virtual std::string focusDefault(bool forBack) const = 0;
    // Presses a button of focusButtons() by id, as a tap would; an unknown id does nothing.
    virtual void pressButton(const std::string& id) = 0;
};

}  // namespace engine
