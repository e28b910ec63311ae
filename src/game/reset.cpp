/*
 * Plays the click first, then erases the store; a missing sound manager costs the click but does
 * not stop the erase.
 */
#include "game/reset.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/sound_manager.h"

void Reset::ResetAll() {
    if (SoundManager* sm = SoundManager::instance.get()) SoundManager::PlaySfx(sm->soundClick);
    else engine::Log::error("Reset: no SoundManager in the scene, no click");
    if (!engine::Prefs::deleteAll()) engine::Log::error("Reset: the store refused to erase everything");
}
