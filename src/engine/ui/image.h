// Image: draws a picture (or a plain rectangle when it has none) over the object's rect, tinted,
// optionally cut by a horizontal or radial fill. Also a tap blocker: an Image with raycastTarget
// stops taps from reaching buttons drawn below it. Owned by its object; draws nothing when faded out.
#pragma once
#include "engine/anim/tintable.h"
#include "engine/core/component.h"
#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/scene/asset_codecs.h"

ENGINE_ENUM_NAMES(engine::FillMethod, "None", "Horizontal", "Radial360");

namespace engine {

class Image : public Component, public Tintable {
public:
    Picture picture;  // empty: a solid rectangle in `color`
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    bool preserveAspect = false;
    bool raycastTarget = true;  // blocks taps to what lies below
    // With no picture and a visible bottom colour, the rectangle fades from `color` at the top to it.
    Color gradientBottom = Color::clear();

    void draw(DrawContext& context) override;
    void setAnimatedColor(Color c) override { color = c; }
    Color animatedColor() const override { return color; }

    template <class B> static void reflect(B& b) {
        b.field("picture", &Image::picture)
            .field("color", &Image::color)
            .field("fillMethod", &Image::fillMethod)
            .field("fillAmount", &Image::fillAmount)
            .field("preserveAspect", &Image::preserveAspect)
            .field("raycastTarget", &Image::raycastTarget)
            .field("gradientBottom", &Image::gradientBottom);
    }
};

}  // namespace engine
