#include "progress/game_control.h"

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "progress/data.h"
#include "shared/stored_keys.h"
#include "progress/journey_rooms.h"

using engine::Log;
using engine::Prefs;

void GameControl::start() {
    // Must come before the first update, which would otherwise read a count left by an earlier
    // scene.
    stored::killLeft.set(kill);
    levelIndex = engine::SceneManager::activeSceneIndex();
}

void GameControl::update() {
    kill = stored::killLeft.get(kill);
    // Once per visit: the count staying at 0 must not count plays, ask for ads and flush every frame.
    if (kill <= 0 && !won_) GAMEWIN();
    if (Killtext) Killtext->text = std::to_string(kill);
}

void GameControl::GAMEWIN() {
    if (won_) return;
    won_ = true;
    showAds();
    if (GameVictory) GameVictory->setActive(true);
    else Log::error("GameControl: GameVictory is not set");
    if (Win) Win->setActive(true);
    else Log::error("GameControl: Win is not set");
    recordWin();
    Prefs::save();
}

// The level's result and the play count are one record set, and join the set that cleared the room when
// the room calls this from inside it.
void GameControl::recordWin() {
    if (winRecorded_) return;
    winRecorded_ = true;
    Prefs::transaction([this] {
        if (const int room = journey::roomOf(levelIndex); room >= 0) Data::SaveData(room, true, 3);
        const int p = stored::playTime.get(1);
        playtime = p == INT32_MAX ? p : p + 1;  // at the top of the range the count stays put
        stored::playTime.set(playtime);
    });
}

void GameControl::showAds() {
    if (!admobs) return;  // a room without an ad controller
    for (const auto& ref : admobs->componentRefs()) {
        engine::Component* c = ref.get();
        const engine::TypeInfo* type = c ? engine::Registry::typeOf(*c) : nullptr;
        if (!type) continue;
        if (const engine::OperationInfo* op = type->operation("ShowAds", 0)) {
            std::string problem;
            // A failed call is logged and still ends the search.
            if (!op->call(*c, engine::Json::array(), problem)) Log::error("GameControl: ShowAds: " + problem);
            return;
        }
    }
    Log::error("GameControl: the admobs object \"" + admobs->name() + "\" has no ShowAds operation");
}
