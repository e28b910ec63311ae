#include "game/gui_startgame.h"

#include <string>

#include "engine/core/log.h"
#include "game/game_manager.h"

void GUI_STARTGAME::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GUI_STARTGAME: no GameManager in the scene, the start panel stays blank");
        return;
    }
    if (engine::Text* t = mode.get()) t->text = gm->GameMode;
    if (engine::Text* t = level.get()) t->text = "Level: " + std::to_string(gm->CurrentLevel);
    if (engine::Text* t = message.get()) t->text = gm->Message;
}
