#include "game/global_value.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/game_manager.h"

using engine::Prefs;

void GlobalValue::Mode(PairoGame::GameMode mode) { gameMode = mode; }

int GlobalValue::Reach(const std::string& name) { return Prefs::getInt(name + "Reach", 1); }

void GlobalValue::Reach(const std::string& name, int level) {
    // A mode that starts over offers the video again.
    if (level == 1) setIsWatchVideoAds(false);
    Prefs::setInt(name + "Reach", level);
}

int GlobalValue::HighScore(const std::string& name) { return Prefs::getInt(name + "HighScore", 0); }
void GlobalValue::HighScore(const std::string& name, int score) { Prefs::setInt(name + "HighScore", score); }

int GlobalValue::CurrentScore(const std::string& name) { return Prefs::getInt(name + "CurrentScore", 0); }
void GlobalValue::CurrentScore(const std::string& name, int score) { Prefs::setInt(name + "CurrentScore", score); }

void GlobalValue::ResetMode(const std::string& name) {
    Prefs::transaction([&name] {
        Reach(name, 1);
        CurrentScore(name, 0);
    });
}

int GlobalValue::SWAP(const std::string& name) { return Prefs::getInt(name + "SWAP", 0); }
void GlobalValue::SWAP(const std::string& name, int swap) { Prefs::setInt(name + "SWAP", swap); }

int GlobalValue::HINT(const std::string& name) { return Prefs::getInt(name + "HINT", 0); }
void GlobalValue::HINT(const std::string& name, int hint) { Prefs::setInt(name + "HINT", hint); }

// The flag belongs to the mode being played, so it needs the live controller's mode name; without a
// controller there is no such mode and the flag reads as not set.
bool GlobalValue::isWatchVideoAds() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GlobalValue: no GameManager in the scene, the video-ad flag reads as not set");
        return false;
    }
    return Prefs::getInt(gm->GameMode + "isWatchVideoAds", 0) == 1;
}

void GlobalValue::setIsWatchVideoAds(bool value) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GlobalValue: no GameManager in the scene, the video-ad flag is not stored");
        return;
    }
    Prefs::setInt(gm->GameMode + "isWatchVideoAds", value ? 1 : 0);
}

void GlobalValue::resetStatics() {
    gameMode = PairoGame::GameMode::ClassicEasy;
    isSound = true;
    isMusic = true;
}
