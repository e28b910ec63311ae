// The frame's drawing pass: walks the current world's scene in hierarchy order (ui/scene_walk.h, shared
// with taps) and lets every drawing component draw itself, then the mobile services' cards and the
// services' notice. Holds no state; a missing font or picture is the renderer's to report.
#pragma once

namespace engine {

class Renderer;

// Every enabled component of every active object, depth first in hierarchy order, then the cards and
// the notice, if one is showing.
void drawScene(Renderer& renderer);

}  // namespace engine
