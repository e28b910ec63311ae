/*
 * Small scripts that write progress values to the preference store or note a scene index.
 */
#include "scene_scripts/records.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "shared/stored_keys.h"

using engine::Prefs;

void Statistic::awake() {
    if (!stored::playTime.has()) stored::playTime.set(1);
    Prefs::save();
}

void WinControl::Tolevelselect() {
    int level = stored::level.get();
    // A stored 3 becomes 4, and 4 stays 4.
    if (level < 4) ++level;
    levelx = level;
    stored::level.set(levelx);
    // Saved before the scene change.
    Prefs::save();
    engine::SceneManager::loadScene(1);
}

void FinishLevel::start() { levelIndex = engine::SceneManager::activeSceneIndex(); }
