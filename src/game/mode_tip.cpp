/*
 * Copies a mode's title and tip from the mode table into two labels; when no entry matches, both
 * keep the text they had.
 */
#include "game/mode_tip.h"

#include "engine/core/log.h"
#include "game/global_value.h"
#include "shared/game_mode.h"

void ModeTip::onEnable() {
    const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().findRecord(GameModeName, GlobalValue::gameMode);
    if (!entry) {
        engine::Log::error("ModeTip " + GameModeName + ": no mode of the table keeps its records so");
        return;
    }
    if (engine::Text* t = title.get()) t->text = entry->title;
    if (engine::Text* t = tip.get()) t->text = entry->tip;
}
