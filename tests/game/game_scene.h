// The play-scene fixture of the game flow tests: an engine on the headless backends, every script
// registered, a throw-away preference store and a small play scene (tests/fixtures/game) holding the
// controller, sound manager, screens, star bar and one branch per mode with boards that deal nothing.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/script_registry.h"
#include "board/handle_gameplay.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/gui_ui.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"
#include "game/ui_stars_manager.h"

namespace gametest {

inline engine::EngineConfig fixtureConfig() {
    engine::EngineConfig config;
    config.assetsDir = PAIRO_TEST_FIXTURES "/game";
    config.soundDir = PAIRO_SOUND_DIR;
    return config;
}

class GameScene : public ::testing::Test {
protected:
    GameScene() {
        engine::Log::setEcho(false);
        engine::Log::clear();
        pairo::registerAllScripts();
        engine::Prefs::install(engine::PrefStore::open(":memory:"));
        GlobalValue::resetStatics();
        engine_ = std::make_unique<engine::Engine>(fixtureConfig());
    }
    ~GameScene() override {
        engine_.reset();
        engine::Prefs::install(nullptr);
        GlobalValue::resetStatics();
        engine::Log::setEcho(true);
    }

    // A new engine: nothing of the last scene (nor a scene load it asked for) is left.
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(fixtureConfig());
    }
    // Loads the play scene for a mode and runs its first frame (the record is read, the board switched on).
    void loadPlay(PairoGame::GameMode mode = PairoGame::GameMode::ClassicEasy) {
        GlobalValue::gameMode = mode;
        ASSERT_TRUE(engine_->scenes().readBuildList());
        ASSERT_TRUE(engine_->scenes().loadNow("play")) << errors();
        frames(1);
    }
    // Play running, with the board's 60 s limit handed over.
    void startPlay(PairoGame::GameMode mode = PairoGame::GameMode::ClassicEasy) {
        loadPlay(mode);
        gm().StartGame();
        ASSERT_TRUE(gm().isPlaying);
    }
    void frames(int n, double dt = 0.25) {
        for (int k = 0; k < n; ++k) engine_->step(dt);
    }

    GameManager& gm() { return *GameManager::Instance; }
    MenuManager& menu() { return *MenuManager::Instance; }
    SoundManager& sound() { return *SoundManager::instance; }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = engine_->sceneRoot().find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return o ? *o : engine_->sceneRoot();
    }
    bool on(const std::string& path) { return object(path).activeInHierarchy(); }
    std::string text(const std::string& path) {
        auto* t = object(path).getComponent<engine::Text>();
        return t ? t->text : "<no text>";
    }
    template <class T> T& script(const std::string& path) {
        T* t = object(path).getComponent<T>();
        if (!t) ADD_FAILURE() << "no script on " << path;
        return *t;
    }
    static std::string errors() {
        std::string out;
        for (const auto& line : engine::Log::lines())
            if (line.level == engine::LogLevel::Error) out += line.text + "\n";
        return out;
    }
    static int prefInt(const std::string& key) { return engine::Prefs::getInt(key, -999); }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace gametest
