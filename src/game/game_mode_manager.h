// GameModeManager: on creation switches every mode branch of the play scene off and the branch of
// GlobalValue::gameMode on, as the mode table names it (Gravity and unknown values select the ClassicEasy
// branch). A mode without a field here has its branch found by name in the scene.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"

namespace PairoGame {

class GameModeManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> _ClassicEasy;
    engine::Ref<engine::GameObject> _ClassicMedium;
    engine::Ref<engine::GameObject> _ClassicHard;
    engine::Ref<engine::GameObject> ArcadeNoMistake;
    engine::Ref<engine::GameObject> ArcadeExplosion;
    engine::Ref<engine::GameObject> ArcadeTimeChallenge;

    void awake() override;

    template <class B> static void reflect(B& b) {
        b.field("_ClassicEasy", &GameModeManager::_ClassicEasy)
            .field("_ClassicMedium", &GameModeManager::_ClassicMedium)
            .field("_ClassicHard", &GameModeManager::_ClassicHard)
            .field("ArcadeNoMistake", &GameModeManager::ArcadeNoMistake)
            .field("ArcadeExplosion", &GameModeManager::ArcadeExplosion)
            .field("ArcadeTimeChallenge", &GameModeManager::ArcadeTimeChallenge);
    }

private:
    void CheckMode();
    engine::GameObject* branch(const std::string& name) const;
    void setBranch(const std::string& name, bool active) const;
};

}  // namespace PairoGame
