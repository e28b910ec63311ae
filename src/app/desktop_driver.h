// Driver commands of desktop play: `focus on|off` (the window gets or loses focus, then one frame),
// `resize W H` (the window takes a new size, then one frame) and the state section "cursor" (the
// keyboard cursor's tile). Installed once; bad arguments are errors.
#pragma once
#include <functional>

namespace engine {
class Engine;
}

namespace pairo {

void installDesktopDriver();

// How `resize` changes the output: headless, a new headless renderer of that size keeping the safe-area
// insets; the window runner sets one that resizes the window.
using WindowResizer = std::function<void(engine::Engine&, int width, int height)>;
void setWindowResizer(WindowResizer resizer);

}  // namespace pairo
