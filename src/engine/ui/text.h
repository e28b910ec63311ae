// Text: one string drawn in the object's rect (aligned horizontally, centred vertically) at a font
// size in reference units, in one of the shipped fonts ("regular" DejaVu Sans, "bold" DejaVu Sans Bold).
// Missing fonts are the renderer's to report; an unknown font name refuses the scene; empty text draws
// nothing.
#pragma once
#include <string>

#include "engine/anim/tintable.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/field_codec.h"

ENGINE_ENUM_NAMES(engine::TextAlign, "Left", "Center", "Right");
ENGINE_ENUM_NAMES(engine::FontFace, "regular", "bold");

namespace engine {

class Text : public Component, public Tintable {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32;  // reference units (canvas / world)
    FontFace font = FontFace::Regular;
    TextAlign alignment = TextAlign::Center;

    void draw(DrawContext& context) override;
    void setAnimatedColor(Color c) override { color = c; }
    Color animatedColor() const override { return color; }

    template <class B> static void reflect(B& b) {
        b.field("text", &Text::text)
            .field("color", &Text::color)
            .field("fontSize", &Text::fontSize)
            .field("font", &Text::font)
            // The older switch: true picks "bold", false "regular".
            .template property<bool>(
                "bold", [](const Text& t) { return t.font == FontFace::Bold; },
                [](Text& t, bool on) { t.font = on ? FontFace::Bold : FontFace::Regular; })
            .field("alignment", &Text::alignment);
    }
};

}  // namespace engine
