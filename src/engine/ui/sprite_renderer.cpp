/*
 * Turns the object's rectangle and tint into one picture call on the renderer, and reports the
 * same rectangle in world units.
 */
#include "engine/ui/sprite_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/draw_pass.h"

namespace engine {

void SpriteRenderer::draw(DrawContext& context) {
    const Color tint = color.withAlpha(color.a * context.alpha);
    if (picture.empty() || tint.a <= 0) return;
    PictureDraw d;
    d.center = context.pixelCenter();
    d.size = context.pixelSize(gameObject().size());
    d.rotationDeg = context.rotationDeg;
    d.tint = tint;
    context.renderer.drawPicture(picture, d);
}

Rect SpriteRenderer::bounds() const {
    const GameObject& o = gameObject();
    const Vec3 s = o.worldScale();
    // A mirrored object has a negative scale; fabs keeps the size positive, so width 2 at scale -3
    // gives 6.
    return {o.worldPosition().xy(), {o.size().x * std::fabs(s.x), o.size().y * std::fabs(s.y)}};
}

}  // namespace engine
