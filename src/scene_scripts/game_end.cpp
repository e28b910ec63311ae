/*
 * Buttons and trigger volumes lead here to one of two endings: endSceneTowards clears the scene
 * and loads another, while Collide keeps the scene and only shows its panel.
 */
#include "scene_scripts/game_end.h"

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/trigger_world.h"
#include "engine/scene/scene_manager.h"

using engine::GameObject;
using engine::Log;

void endSceneTowards(const std::string& scene) {
    // Inactive top-level objects are left in place.
    for (GameObject* o : engine::Engine::current().sceneRoot().children())
        if (o->activeSelf()) GameObject::destroy(o);
    engine::SceneManager::loadSceneAsync(scene);
}

void GameEnd::GameLose() { endSceneTowards("GameOver"); }
void GameEnd::GameWin() { endSceneTowards("Win"); }

void DoorWin::onTriggerEnter(engine::TriggerBox& other) {
    if (other.gameObject().compareTag("Player")) endSceneTowards("Win");
}

void Collide::onTriggerEnter(engine::TriggerBox& other) {
    if (!other.gameObject().compareTag("DeadZone")) return;
    Log::info("Chetroi");
    if (GameoverPanel) GameoverPanel->setActive(true);
    else Log::error("Collide on \"" + gameObject().name() + "\" has no GameoverPanel");
    // Checked apart from the panel, so the text still changes when the panel is unset.
    if (gameover) gameover->text = "Try Again";
}
