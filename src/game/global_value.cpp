/*
 * Reads and writes each mode's record through keys built from the mode's name, and holds the run's
 * unstored switches. A reader and its writer share one name and differ by the extra argument. The
 * video-ad flag takes its mode from the live GameManager instead of an argument, so storing level
 * 1 also goes through the controller. Volumes pass through two helpers that turn a 0..1 level into
 * whole percent and back.
 */
#include "game/global_value.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/game_manager.h"
#include "game/level_snapshot.h"
#include "shared/stored_keys.h"

void GlobalValue::Mode(PairoGame::GameMode mode) { gameMode = mode; }

int GlobalValue::Reach(const std::string& name) { return stored::reach(name).get(); }

void GlobalValue::Reach(const std::string& name, int level) {
    // A mode that starts over offers the video again.
    if (level == 1) setIsWatchVideoAds(false);
    // Reached even when no controller is there to clear the flag: that case logs an error and the
    // level is still stored.
    stored::reach(name).set(level);
}

int GlobalValue::HighScore(const std::string& name) { return stored::highScore(name).get(); }
void GlobalValue::HighScore(const std::string& name, int score) { stored::highScore(name).set(score); }

int GlobalValue::CurrentScore(const std::string& name) { return stored::currentScore(name).get(); }
void GlobalValue::CurrentScore(const std::string& name, int score) { stored::currentScore(name).set(score); }

void GlobalValue::ResetMode(const std::string& name) {
    // Groups the writes of one restart: the level, the flag that level 1 clears, and the score.
    // The high score and the hint and swap counts stay as they are.
    engine::Prefs::transaction([&name] {
        Reach(name, 1);
        CurrentScore(name, 0);
    });
}

int GlobalValue::SWAP(const std::string& name) { return stored::swaps(name).get(); }
void GlobalValue::SWAP(const std::string& name, int swap) { stored::swaps(name).set(swap); }

int GlobalValue::HINT(const std::string& name) { return stored::hints(name).get(); }
void GlobalValue::HINT(const std::string& name, int hint) { stored::hints(name).set(hint); }

// The flag belongs to the mode being played, so it needs the live controller's mode name; without a
// controller there is no such mode and the flag reads as not set.
bool GlobalValue::isWatchVideoAds() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GlobalValue: no GameManager in the scene, the video-ad flag reads as not set");
        return false;
    }
    return stored::watchedVideoAds(gm->GameMode).get();
}

void GlobalValue::setIsWatchVideoAds(bool value) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        engine::Log::error("GlobalValue: no GameManager in the scene, the video-ad flag is not stored");
        return;
    }
    stored::watchedVideoAds(gm->GameMode).set(value);
}

// Touches only values held in memory, including a level waiting to be handed to the play scene;
// stored records and volumes are not changed here.
void GlobalValue::resetStatics() {
    gameMode = PairoGame::GameMode::ClassicEasy;
    levelLeftLooked = false;
    LevelSnapshot::pending().reset();
    isSound = true;
    isMusic = true;
}

namespace {
// Percent in the store; a value out of range reads clamped.
float level(const engine::IntPref& key) { return static_cast<float>(std::clamp(key.get(), 0, 100)) / 100.0f; }
void setLevel(const engine::IntPref& key, float v) {
    // Rounds to the nearest percent instead of cutting off: 0.756 is stored as 76 and reads back
    // as 0.76.
    key.set(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)));
}
}  // namespace

float GlobalValue::MusicLevel() { return level(stored::musicVolume); }
void GlobalValue::MusicLevel(float v) { setLevel(stored::musicVolume, v); }
float GlobalValue::SoundLevel() { return level(stored::soundVolume); }
void GlobalValue::SoundLevel(float v) { setLevel(stored::soundVolume, v); }
