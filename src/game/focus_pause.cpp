#include "game/focus_pause.h"

#include <limits>

#include "engine/input/input.h"
#include "game/game_manager.h"

void FocusPause::update() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->State == GameManager::GameState::Playing && engine::Input::focusLost()) gm->Pause();
}

// A lost focus is an event; a frame is asked for only while it waits to pause a level in play.
double FocusPause::quietFor() const {
    const GameManager* gm = GameManager::Instance.get();
    const bool due = gm && gm->State == GameManager::GameState::Playing && engine::Input::focusLost();
    return due ? 0 : std::numeric_limits<double>::infinity();
}

void StoreOnClose() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->StoreOnClose();
}
