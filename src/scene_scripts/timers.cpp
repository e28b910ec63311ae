/*
 * Four countdown components share one helper that subtracts the frame time and reports expiry.
 * Each update returns early until then, and afterwards acts on its target or logs that it is
 * missing.
 */
#include "scene_scripts/timers.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "scene_scripts/game_end.h"

using engine::Log;

namespace {
// Counts down; true once the countdown is below 0.
bool countDown(float& timeLeft) {
    // Exactly 0 has not expired yet. The value keeps falling afterwards, so the result stays true
    // unless timeLeft is raised again.
    timeLeft -= engine::Time::deltaTime();
    return timeLeft < 0;
}
// The flag belongs to the calling component, so each one logs its own missing target.
void logOnce(bool& logged, const std::string& text) {
    if (!logged) Log::error(text);
    logged = true;
}
}  // namespace

void ButtonTimer::update() {
    if (!countDown(timeLeft)) return;
    if (gameObjects) gameObjects->setActive(true);
    else logOnce(missingLogged_, "ButtonTimer on \"" + gameObject().name() + "\" has no gameObjects to show");
}

void GameOverTimer::update() {
    if (!countDown(timeLeft)) return;
    if (auto* end = getComponent<GameEnd>()) end->GameLose();
    else logOnce(missingLogged_, "GameOverTimer on \"" + gameObject().name() + "\" has no GameEnd beside it");
}

void TextTimer::update() {
    if (!countDown(timeLeft)) return;
    if (Missiontext) Missiontext->setEnabled(false);
    else logOnce(missingLogged_, "TextTimer on \"" + gameObject().name() + "\" has no Missiontext");
}

void WinTimer::update() {
    if (!countDown(timeLeft)) return;
    if (auto* end = getComponent<GameEnd>()) end->GameWin();
    else logOnce(missingLogged_, "WinTimer on \"" + gameObject().name() + "\" has no GameEnd beside it");
}
