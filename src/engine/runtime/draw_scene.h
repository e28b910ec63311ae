// The frame's drawing pass: walks the current world's scene in hierarchy order (ui/scene_walk.h, shared
// with taps) and lets every drawing component draw itself, then the letter-box bars and the installed
// services' notice. Holds no state; a missing font or picture is the renderer's to report.
#pragma once

namespace engine {

class Renderer;

// Every enabled component of every active object, depth first in hierarchy order, then black bars
// around the canvas and the notice, if one is showing.
void drawScene(Renderer& renderer);

}  // namespace engine
