// A one-line label on a rounded pill, drawn through a Renderer: the notices and the tooltips. Holds no
// state; a missing font is the renderer's to report.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class Renderer;
class Picture;

// The pill (its shape tinted), then the text centred on it in the game's ivory, all in output pixels.
void drawLabelPill(Renderer& renderer, const Picture& shape, Vec2 center, Vec2 size, Color tint,
                   const std::string& text, float fontPixels);

}  // namespace engine
