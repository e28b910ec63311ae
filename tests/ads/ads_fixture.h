// A small fixture for the ad and review scripts: an engine over tests/fixtures/ads (scenes AdsTest and
// ReviewTest, the ad settings), a throw-away store, a hint bank standing in for the game controller,
// and helpers to run frames and tap the service cards' buttons through the pointer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/admobs.h"
#include "ads/reward_listener.h"
#include "app/script_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/find.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/pointer_dispatch.h"

namespace adstest {

// Stands in for GameManager: 5 hints per call, stored at once.
class HintBank : public engine::Component, public IRewardListener {
public:
    int calls = 0;
    void AddHints() override {
        ++calls;
        engine::Prefs::setInt("ClassicEasyHINT", engine::Prefs::getInt("ClassicEasyHINT", 0) + 5);
    }
    template <class B> static void reflect(B& b) {
        b.field("calls", &HintBank::calls).operation("AddHints", &HintBank::AddHints);
    }
};

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        pairo::registerAllScripts();
        engine::Registry::add<HintBank>("HintBank");
        Admobs::resetRunState();
        engine::Prefs::install(engine::PrefStore::open(":memory:"));
        engine::EngineConfig config;
        config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/ads";
        engine_ = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(engine_->scenes().readBuildList());
    }
    void TearDown() override {
        engine_.reset();
        Admobs::resetRunState();
        engine::Prefs::install(nullptr);
    }

    engine::MobileServices& mobile() { return engine_->services().mobile(); }
    void consentObtained() { engine::Prefs::setString("services.consentStatus", "Obtained"); }
    void load(const std::string& scene) { ASSERT_TRUE(engine_->scenes().loadNow(scene)) << scene; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step(1.0 / 30);
    }
    void seconds(double s) { frames(static_cast<int>(s * 30 + 0.5)); }
    // Runs frames until the condition holds (at most limit frames); whether it did.
    template <class F> bool runUntil(F condition, int limit = 60) {
        for (int i = 0; i < limit && !condition(); ++i) frames(1);
        return condition();
    }
    Admobs& admobs() {
        Admobs* a = engine::findFirst<Admobs>();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    HintBank* bank() { return engine::findFirst<HintBank>(); }
    bool waitReady(const std::string& slot) {
        return runUntil([&] { return Admobs::slotState(slot) == "ready"; });
    }
    // Taps a card button where it is drawn, through the pointer: press and release over two frames.
    bool tapButton(const std::string& id) {
        for (const auto& b : mobile().buttons()) {
            if (b.id != id) continue;
            const engine::Vec2 out = engine_->renderer().outputSize();
            const engine::Vec2 p = engine::canvasMapping(out).toPixels(b.center);
            engine::injectTap({p.x, out.y - p.y});
            frames(2);
            return true;
        }
        return false;
    }
    static int count(const std::string& text) {
        int n = 0;
        for (const auto& l : engine::Log::lines()) n += l.text == text;
        return n;
    }
    static bool logged(engine::LogLevel level, const std::string& text) {
        for (const auto& l : engine::Log::lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    static bool loggedPrefix(engine::LogLevel level, const std::string& prefix) {
        for (const auto& l : engine::Log::lines())
            if (l.level == level && l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace adstest
