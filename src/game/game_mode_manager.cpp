#include "game/game_mode_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/global_value.h"

namespace PairoGame {

namespace {

void setBranch(const engine::Ref<engine::GameObject>& branch, const char* name, bool active) {
    if (engine::GameObject* root = branch.get()) root->setActive(active);
    else engine::Log::error(std::string("GameModeManager: branch ") + name + " is not set in the scene");
}

}  // namespace

void GameModeManager::awake() {
    setBranch(_ClassicEasy, "_ClassicEasy", false);
    setBranch(_ClassicMedium, "_ClassicMedium", false);
    setBranch(_ClassicHard, "_ClassicHard", false);
    setBranch(ArcadeNoMistake, "ArcadeNoMistake", false);
    setBranch(ArcadeExplosion, "ArcadeExplosion", false);
    setBranch(ArcadeTimeChallenge, "ArcadeTimeChallenge", false);
    CheckMode();
}

void GameModeManager::CheckMode() {
    switch (GlobalValue::gameMode) {
        case GameMode::ClassicMedium: setBranch(_ClassicMedium, "_ClassicMedium", true); return;
        case GameMode::ClassicHard: setBranch(_ClassicHard, "_ClassicHard", true); return;
        case GameMode::Explosion: setBranch(ArcadeExplosion, "ArcadeExplosion", true); return;
        case GameMode::TimeChallenge: setBranch(ArcadeTimeChallenge, "ArcadeTimeChallenge", true); return;
        case GameMode::NoMistake: setBranch(ArcadeNoMistake, "ArcadeNoMistake", true); return;
        // Gravity has no branch of its own; a value outside the list plays the first mode.
        case GameMode::ClassicEasy:
        case GameMode::Gravity:
        default: setBranch(_ClassicEasy, "_ClassicEasy", true); return;
    }
}

}  // namespace PairoGame
