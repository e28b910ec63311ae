/*
 * Runs the level map: which stops are open, how they look, and what a tap or the key focus does to
 * them. On awake the stored results replace the scene's values, each finished entry unlocks the
 * one after it, and applyEntry draws the outcome. Taps seen by update and calls to OpenLevel both
 * end in open(), which refuses locked stops, requests the scene and stores the camera's place for
 * the next visit. The order of levelList matters, because unlocking goes by position in the list
 * while stored results go by LevelIndex.
 */
#include "progress/level_selection_logic.h"

#include <initializer_list>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_dispatch.h"
#include "progress/camera_controls.h"
#include "progress/map_hold.h"
#include "progress/save_level.h"
#include "shared/stored_keys.h"

using engine::Json;
using engine::Log;
using engine::Prefs;

namespace {
// The button that stands for an entry's stop: on its picture or the nearest object above it.
engine::Button* stopButton(const LevelList& entry) {
    if (!entry.LevelObject) return nullptr;
    // The walk starts at the picture's own object and takes the first button on the way up, so a
    // button on the picture wins over one on a parent.
    for (engine::GameObject* o = &entry.LevelObject->gameObject(); o; o = o->parent())
        if (engine::Button* b = o->getComponent<engine::Button>()) return b;
    return nullptr;
}

// Decodes the keys of a record one by one; an unknown key or a bad value is the record's fault.
template <class Setter>
bool decodeRecord(const Json& j, const char* what, const std::initializer_list<const char*>& keys, Setter set,
                  std::string& problem) {
    if (!j.is_object()) {
        problem = std::string("expected a ") + what + " record, got " + engine::jsonKindName(j);
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Keys are checked against the list before set sees them, which lets the setters treat
        // their last branch as the one key left over. A new key therefore needs both a place in
        // the list and a branch in the setter.
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            problem = "unknown " + std::string(what) + " key \"" + it.key() + "\"";
            return false;
        }
        std::string inner;
        if (!set(it.key(), it.value(), inner)) {
            problem = it.key() + ": " + inner;
            return false;
        }
    }
    return true;
}
}  // namespace

bool engine::FieldCodec<LevelSettings>::decode(const Json& j, LevelSettings& out, DecodeContext& context,
                                                std::string& problem) {
    // Working on a copy leaves out untouched when a key fails, and starting from its present value
    // keeps the fields the record does not mention.
    LevelSettings s = out;
    auto set = [&](const std::string& key, const Json& v, std::string& inner) {
        Picture* p = key == "LevelUnlocked" ? &s.LevelUnlocked
                     : key == "LevelLocked" ? &s.LevelLocked
                     : key == "OneStar"     ? &s.OneStar
                     : key == "TwoStars"    ? &s.TwoStars
                                            : &s.ThreeStars;
        return FieldCodec<Picture>::decode(v, *p, context, inner);
    };
    // ThreeStars has no test of its own in the setter, so this list is what keeps an unknown key
    // from being decoded into it.
    if (!decodeRecord(j, "LevelSettings", {"LevelUnlocked", "LevelLocked", "OneStar", "TwoStars", "ThreeStars"}, set,
                      problem))
        return false;
    out = s;
    return true;
}

Json engine::FieldCodec<LevelSettings>::encode(const LevelSettings& v) {
    return Json{{"LevelUnlocked", FieldCodec<Picture>::encode(v.LevelUnlocked)},
                {"LevelLocked", FieldCodec<Picture>::encode(v.LevelLocked)},
                {"OneStar", FieldCodec<Picture>::encode(v.OneStar)},
                {"TwoStars", FieldCodec<Picture>::encode(v.TwoStars)},
                {"ThreeStars", FieldCodec<Picture>::encode(v.ThreeStars)}};
}

bool engine::FieldCodec<LevelList>::decode(const Json& j, LevelList& out, DecodeContext& context,
                                            std::string& problem) {
    LevelList e = out;
    auto set = [&](const std::string& key, const Json& v, std::string& inner) {
        if (key == "LevelObject") return FieldCodec<Ref<SpriteRenderer>>::decode(v, e.LevelObject, context, inner);
        if (key == "Stats") return FieldCodec<Ref<SpriteRenderer>>::decode(v, e.Stats, context, inner);
        if (key == "LevelIndex") return FieldCodec<int>::decode(v, e.LevelIndex, context, inner);
        if (key == "unlocked") return FieldCodec<bool>::decode(v, e.unlocked, context, inner);
        if (key == "isFinished") return FieldCodec<bool>::decode(v, e.isFinished, context, inner);
        if (key == "starsCount") return FieldCodec<int>::decode(v, e.starsCount, context, inner);
        // Only levelSettings can reach this point, as decodeRecord has turned away names outside
        // its list.
        return FieldCodec<LevelSettings>::decode(v, e.levelSettings, context, inner);
    };
    if (!decodeRecord(j, "LevelList",
                      {"LevelObject", "Stats", "LevelIndex", "unlocked", "isFinished", "starsCount", "levelSettings"},
                      set, problem))
        return false;
    out = e;
    return true;
}

// The names written here must stay the ones decode accepts, or an encoded entry could not be read
// back.
Json engine::FieldCodec<LevelList>::encode(const LevelList& v) {
    return Json{{"LevelObject", FieldCodec<Ref<SpriteRenderer>>::encode(v.LevelObject)},
                {"Stats", FieldCodec<Ref<SpriteRenderer>>::encode(v.Stats)},
                {"LevelIndex", v.LevelIndex},
                {"unlocked", v.unlocked},
                {"isFinished", v.isFinished},
                {"starsCount", v.starsCount},
                {"levelSettings", FieldCodec<LevelSettings>::encode(v.levelSettings)}};
}

// The camera's defaultPosition has to be set here, because CameraControls reads it in its start.
void LevelSelectionLogic::awake() {
    engine::Camera* mainCamera = engine::Camera::main();
    cam = mainCamera ? mainCamera->getComponent<CameraControls>() : nullptr;
    if (!cam) Log::error("LevelSelectionLogic: the main camera has no CameraControls; the map will not scroll");
    // A saved place counts only in SaveCurrent mode; in WithNextLevel mode the loop below picks
    // the position. startUpright notes which way the map was held when the place was saved.
    if (cam && stored::currentCamPos.has() && cam->cameraPosition == CameraControls::CameraPosition::SaveCurrent) {
        cam->defaultPosition = SaveLevel::GetVector3(stored::currentCamPos.name());
        startUpright = stored::currentCamUpright.get();
    }

    // Entries without a stored value keep what the scene gave them, so each key is tested with
    // has() first.
    for (LevelList& entry : levelList) {
        if (const stored::FlagPref finished = stored::finished(entry.LevelIndex); finished.has())
            entry.isFinished = finished.get();
        if (const stored::IntPref stars = stored::stars(entry.LevelIndex); stars.has()) entry.starsCount = stars.get();
    }
    // Must run from first to last: a finished entry unlocks its successor before the loop gets
    // there, so applyEntry already sees the new state. If entry 1 is finished, entry 2 is unlocked
    // in that same pass and drawn open in the next.
    for (size_t i = 0; i < levelList.size(); ++i) {
        LevelList& entry = levelList[i];
        if (entry.isFinished) {
            const LevelSettings& s = entry.levelSettings;
            // A count other than 1, 2 or 3 gives no badge, and the Stats picture stays as it is
            // without an error line.
            const engine::Picture* badge = entry.starsCount == 1   ? &s.OneStar
                                           : entry.starsCount == 2 ? &s.TwoStars
                                           : entry.starsCount == 3 ? &s.ThreeStars
                                                                   : nullptr;
            if (badge && entry.Stats) {
                if (badge->empty())
                    Log::error("LevelSelectionLogic: entry " + std::to_string(i) + " has no picture for " +
                               std::to_string(entry.starsCount) + " star(s); its badge stays as drawn");
                else
                    entry.Stats->picture = *badge;
            }
            if (i + 1 < levelList.size()) {
                LevelList& next = levelList[i + 1];
                next.unlocked = true;
                // Later finished entries overwrite the position, so the camera ends up at the stop
                // after the last finished one.
                if (cam && cam->cameraPosition == CameraControls::CameraPosition::WithNextLevel && next.LevelObject)
                    cam->defaultPosition = next.LevelObject->gameObject().worldPosition();
            }
        }
        applyEntry(entry, i);
    }
    // Waits for the loop to end, as the choice depends on the final unlocked flags.
    if (const LevelList* current = currentEntry())
        if (engine::Button* b = stopButton(*current)) b->gameObject().addComponent<engine::DefaultButton>();
}

// Takes the first open, unfinished room; when there is none, the last unlocked entry that has a
// picture. With rooms 1 and 2 finished and 3 unlocked it gives 3. The pointer refers into
// levelList, so it must not be kept across a change to the list's size.
const LevelList* LevelSelectionLogic::currentEntry() const {
    // The upgrade room (entry 0) is never "finished"; the current stop is a room.
    for (const LevelList& e : levelList)
        if (e.unlocked && !e.isFinished && e.LevelObject && e.LevelIndex != 0) return &e;
    for (auto it = levelList.rbegin(); it != levelList.rend(); ++it)
        if (it->unlocked && it->LevelObject) return &*it;
    return nullptr;
}

void LevelSelectionLogic::applyEntry(LevelList& entry, size_t position) {
    const std::string which = "LevelSelectionLogic: entry " + std::to_string(position) + " (level " +
                              std::to_string(entry.LevelIndex) + ")";
    // Only an unlocked stop takes the keyboard focus.
    if (engine::Button* b = stopButton(entry)) b->focusable = entry.unlocked;
    // Done before the LevelObject check, so an entry without a picture still shows or hides its
    // badge.
    if (entry.Stats) entry.Stats->gameObject().setActive(entry.unlocked);
    else Log::error(which + " has no Stats renderer");
    if (!entry.LevelObject) {
        Log::error(which + " has no LevelObject renderer: it cannot be drawn or tapped");
        return;
    }
    const engine::Picture& picture = entry.unlocked ? entry.levelSettings.LevelUnlocked : entry.levelSettings.LevelLocked;
    // An empty picture is reported but not assigned, which would replace the scene's drawing with
    // nothing.
    if (picture.empty())
        Log::error(which + " has no " + (entry.unlocked ? "LevelUnlocked" : "LevelLocked") +
                   " picture; it keeps the one the scene set");
    else
        entry.LevelObject->picture = picture;
}

// Returns whether the stop was open and its scene requested; a locked one, or one without a
// picture, changes nothing.
bool LevelSelectionLogic::open(const LevelList& entry) {
    if (!entry.unlocked || !entry.LevelObject) return false;
    engine::SceneManager::loadSceneAsync(sceneFor(entry.LevelIndex));
    text = true;
    if (cam) {
        // Written under the same key that awake reads, so the map comes back where the player left
        // it.
        SaveLevel::SetVector3(stored::currentCamPos.name(), cam->gameObject().worldPosition());
        const MapHold* hold = getComponent<MapHold>();
        // The orientation is stored with the position, since the upright map has its own area;
        // without a MapHold it counts as not upright.
        stored::currentCamUpright.set(hold && hold->standsUpright());
    }
    return true;
}

// Matches the entry's LevelIndex, not its place in the list; an index that no entry has does
// nothing.
void LevelSelectionLogic::OpenLevel(int levelIndex) {
    for (const LevelList& entry : levelList)
        if (entry.LevelIndex == levelIndex) open(entry);
}

void LevelSelectionLogic::update() {
    // The camera keeps the stop the keys focus in view.
    // (Once per focus change, so a drag still moves the view away.)
    if (engine::GameObject* focused = engine::Focus::focused(); focused != followed_.get()) {
        // Noted before the search, so focus on something that is not a stop is also looked up only
        // once.
        followed_ = focused;
        for (const LevelList& entry : levelList)
            if (engine::Button* b = stopButton(entry); b && cam && &b->gameObject() == focused)
                cam->follow(focused->worldPosition());
    }
    // A quick tap presses and releases in one frame: the release's own point is where it landed.
    if (engine::Input::pointerHeld() || engine::Input::pointerReleased()) {
        const engine::Vec2 world = engine::Camera::screenToWorldPoint(engine::Input::pointerPosition());
        touchPos = {world.x, world.y};
    }
    // Adds up how long the pointer is down, which separates a tap from a hold or a slow drag at
    // release.
    if (engine::Input::pointerHeld()) touchTime += engine::Time::deltaTime();
    if (!engine::Input::pointerReleased()) return;
    // A release over the map's interface (its buttons, the top bar) belongs to it, not to the map.
    const bool onButton = engine::topTargetAt(engine::Input::pointerPosition()) != nullptr;
    for (LevelList& entry : levelList) {
        if (onButton || !entry.LevelObject) continue;
        // Opens only when the release point lies on the picture and the press was shorter than
        // reactTime.
        if (entry.LevelObject->bounds().contains(touchPos) && touchTime < reactTime) open(entry);
    }
    // Reset on every release, including those over a button; otherwise the next tap would start
    // with the old time and might count as too long.
    touchTime = 0;
}
