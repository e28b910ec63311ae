/*
 * Writes the finished flag before the star check, whose early return leaves just the lambda, so
 * the flag is kept.
 */
#include "progress/data.h"

#include "engine/prefs/pref_store.h"
#include "shared/stored_keys.h"

void Data::SaveData(int levelIndex, bool isFinished, int starsCount) {
    engine::Prefs::transaction([&] {
        stored::finished(levelIndex).set(isFinished);
        const stored::IntPref stars = stored::stars(levelIndex);
        if (stars.has() && stars.get() >= starsCount) return;
        stars.set(starsCount);
    });
}
