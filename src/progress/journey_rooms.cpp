/*
 * Turns a scene's build index into a room number by subtracting the position of "LV0", looked up
 * on each call; with "LV0" at 3, index 5 gives room 2 and index 2 gives -1 with an error line.
 */
#include "progress/journey_rooms.h"

#include <string>

#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace journey {

int roomOf(int buildIndex) {
    if (buildIndex < 0) return -1;  // no scene loaded through the build list (a scene built in code)
    const engine::SceneManager* scenes = engine::Installed<engine::SceneManager>::get();
    const int first = scenes ? scenes->indexOf("LV0") : -1;
    if (first < 0) {
        engine::Log::error("Journey: the build list has no \"LV0\", so build index " + std::to_string(buildIndex) +
                           " is no room");
        return -1;
    }
    if (buildIndex < first) {
        engine::Log::error("Journey: build index " + std::to_string(buildIndex) + " stands before the rooms");
        return -1;
    }
    return buildIndex - first;
}

}  // namespace journey
