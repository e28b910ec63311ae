/*
 * Writes the stored level first and then passes 1 to the sound manager, which multiplies in that
 * stored level itself; the other order would apply the old level.
 */
#include "game/volume_setting.h"

#include <cmath>
#include <string>

#include "game/global_value.h"
#include "game/sound_manager.h"

void VolumeSetting::start() { show(); }
void VolumeSetting::Louder() { step(0.1f); }
void VolumeSetting::Softer() { step(-0.1f); }

void VolumeSetting::step(float by) {
    if (music) {
        GlobalValue::MusicLevel(GlobalValue::MusicLevel() + by);
        // With the switch off just the store changes, since setting 1 here would end the mute.
        if (GlobalValue::isMusic) SoundManager::setMusicVolume(1);
    } else {
        GlobalValue::SoundLevel(GlobalValue::SoundLevel() + by);
        if (GlobalValue::isSound) SoundManager::setSoundVolume(1);
    }
    // The click is heard at the new sound volume, as feedback.
    if (SoundManager* sm = SoundManager::instance.get()) SoundManager::PlaySfx(sm->soundClick);
    show();
}

void VolumeSetting::show() {
    const float level = music ? GlobalValue::MusicLevel() : GlobalValue::SoundLevel();
    // Rounds because repeated tenths drift: 0.6999999 shows as 70%, where cutting off would show
    // 69%.
    if (engine::Text* t = value.get()) t->text = std::to_string(static_cast<int>(std::lround(level * 100))) + "%";
}
