// A small engine over tests/fixtures/journey (build list: Start, SelectLevel, Spare, LV0, LV1, Broken,
// Win, GameOver), a throw-away store and every script registered; helpers to run time and make objects.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/script_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"

class JourneyFixture : public ::testing::Test {
protected:
    static constexpr double dt = 1.0 / 30;

    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        pairo::registerAllScripts();
        engine::EngineConfig config;
        config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/journey";
        engine_ = std::make_unique<engine::Engine>(config);
        engine::Prefs::install(engine::PrefStore::open(":memory:"));
        ASSERT_TRUE(engine_->scenes().readBuildList());
        ASSERT_TRUE(engine_->scenes().loadNow("Start"));
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::install(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step(dt);
    }
    // Runs until at least `seconds` of time have passed since the engine started.
    void runUntil(double seconds) {
        while (engine::Time::state().scaledTime + 1e-9 < seconds) engine_->step(dt);
    }
    std::string scene() const { return engine_->scenes().activeName(); }
    static engine::GameObject* make(const std::string& name) { return engine::GameObject::create(name); }

    std::unique_ptr<engine::Engine> engine_;
};
