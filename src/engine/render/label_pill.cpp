/*
 * Draws a tinted shape and then one text over the same centre and box, shape first so the text
 * lands on top; nothing is measured here, so the caller sizes the pill.
 */
#include "engine/render/label_pill.h"

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace engine {

void drawLabelPill(Renderer& renderer, const Picture& shape, Vec2 center, Vec2 size, Color tint,
                   const std::string& text, float fontPixels) {
    PictureDraw back;
    back.center = center;
    back.size = size;
    back.tint = tint;
    renderer.drawPicture(shape, back);
    TextDraw label;
    label.center = center;
    label.boxSize = size;
    label.pixelSize = fontPixels;
    label.color = Color::hex(0xFFF6E5);
    renderer.drawText(text, label);
}

}  // namespace engine
