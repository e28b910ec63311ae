// A driver session inside the test process on the real assets: the engine, every script, the game's
// driver commands and a throw-away store, set up afresh for each test and torn down after it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/driver.h"
#include "app/game_driver.h"
#include "app/script_registry.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/global_value.h"

class LiveDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        pairo::registerAllScripts();
        pairo::installGameDriver();
        GlobalValue::resetStatics();
        openStore();
        if (HasFatalFailure()) return;
        engine::EngineConfig config;
        config.assetsDir = PAIRO_SOURCE_ASSETS;
        config.soundDir = PAIRO_SOUND_DIR;
        engine_ = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(engine_->scenes().readBuildList());
        driver_ = std::make_unique<pairo::Driver>(*engine_, 1.0 / 30);
    }
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        engine::Prefs::install(nullptr);
        GlobalValue::resetStatics();
        engine::Log::setEcho(true);
    }
    // The store the session plays on, installed before the engine starts: a throw-away one unless a
    // fixture says otherwise.
    virtual void openStore() { engine::Prefs::install(engine::PrefStore::open(":memory:")); }

    pairo::Json run(const std::string& line) { return pairo::Json::parse(driver_->handle(line)); }
    pairo::Json ok(const std::string& line) {
        pairo::Json reply = run(line);
        EXPECT_TRUE(reply["ok"].get<bool>()) << line << " -> " << reply.dump();
        return reply;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<pairo::Driver> driver_;
};
