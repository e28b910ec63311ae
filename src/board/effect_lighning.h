// EffectLighning: draws the board's last link path as one polyline at z = 10 when its effect copy is
// enabled, then parks itself under the board's EffectContainer after 0.5 s.
#pragma once
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/effects/line_renderer.h"

class EffectLighning : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lightning;

    void onEnable() override;
    void CreateEffect();

    template <class B> static void reflect(B& b) { b.field("lightning", &EffectLighning::lightning); }

private:
    engine::Task DelayCo();
};
