// The settings' device switches through the driver's clicks: Vibration says its state, stores it under
// "Vibration" and the game's buzzes follow it; Full screen shows only where the platform offers it, and
// asks for it or leaves it. The Vibration switch shares its row with Full screen, and stands in the
// row's middle where Full screen is hidden (save sideways, where the two stand in a column).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/services/services.h"
#include "live_driver.h"

namespace {

// A phone's browser as the game sees it: a touch screen that buzzes and a page that can go full screen.
class PhoneServices final : public engine::Services {
public:
    std::vector<std::string>* asked;
    explicit PhoneServices(std::vector<std::string>* log) : asked(log) {}
    bool openUrl(const std::string&) override { return true; }
    std::string applicationId() const override { return "com.pairo.game"; }
    bool shareText(const std::string&, const std::string&) override { return true; }
    void vibrate(Buzz) override {
        if (vibrationOn()) asked->push_back("buzz");
    }
    bool vibrationByDefault() const override { return true; }
    bool offersFullScreen() const override { return true; }
    bool fullScreen() const override { return full; }
    void setFullScreen(bool on) override {
        full = on;
        asked->push_back(on ? "full screen" : "window");
    }
    bool full = false;
};

class DeviceSettingTest : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
    // The switch's centre across the window, in the panel's units (the card's centre is 0).
    float across(const std::string& what) {
        ok("frames 1");
        return engine_->sceneRoot().find("Canvas/Settings/" + what)->localPosition().x;
    }
    std::string label(const std::string& what) {
        return ok("get Canvas/Settings/" + what + "/Label Text.text")["value"].get<std::string>();
    }
    void openSettings() {
        ok("load Home");
        ok("frames 1");
        ok("click Canvas/SettingsButton");
        ok("frames 1");
    }
};

TEST_F(DeviceSettingTest, OnTheDesktopVibrationStartsOffAndFullScreenIsNotOffered) {
    openSettings();
    EXPECT_EQ(label("Vibration"), "Vibration: off");
    EXPECT_FALSE(engine_->sceneRoot().find("Canvas/Settings/FullScreen")->activeSelf());
    ok("click Canvas/Settings/Vibration");
    EXPECT_EQ(label("Vibration"), "Vibration: on");
    EXPECT_EQ(engine::Prefs::getInt("Vibration", -1), 1);
    // Alone on its row: its middle at 16:9 and upright, its column sideways, and back when the window turns.
    const struct {
        const char* size;
        float x;
    } holds[] = {{"1280 720", 0}, {"844 390", 390}, {"390 844", 0}, {"1920 1080", 0}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.size);
        ok(std::string("resize ") + hold.size);
        EXPECT_FLOAT_EQ(across("Vibration"), hold.x);
    }
}

TEST_F(DeviceSettingTest, OnAPhoneTheSwitchesStoreVibrationAndAskForFullScreen) {
    std::vector<std::string> asked;
    auto phone = std::make_unique<PhoneServices>(&asked);
    PhoneServices& services = *phone;
    engine_->setServices(std::move(phone));
    openSettings();
    EXPECT_EQ(label("Vibration"), "Vibration: on") << "on by default on a touch screen";
    EXPECT_EQ(label("FullScreen"), "Full screen: off");
    EXPECT_TRUE(engine_->sceneRoot().find("Canvas/Settings/FullScreen")->activeSelf());
    EXPECT_FLOAT_EQ(across("Vibration"), -140) << "beside Full screen";
    EXPECT_FLOAT_EQ(across("FullScreen"), 140);

    const struct {
        const char* click;
        const char* vibration;
        int stored;
        const char* full;
        std::vector<std::string> asked;
    } steps[] = {
        {"Vibration", "Vibration: off", 0, "Full screen: off", {}},
        {"FullScreen", "Vibration: off", 0, "Full screen: on", {"full screen"}},
        {"Vibration", "Vibration: on", 1, "Full screen: on", {"buzz"}},
        {"FullScreen", "Vibration: on", 1, "Full screen: off", {"window", "buzz"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("click ") + step.click + " to " + step.vibration + ", " + step.full);
        asked.clear();
        ok(std::string("click Canvas/Settings/") + step.click);
        EXPECT_EQ(label("Vibration"), step.vibration);
        EXPECT_EQ(label("FullScreen"), step.full);
        EXPECT_EQ(engine::Prefs::getInt("Vibration", -1), step.stored);
        // The game's buzzes follow the stored switch.
        services.vibrate(engine::Services::Buzz::Link);
        EXPECT_EQ(asked, step.asked);
    }
}

}  // namespace
