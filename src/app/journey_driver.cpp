/*
 * Adds the level map and the room to the driver's state answer. Both sections look up their
 * scripts in the scene on every call and keep no pointers between calls, so scene changes need no
 * bookkeeping here. A section writes its key only when it finds its scripts, and parts that hang
 * on an optional reference are left out or given as null.
 */
#include "app/journey_driver.h"

#include "app/driver.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "progress/camera_controls.h"
#include "progress/game_control.h"
#include "progress/level_selection_logic.h"
#include "scene_scripts/room.h"
#include "scene_scripts/status.h"
#include "shared/stored_keys.h"

namespace pairo {
namespace {

Json vec(engine::Vec3 v) { return Json::array({v.x, v.y, v.z}); }
Json vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

void mapSection(Json& state) {
    auto* map = engine::findFirst<LevelSelectionLogic>();
    if (!map) return;
    Json entries = Json::array();
    for (const LevelList& e : map->levelList) {
        // "badgeShown" is false both when the entry has no Stats and when its object is switched
        // off.
        Json entry = {{"LevelIndex", e.LevelIndex},
                      {"unlocked", e.unlocked},
                      {"isFinished", e.isFinished},
                      {"starsCount", e.starsCount},
                      {"badgeShown", e.Stats && e.Stats->gameObject().activeSelf()}};
        // Entries without a LevelObject have no "position" key at all, so readers must test for
        // it.
        if (e.LevelObject) entry["position"] = vec(e.LevelObject->gameObject().worldPosition().xy());
        entries.push_back(entry);
    }
    Json m = {{"levelList", entries}, {"touchTime", map->touchTime}, {"text", map->text}};
    if (map->cam) {
        m["camera"] = vec(map->cam->gameObject().worldPosition());
        m["limits"] = {{"minX", map->cam->minXLimit()},
                       {"maxX", map->cam->maxXLimit()},
                       {"minY", map->cam->minYLimit()},
                       {"maxY", map->cam->maxYLimit()}};
    }
    state["map"] = m;
}

void roomSection(Json& state) {
    auto* room = engine::findFirst<RoomControl>();
    auto* control = engine::findFirst<GameControl>();
    // Either script alone is enough for a section; the keys that need the other one are then
    // missing.
    if (!room && !control) return;
    Json r = Json::object();
    // This comes from the stored preferences, while "kill" below is the running scene's own value.
    r["KillLeft"] = stored::killLeft.get();
    if (control) {
        r["kill"] = control->kill;
        r["won"] = control->won();
    }
    if (room) {
        r["blocked"] = room->blocked();
        r["picked"] = room->picked() ? Json(room->picked()->gameObject().name()) : Json(nullptr);
        r["cleared"] = room->clearedCount();
        if (RoomPlayer* p = room->player.get()) {
            r["player"] = {{"position", vec(p->position())},
                           {"health", p->health()},
                           {"maxHealth", p->maxHealth()},
                           {"reach", p->reach()},
                           {"down", p->down()}};
        }
    }
    Json creatures = Json::array();
    // Cleared creatures are left out, so this list shrinks during play and may be empty while the
    // "creatures" key stays.
    for (RoomCreature* c : engine::findAll<RoomCreature>())
        if (!c->cleared())
            creatures.push_back({{"name", c->gameObject().name()},
                                 {"kind", c->kind},
                                 {"position", vec(c->area().center)},
                                 {"picked", c->picked()}});
    r["creatures"] = creatures;
    state["room"] = r;
}

}  // namespace

void registerJourneyDriver() {
    // The static flag makes repeated calls harmless; without it both sections would be added
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    Driver::addStateSection(mapSection);
    Driver::addStateSection(roomSection);
}

}  // namespace pairo
