/*
 * Keeps an end panel's labels in step with the level's controller. One list of label and text
 * pairs serves both fill(), which writes it, and quietFor(), which compares it with what is shown,
 * so the two cannot disagree. The time left stands outside that list and is written only when the
 * panel is enabled.
 */
#include "game/panel_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/game_manager.h"

namespace {

void show(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* text = label.get()) text->text = value;
}

}  // namespace

std::string PanelFigures::clock(float seconds) {
    // Rounds to the nearest second and clamps below at zero: 65.4 gives "1:05", and an overrun of
    // -3 gives "0:00".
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
        // Logged once per component, since fill() runs on every update; quietFor() reads the same
        // flag.
        if (!missingLogged_)
            engine::Log::error("PanelFigures on \"" + gameObject().name() + "\": no GameManager, the figures stay as they are");
        missingLogged_ = true;
        return;
    }
    bool badgeShown = false;
    for (const auto& [label, value] : figures(*gm, badgeShown)) show(*label, value);
    if (engine::GameObject* badge = newBest.get()) badge->setActive(badgeShown);
}

// The pairs point at this object's own fields, so they must not outlive it. With a stored best of
// 500, a score of 620 shows 620 as best with the badge, while exactly 500 shows no badge.
std::vector<std::pair<const engine::Ref<engine::Text>*, std::string>> PanelFigures::figures(const GameManager& gm,
                                                                                             bool& newBestShown) const {
    const int before = gm.storedBestBefore();
    newBestShown = gm.Score > before && gm.Score > 0;
    return {{&score, std::to_string(gm.Score)},
            {&best, std::to_string(std::max(before, gm.Score))},
            {&combo, std::to_string(gm.BestCombo)},
            {&level, std::to_string(gm.CurrentLevel)}};
}

// Zero asks for a frame now, infinity for none. Without a controller it asks until fill() has
// logged the error, then rests. Unset labels are passed over, or they would keep asking forever.
double PanelFigures::quietFor() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return missingLogged_ ? never : 0;
    bool badgeShown = false;
    for (const auto& [label, value] : figures(*gm, badgeShown))
        if (const engine::Text* text = label->get(); text && text->text != value) return 0;
    const engine::GameObject* badge = newBest.get();
    return badge && badge->activeSelf() != badgeShown ? 0 : never;
}
