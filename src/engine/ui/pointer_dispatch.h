// Turns this frame's pointer state into button taps: a press picks the top-most active, interactable
// button under the pointer; the release over that same button clicks it.
#pragma once

namespace engine {
class Engine;
void dispatchPointer(Engine& engine);
}  // namespace engine
