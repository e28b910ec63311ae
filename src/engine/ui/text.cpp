/*
 * Draws the string in the object's rectangle, converted to pixels, unless nothing would be
 * visible.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/draw_pass.h"

namespace engine {

void Text::draw(DrawContext& context) {
    const Color tint = color.withAlpha(color.a * context.alpha);
    if (text.empty() || tint.a <= 0 || fontSize <= 0) return;
    TextDraw d;
    d.center = context.pixelCenter();
    d.boxSize = context.pixelSize(gameObject().size());
    // Only the vertical scale sizes the letters: 32 units at scale -0.5 and 2 pixels per unit give
    // 32 pixels.
    d.pixelSize = fontSize * std::fabs(context.scale.y) * context.view.pixelsPerUnit;
    d.face = font;
    d.align = alignment;
    d.color = tint;
    d.rotationDeg = context.rotationDeg;
    context.renderer.drawText(text, d);
}

}  // namespace engine
