#include "progress/data.h"

#include <string>

#include "engine/prefs/pref_store.h"
#include "progress/save_level.h"

void Data::SaveData(int levelIndex, bool isFinished, int starsCount) {
    const std::string suffix = std::to_string(levelIndex);
    engine::Prefs::transaction([&] {
        SaveLevel::SetBool("isFinished" + suffix, isFinished);
        const std::string starsKey = "startsCount" + suffix;
        if (engine::Prefs::hasKey(starsKey) && engine::Prefs::getInt(starsKey) >= starsCount) return;
        engine::Prefs::setInt(starsKey, starsCount);
    });
}
