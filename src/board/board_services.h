// Board-side access to the play scene's controller, screens and sound player. Each of them may be
// missing (a board tested alone, a scene without sound): the helpers then log one line naming what
// was skipped and the board goes on.
#pragma once
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/game_manager.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"

namespace board {

// The game controller, or null with a log line saying what could not be done.
inline GameManager* gameManager(const char* what) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) engine::Log::info(std::string("no GameManager: ") + what + " skipped");
    return gm;
}

inline MenuManager* menuManager(const char* what) {
    MenuManager* mm = MenuManager::Instance.get();
    if (!mm) engine::Log::info(std::string("no MenuManager: ") + what + " skipped");
    return mm;
}

// Plays one of the sound player's effect clips (SoundManager::pick, ::wrong...).
inline void playSfx(engine::AudioClip SoundManager::*clip, const char* name) {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm) {
        engine::Log::info(std::string("no SoundManager: sound \"") + name + "\" not played");
        return;
    }
    SoundManager::PlaySfx(sm->*clip);
}

}  // namespace board
