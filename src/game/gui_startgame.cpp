/*
 * Copies the controller's figures and the mode table's title and picture onto the start panel,
 * once. GameMode, Message and CurrentLevel must be in GameManager before start() runs, since
 * nothing here refreshes them later. A text or image that is not set is skipped without a log.
 */
#include "game/gui_startgame.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/asset_codecs.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "shared/game_mode.h"

void GUI_STARTGAME::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GUI_STARTGAME: no GameManager in the scene, the start panel stays blank");
        return;
    }
    const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().findRecord(gm->GameMode, GlobalValue::gameMode);
    if (engine::Text* t = mode.get()) t->text = entry ? entry->title : gm->GameMode;
    if (engine::Text* t = level.get()) t->text = "Level " + std::to_string(gm->CurrentLevel);
    if (engine::Text* t = message.get()) t->text = gm->Message;
    if (engine::Image* image = picture.get(); image && entry) {
        std::vector<uint32_t> codepoints;
        std::string problem;
        // The picture changes only when the whole entry parses; otherwise the scene's image stays
        // and the reason is logged.
        if (engine::parseCodepoints(entry->picture, codepoints, problem)) image->picture = engine::Picture::emoji(codepoints);
        else engine::Log::error("GUI_STARTGAME: the picture of " + entry->name + ": " + problem);
    }
}
