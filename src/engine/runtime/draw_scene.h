// The frame's drawing pass: walks the current world's scene in hierarchy order (ui/scene_walk.h, shared
// with taps) and lets every drawing component draw itself, then the mobile services' cards and the
// services' notice. Holds no state; a missing font or picture is the renderer's to report.
#pragma once

namespace engine {

class Renderer;
struct Rect;

// The short notice's centre in canvas units: low in the safe area, but clear of a bottom row of buttons
// (the one pressed to share sits there), so it never covers what was pressed.
float noticeCanvasY(const Rect& safe);
// Its height in canvas units.
inline constexpr float noticeHeight = 64;

// Every enabled component of every active object, depth first in hierarchy order, then the cards and
// the notice, if one is showing.
void drawScene(Renderer& renderer);

}  // namespace engine
