// SpriteRenderer: a world-space picture (the level map's pieces) drawn through the main camera over
// the object's rect (size() x scale). bounds() is the logical world rectangle, without animation offsets.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture.h"
#include "engine/scene/asset_codecs.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    Picture picture;
    Color color = Color::white();

    void draw(DrawContext& context) override;
    // Axis-aligned world rectangle of the object's rect (rotation ignored).
    Rect bounds() const;

    template <class B> static void reflect(B& b) {
        b.field("picture", &SpriteRenderer::picture).field("color", &SpriteRenderer::color);
    }
};

}  // namespace engine
