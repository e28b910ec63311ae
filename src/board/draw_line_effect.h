// DrawLineEffect: draws the board's last link path (Points, numberLine) as up to three straight lines
// when its effect copy is enabled, then parks itself under the board's EffectContainer after duration.
#pragma once
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/effects/line_renderer.h"

class DrawLineEffect : public engine::Component {
public:
    engine::Color material = engine::Color::white();
    engine::Ref<engine::LineRenderer> lr1, lr2, lr3;
    float duration = 0.5f;
    float width = 0.2f;

    void awake() override;
    void onEnable() override;
    void DrawLine();

    template <class B> static void reflect(B& b) {
        b.field("material", &DrawLineEffect::material)
            .field("lr1", &DrawLineEffect::lr1)
            .field("lr2", &DrawLineEffect::lr2)
            .field("lr3", &DrawLineEffect::lr3)
            .field("duration", &DrawLineEffect::duration)
            .field("width", &DrawLineEffect::width);
    }

private:
    engine::Task DelayCo();
};
