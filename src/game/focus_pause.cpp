#include "game/focus_pause.h"

#include <limits>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/game_manager.h"

namespace {
// A level in play whose clock runs. Under an ad's card the time already stands (scale 0), and the
// pause toggle would read that as paused and resume: the card's close resumes play instead.
bool pausable(const GameManager* gm) {
    return gm && gm->State == GameManager::GameState::Playing && engine::Time::timeScale() != 0;
}
}  // namespace

// Pausing keeps the level in play in the store; a level that cannot pause now (under an ad's card, or
// already paused) is kept as it stands, so a page hidden now finds it written before its copy.
void FocusPause::update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !engine::Input::focusLost()) return;
    if (pausable(gm)) gm->Pause();
    else gm->KeepLevel();
}

// A lost focus is an event; a frame is asked for only while it waits to pause a level in play.
double FocusPause::quietFor() const {
    const bool due = pausable(GameManager::Instance.get()) && engine::Input::focusLost();
    return due ? 0 : std::numeric_limits<double>::infinity();
}

void StoreOnClose() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->StoreOnClose();
}
