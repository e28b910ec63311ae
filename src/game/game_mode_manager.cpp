#include "game/game_mode_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/global_value.h"
#include "shared/game_mode.h"

namespace PairoGame {

namespace {

// The branch fields, in declaration order, by the branch names of the mode table.
struct BranchField {
    const char* name;
    engine::Ref<engine::GameObject> GameModeManager::*field;
};
constexpr BranchField kBranchFields[] = {
    {"_ClassicEasy", &GameModeManager::_ClassicEasy},
    {"_ClassicMedium", &GameModeManager::_ClassicMedium},
    {"_ClassicHard", &GameModeManager::_ClassicHard},
    {"ArcadeNoMistake", &GameModeManager::ArcadeNoMistake},
    {"ArcadeExplosion", &GameModeManager::ArcadeExplosion},
    {"ArcadeTimeChallenge", &GameModeManager::ArcadeTimeChallenge},
};

const BranchField* fieldOf(const std::string& branch) {
    for (const BranchField& f : kBranchFields)
        if (branch == f.name) return &f;
    return nullptr;
}

engine::GameObject* named(engine::GameObject& root, const std::string& name) {
    for (engine::GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (engine::GameObject* found = named(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* GameModeManager::branch(const std::string& name) const {
    if (const BranchField* f = fieldOf(name)) return (this->*(f->field)).get();
    // A mode with no field of its own: its branch is the scene object of that name.
    return named(engine::World::current().sceneRoot(), name);
}

void GameModeManager::setBranch(const std::string& name, bool active) const {
    if (engine::GameObject* root = branch(name)) root->setActive(active);
    else engine::Log::error("GameModeManager: branch " + name + " is not set in the scene");
}

void GameModeManager::awake() {
    for (const BranchField& f : kBranchFields) setBranch(f.name, false);
    for (const ModeEntry& e : ModeTable::current().entries())
        if (!fieldOf(e.branch)) setBranch(e.branch, false);
    CheckMode();
}

void GameModeManager::CheckMode() {
    // A value outside the table plays the first mode; Gravity's entry names the first mode's branch.
    setBranch(ModeTable::current().play(GlobalValue::gameMode).branch, true);
}

}  // namespace PairoGame
