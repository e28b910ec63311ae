/*
 * Each pulsing loader's update decides when to call begin, which latches loadScene and starts
 * LoadTask; from then on pulse fades the label while the task waits. LoadTask asks target() for
 * the destination after the wait, so a derived loader changes the scene without touching the
 * timing. Loading, LoadLevel and LoadNewScene use none of that state.
 */
#include "progress/scene_loaders.h"

#include <cmath>
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "progress/level_selection_logic.h"
#include "shared/stored_keys.h"

using engine::Log;
using engine::Task;

// Time folds into a two-second period whose second half is mirrored: t = 1.25 gives 0.75, and t =
// 2.5 gives 0.5.
float pingPong01(float t) {
    const float m = std::fmod(std::fabs(t), 2.0f);
    return m <= 1.0f ? m : 2.0f - m;
}

void PulsingLoader::begin() {
    // Set before the task starts, so the next update does not start a second one.
    loadScene = true;
    if (loadingText) loadingText->text = "Loading...";
    startTask(&PulsingLoader::LoadTask);
}

void PulsingLoader::pulse() {
    if (!loadingText) {
        if (!labelMissingLogged_) Log::error(typeName() + " on \"" + gameObject().name() + "\" has no loadingText");
        labelMissingLogged_ = true;
        return;
    }
    loadingText->color = loadingText->color.withAlpha(pingPong01(engine::Time::time()));
}

Task PulsingLoader::LoadTask() {
    // Read before the wait, so a later change of the stored level does not alter this load; a
    // stored 2 makes the default target "LV2".
    levelx = stored::level.get();
    co_await engine::waitSeconds(3);
    const std::string scene = target();
    if (scene.empty()) co_return;
    std::shared_ptr<engine::AsyncLoad> op = engine::SceneManager::loadSceneAsync(scene);
    // A name the build list does not know starts no load (the scene manager said why).
    if (engine::Engine::current().scenes().indexOf(scene) < 0) co_return;
    while (!op->isDone()) co_await engine::nextFrame();
}

void LoadScene::update() {
    if (!loadScene) begin();
    pulse();
}

void LoadMenu::update() {
    if (!loadScene) begin();
    pulse();
}

void SceneLoader::update() {
    if (!loadScene && engine::Input::pointerPressed()) begin();
    // Tested again after begin, so the label already pulses in the frame of the press.
    if (loadScene) pulse();
}

void SceneLoader::Retry() {
    if (!loadScene) begin();
}

void LoadingText::update() {
    if (!loadScene && Level && Level->text) begin();
    if (loadScene) pulse();
}

void Loading::start() {
    if (!text) Log::error("Loading on \"" + gameObject().name() + "\" has no text label");
    startTask(&Loading::Dots);
}

Task Loading::Dots() {
    static const char* const frames[] = {"LOADING", "LOADING.", "LOADING..", "LOADING..."};
    // Each pass is the next copy of the cycle; it runs until the scene is left.
    for (;;) {
        for (const char* f : frames) {
            if (text) text->text = f;
            co_await engine::waitSeconds(time);
        }
    }
}

void LoadLevel::start() { engine::SceneManager::loadSceneAsync("SelectLevel"); }

void LoadNewScene::UpgradeRoom() { engine::SceneManager::loadScene(3); }
void LoadNewScene::Tolevelselect() { engine::SceneManager::loadScene(0); }
