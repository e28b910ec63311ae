// SpriteRenderer: a world-space picture (the level map's pieces) drawn through the main camera over
// the object's rect (size() x scale). bounds() is the logical world rectangle, without animation offsets.
#pragma once
#include "engine/anim/tintable.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/scene/asset_codecs.h"

namespace engine {

class SpriteRenderer : public Component, public Tintable {
public:
    Picture picture;
    Color color = Color::white();

    void draw(DrawContext& context) override;
    void setAnimatedColor(Color c) override { color = c; }
    Color animatedColor() const override { return color; }
    // Axis-aligned world rectangle of the object's rect (rotation ignored).
    Rect bounds() const;

    template <class B> static void reflect(B& b) {
        b.field("picture", &SpriteRenderer::picture).field("color", &SpriteRenderer::color);
    }
};

}  // namespace engine
