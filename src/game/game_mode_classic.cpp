#include "game/game_mode_classic.h"

#include <algorithm>

#include "board/handle_gameplay.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/level_snapshot.h"
#include "game/tile_sets.h"
#include "shared/game_mode.h"

void GameMode_Classic::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GameMode_Classic \"" + GameModeName + "\": no GameManager in the scene, no level opened");
        return;
    }
    const std::string& n = GameModeName;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries())
        if (e.branch == gameObject().name() && e.record != n) {
            engine::Log::error("GameMode_Classic \"" + n + "\": the mode table keeps the records of branch " +
                               e.branch + " under \"" + e.record + "\"");
            break;
        }
    gm->BestScore = GlobalValue::HighScore(n);
    gm->Score = GlobalValue::CurrentScore(n);
    gm->GameMode = n;
    gm->Message = Message;
    gm->CurrentLevel = GlobalValue::Reach(n);
    gm->TotalLevel = static_cast<int>(Levels.size());
    // Level 1 is a fresh round of the mode: the configured counts, not what the last round left.
    const bool firstLevel = GlobalValue::Reach(n) == 1;
    gm->HintLeft = firstLevel ? Hint : GlobalValue::HINT(n);
    gm->SwapLeft = firstLevel ? Swap : GlobalValue::SWAP(n);
    // A level handed back (the one left in play) is this mode's level only when its record still says so.
    std::optional<LevelSnapshot> resumed = std::move(LevelSnapshot::pending());
    LevelSnapshot::pending().reset();
    if (resumed) {
        const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().find(resumed->mode);
        if (!entry || entry->record != n || resumed->level != gm->CurrentLevel) {
            engine::Log::error("The level left in play is dropped: it is level " + std::to_string(resumed->level) + " of " +
                               resumed->mode + ", the play scene opens level " + std::to_string(gm->CurrentLevel) +
                               " of " + n);
            LevelSnapshot::drop();
            resumed.reset();
        }
    }
    CheckLevel(resumed ? &resumed->board : nullptr);
    if (resumed) gm->ResumeFrom(std::move(*resumed));
}

void GameMode_Classic::CheckLevel(const board::BoardSnapshot* restore) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (Levels.empty()) {
        engine::Log::error("GameMode_Classic \"" + GameModeName + "\": no levels set in the scene");
        return;
    }
    // A record written for more (or fewer) levels than the scene has opens the nearest one.
    const int index = std::clamp(gm->CurrentLevel - 1, 0, static_cast<int>(Levels.size()) - 1);
    HandleGameplay* board = Levels[static_cast<size_t>(index)].get();
    if (!board) {
        engine::Log::error("GameMode_Classic \"" + GameModeName + "\": level " + std::to_string(index + 1) +
                           " has no board");
        return;
    }
    // The tile set chosen in the settings replaces the level's own before the board deals.
    if (std::vector<engine::Picture> pictures; TileSets::chosen(pictures)) board->itemSprites = std::move(pictures);
    if (restore) board->restoreFrom = *restore;
    board->gameObject().setActive(true);
}
