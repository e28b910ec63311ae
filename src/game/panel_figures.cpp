#include "game/panel_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/game_manager.h"
#include "game/global_value.h"

namespace {

void show(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* text = label.get()) text->text = value;
}

}  // namespace

std::string PanelFigures::clock(float seconds) {
    const int whole = static_cast<int>(std::max(0.0f, std::nearbyint(seconds)));
    const int s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void PanelFigures::onEnable() {
    // The level's clock may run on under the panel: the time left is the one at the moment it showed.
    if (const GameManager* gm = GameManager::Instance.get()) show(timeLeft, clock(gm->Timer - gm->time));
    fill();
}
void PanelFigures::update() { fill(); }

void PanelFigures::fill() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        if (!missingLogged_)
            engine::Log::error("PanelFigures on \"" + gameObject().name() + "\": no GameManager, the figures stay as they are");
        missingLogged_ = true;
        return;
    }
    // The stored record is written when the level is left, so here it is still the best before this level.
    const int before = GlobalValue::HighScore(gm->GameMode);
    show(score, std::to_string(gm->Score));
    show(best, std::to_string(std::max(before, gm->Score)));
    show(combo, std::to_string(gm->BestCombo));
    show(level, std::to_string(gm->CurrentLevel));
    if (engine::GameObject* badge = newBest.get()) badge->setActive(gm->Score > before && gm->Score > 0);
}
