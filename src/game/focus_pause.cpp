#include "game/focus_pause.h"

#include "engine/input/input.h"
#include "game/game_manager.h"

void FocusPause::update() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->State == GameManager::GameState::Playing && engine::Input::focusLost()) gm->Pause();
}

void StoreOnClose() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->StoreOnClose();
}
