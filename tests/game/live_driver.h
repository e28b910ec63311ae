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
    pairo::Json state() { return ok("state"); }
    // The index in the board's list of the tile of that name in a `state`.
    static int listIndex(const pairo::Json& s, const std::string& name) {
        for (const pairo::Json& t : s["board"]["tiles"])
            if (t["name"] == name) return t["index"];
        ADD_FAILURE() << "no tile " << name;
        return 0;
    }
    // Compares the tiles' places of two `state`s within `tolerance` world units (a glided tile rests a few
    // float steps off its cell) and takes them out of both, so the rest can be compared exactly.
    static void expectPlacesNear(pairo::Json& a, pairo::Json& b, double tolerance) {
        ASSERT_EQ(a["board"]["tiles"].size(), b["board"]["tiles"].size()) << b["board"].dump();
        for (size_t k = 0; k < a["board"]["tiles"].size(); ++k)
            for (const char* axis : {"x", "y"}) {
                pairo::Json& p = a["board"]["tiles"][k];
                pairo::Json& q = b["board"]["tiles"][k];
                EXPECT_NEAR(p[axis].get<double>(), q[axis].get<double>(), tolerance) << p["name"] << " " << axis;
                p.erase(axis);
                q.erase(axis);
            }
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<pairo::Driver> driver_;
};
