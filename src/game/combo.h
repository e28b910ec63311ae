// Combo: the HUD's combo display, a number and a circular timer that ends the combo (sets the
// controller's Combo to 0) when comboTime passes without the combo growing.
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class Combo : public engine::Component {
public:
    engine::Ref<engine::Text> combo;
    engine::Ref<engine::Image> circleTimer;
    int currentCombo = 0;
    engine::Ref<engine::Animator> anim;
    float time = 0;

    void awake() override;
    void onEnable() override;
    void update() override;

    template <class B> static void reflect(B& b) {
        b.field("combo", &Combo::combo)
            .field("circleTimer", &Combo::circleTimer)
            .field("currentCombo", &Combo::currentCombo)
            .field("time", &Combo::time);
    }
};
