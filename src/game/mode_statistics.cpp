/*
 * Fills one row of labels from the stored records filed under the row's prefix. A prefix the mode
 * table does not know is logged, yet the row still fills, with the prefix itself as its title.
 */
#include "game/mode_statistics.h"

#include "engine/core/log.h"
#include "game/global_value.h"
#include "game/panel_figures.h"
#include "shared/game_mode.h"
#include "shared/stored_keys.h"

namespace {
void show(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* t = label.get()) t->text = value;
}
}  // namespace

void ModeStatistics::onEnable() {
    const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().findRecord(GameModeName, GlobalValue::gameMode);
    if (!entry) engine::Log::error("ModeStatistics " + GameModeName + ": no mode of the table keeps its records so");
    show(title, entry ? entry->title : GameModeName);
    show(won, std::to_string(stored::levelsWon(GameModeName).get()));
    show(lost, std::to_string(stored::levelsLost(GameModeName).get()));
    show(combo, std::to_string(stored::bestCombo(GameModeName).get()));
    // Minutes do not roll over into hours: 3725 seconds shows as "62:05".
    show(played, PanelFigures::clock(static_cast<float>(stored::secondsPlayed(GameModeName).get())));
}
