#include "scene_scripts/records.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"

using engine::Prefs;

void Statistic::awake() {
    if (!Prefs::hasKey("PlayTime")) Prefs::setInt("PlayTime", 1);
    Prefs::save();
}

void Reset::ResetAll() {
    if (auto* source = getComponent<engine::AudioSource>(); source && soundClick) source->playOneShot(soundClick);
    if (!Prefs::deleteAll()) engine::Log::error("Reset: the store refused to erase everything");
}

void WinControl::Tolevelselect() {
    int level = Prefs::getInt("LEVEL", 0);
    if (level < 4) ++level;
    levelx = level;
    Prefs::setInt("LEVEL", levelx);
    Prefs::save();
    engine::SceneManager::loadScene(1);
}

void FinishLevel::start() { levelIndex = engine::SceneManager::activeSceneIndex(); }
