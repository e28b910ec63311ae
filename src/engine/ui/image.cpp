/*
 * Draws the object's rect through the context's renderer, as a two-colour quad when plain and
 * upright, otherwise as a picture draw.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/draw_pass.h"

namespace engine {

void Image::draw(DrawContext& context) {
    const Color tint = color.withAlpha(color.a * context.alpha);
    if (tint.a <= 0) return;
    static const Picture solid = Picture::shape(ShapeKind::Rect, 0, 0, 0, "rect");
    // A plain upright rectangle is a solid quad: crisp edges, so backgrounds meet without seams.
    if (picture.empty() && fillMethod == FillMethod::None && std::fmod(context.rotationDeg, 360.0f) == 0) {
        // A bottom alpha of 0 means a flat tint; otherwise it fades with the context, 0.5 under
        // 0.5 giving 0.25.
        const Color bottom = gradientBottom.a > 0 ? gradientBottom.withAlpha(gradientBottom.a * context.alpha) : tint;
        context.renderer.drawGradientRect(context.pixelCenter(), context.pixelSize(gameObject().size()), tint, bottom);
        return;
    }
    PictureDraw d;
    d.center = context.pixelCenter();
    d.size = context.pixelSize(gameObject().size());
    d.rotationDeg = context.rotationDeg;
    d.tint = tint;
    d.fill = fillMethod;
    d.fillAmount = clamp01(fillAmount);
    d.preserveAspect = preserveAspect;
    // An empty picture gets here only when rotated or cut by a fill; the solid shape stands in.
    context.renderer.drawPicture(picture.empty() ? solid : picture, d);
}

}  // namespace engine
