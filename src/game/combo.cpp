#include "game/combo.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/game_manager.h"

void Combo::awake() { anim = getComponent<engine::Animator>(); }

// Each showing of the display starts a fresh window.
void Combo::onEnable() {
    currentCombo = 0;
    time = 0;
}

void Combo::update() {
    time += engine::Time::deltaTime();
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (engine::Text* text = combo.get()) text->text = std::to_string(gm->Combo);
    if (currentCombo < gm->Combo) {
        currentCombo = gm->Combo;
        time = 0;
        if (engine::Animator* animator = anim.get()) animator->setTrigger("combo");
    }
    // A window of no length (or a broken one) is over at once rather than never.
    const float fill = gm->comboTime > 0 ? engine::clamp01(1 - time / gm->comboTime) : 0;
    if (engine::Image* circle = circleTimer.get()) circle->fillAmount = fill;
    if (fill == 0) {
        gm->ComboEnded();
        // Over: gone at once, not a "0" left on screen until the HUD next looks (it stops with the level).
        gameObject().setActive(false);
    }
}
