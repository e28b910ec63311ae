// The driver's `ads` command and state section over the ads fixture, and the scene's buttons being out
// of reach while a service card is up.
#include <gtest/gtest.h>

#include "../ads/ads_fixture.h"
#include "ads/admobs.h"
#include "app/ads_driver.h"
#include "app/driver.h"
#include "app/script_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"

namespace {
using namespace engine;
using pairo::Driver;
using pairo::Json;

// Sends text commands to the driver and reads its JSON replies, so the ad services are tested the
// way an outside tool would use them. A test brings up an engine, an in-memory store and one
// fixture scene, then lets time pass only through the driver's own frame and run commands. Replies
// are checked either as data or, for commands that must be refused, by their error text. Some
// checks depend on no frame having run yet, because the ad controller first acts when frames
// start.
class AdsDriverTest : public ::testing::Test {
protected:
    // The order matters: scripts and the ads command are registered before the scene and the
    // driver need them, and the empty store is installed before the load so the scene's scripts
    // read from it. The driver comes last because it works on the finished engine.
    void start(const std::string& fixture, const std::string& scene) {
        Log::setEcho(false);
        Log::clear();
        pairo::registerAllScripts();
        pairo::installAdsDriver();
        Registry::add<adstest::HintBank>("HintBank");
        Admobs::resetRunState();
        EngineConfig config;
        config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/" + fixture;
        engine_ = std::make_unique<Engine>(config);
        Prefs::install(PrefStore::open(":memory:"));
        ASSERT_TRUE(engine_->scenes().readBuildList());
        ASSERT_TRUE(engine_->scenes().loadNow(scene));
        driver_ = std::make_unique<Driver>(*engine_, 1.0 / 30);
    }
    // The driver was built on a reference to the engine, so it has to go first.
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        Admobs::resetRunState();
        Prefs::install(nullptr);
    }
    // Parses without exceptions: a reply that is not JSON comes back as a discarded value and
    // fails the check together with the command that caused it.
    Json ask(const std::string& line) {
        Json j = Json::parse(driver_->handle(line), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        return j;
    }
    // For commands that must be refused: expects ok to be false and returns the message, or an
    // empty string if the reply has none.
    std::string error(const std::string& line) {
        Json j = ask(line);
        EXPECT_EQ(j["ok"], false) << line;
        return j.value("error", std::string());
    }
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Driver> driver_;
};

// Walks one session from an unanswered consent form to a closed interstitial. The state is read
// once before any frame, when nothing has been initialized, requested or stored.
TEST_F(AdsDriverTest, ReportsTheServicesAndPressesTheCardsButtons) {
    start("ads", "AdsDemo");
    Json s = ask("state")["ads"];
    EXPECT_EQ(s["consent"], "Unknown");
    EXPECT_EQ(s["initialized"], "absent");
    EXPECT_EQ(s["card"], nullptr);
    EXPECT_EQ(s["interstitial"], "none");
    // Null because the key is not in the store yet; gate.timer, checked after the first frames, is
    // the controller's counter in memory.
    EXPECT_EQ(s["gate"]["xtimer"], nullptr);

    ask("frames 10");
    s = ask("ads")["ads"];
    EXPECT_EQ(s["card"]["kind"], "consent");
    EXPECT_EQ(s["card"]["buttons"], Json::array({"accept", "decline", "privacy"}));
    EXPECT_EQ(s["interstitial"], "ready");
    EXPECT_EQ(s["gate"]["timer"], 3);
    // A button the card does not have is refused, and the message lists those it does have.
    EXPECT_NE(error("ads press star5").find("accept, decline, privacy"), std::string::npos);
    EXPECT_EQ(ask("ads press accept")["pressed"], "accept");
    ask("frames 8");
    s = ask("ads")["ads"];
    EXPECT_EQ(s["consent"], "Obtained");
    EXPECT_EQ(s["initialized"], "done");
    EXPECT_EQ(s["initializeCalls"], 1);

    // Changes only the value the counter returns to. The running counter stays at 3, so the
    // requests below go 3 to 2, 2 to 1, and the third shows the ad and stores the new 1.
    ask("set Ads Admobs.timerset 1");
    ask("call Ads ShowAds");
    ask("frames 1");
    EXPECT_EQ(ask("ads")["ads"]["interstitial"], "ready") << "timer 3 -> 2: held back";
    ask("call Ads ShowAds");
    ask("call Ads ShowAds");
    ask("frames 1");
    // The stored 1 is the new timerset written on showing; the earlier timerset would have left 3.
    s = ask("ads")["ads"];
    EXPECT_EQ(s["card"]["kind"], "interstitial");
    EXPECT_EQ(s["interstitial"], "showing");
    EXPECT_EQ(s["gate"]["xtimer"], 1);
    // The interstitial's close button refuses presses during its first 3 s, and the error says so.
    EXPECT_NE(error("ads close").find("after 3 s"), std::string::npos);
    ask("run 3");
    EXPECT_TRUE(ask("ads close")["ok"]);
    EXPECT_EQ(ask("ads")["ads"]["interstitial"], "loading");
    // The card is gone after the first close, so a second finds no button to press.
    EXPECT_NE(error("ads close").find("no button \"close\""), std::string::npos);
}

// Failures add up in one list: a name alone switches it on, "off" takes just that name out, and
// "all" and "none" set or clear the whole list.
TEST_F(AdsDriverTest, SetsFailuresAndRefusesBadArguments) {
    start("ads", "AdsTest");
    EXPECT_EQ(ask("ads fail no-fill")["failures"], Json::array({"no-fill"}));
    EXPECT_EQ(ask("ads fail review-launch on")["failures"], Json::array({"no-fill", "review-launch"}));
    EXPECT_EQ(ask("ads fail no-fill off")["failures"], Json::array({"review-launch"}));
    EXPECT_EQ(ask("ads fail all")["failures"].size(), ServiceFailures::allNames().size());
    EXPECT_EQ(ask("ads fail none")["failures"], Json::array());
    EXPECT_NE(error("ads fail nothing").find("one of no-fill"), std::string::npos);
    // In turn: no failure name, a switch word that is neither on nor off, no button name, an
    // unknown subcommand and an argument too many.
    for (const char* bad : {"ads fail", "ads fail init maybe", "ads press", "ads bogus", "ads close now"})
        EXPECT_FALSE(error(bad).empty()) << bad;
    // The scene is loaded but no frame has run, so the first ad request still lies ahead and meets
    // this failure.
    ask("ads fail load-error");
    ask("frames 10");
    EXPECT_EQ(ask("state")["ads"]["interstitial"], "none");
    EXPECT_EQ(ask("state")["ads"]["failures"], Json::array({"load-error"}));
}

// The hint bank's call count tells whether a tap reached the scene's button: 1 after the first
// click, still 1 while the card is up, and 2 once it is gone.
TEST_F(AdsDriverTest, ACardOnScreenKeepsTapsFromTheScene) {
    start("ads", "TapTest");
    EXPECT_TRUE(ask("click Canvas/Go")["ok"]);
    EXPECT_EQ(ask("get Bank HintBank.calls")["value"], 1);
    // Opens the form straight from the service with an empty callback, so no ad controller is
    // needed in this scene.
    Services::get().mobile().consent().showPrivacyOptionsForm({});
    ask("frames 5");
    ASSERT_EQ(ask("ads")["ads"]["card"]["kind"], "privacy-options");
    // The click command itself refuses a covered button; the raw tap on the next line goes without
    // that check and must still not get through.
    EXPECT_NE(error("click Canvas/Go").find("cannot be tapped"), std::string::npos);
    ask("tap 0 -170");  // under the card's Accept / Decline gap
    EXPECT_EQ(ask("get Bank HintBank.calls")["value"], 1);
    EXPECT_EQ(ask("ads")["ads"]["card"]["kind"], "privacy-options");
    EXPECT_TRUE(ask("ads press decline")["ok"]);
    EXPECT_TRUE(ask("click Canvas/Go")["ok"]);
    EXPECT_EQ(ask("get Bank HintBank.calls")["value"], 2);
}

}  // namespace
