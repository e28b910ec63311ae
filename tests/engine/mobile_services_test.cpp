// The local mobile services: callbacks some frames after the call, failures on demand, the cards'
// buttons and timing, consent that survives a restart, the review dialog, and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/pointer_dispatch.h"

namespace {
using namespace engine;

// Drives the local mobile services through a real engine, stepped by hand, and checks what
// callbacks, cards and settings come of each call. A case makes a service call, runs some frames
// so that the delayed answer can arrive, then taps a card's button by its id and looks at the
// result. The engine, the installed prefs store, the log and the time scale are shared state, so
// the cases that loop over a table clear what the row before left behind. Callbacks write into
// locals by reference, so the frames that deliver them must run while those locals are alive.
class MobileServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The store is installed before the engine is built and removed after the engine is
        // destroyed, so the engine has one for its whole life. Being in memory, it starts each
        // test empty and leaves no file.
        Prefs::install(PrefStore::open(":memory:"));
        EngineConfig config;
        config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/ads";
        engine_ = std::make_unique<Engine>(config);
    }
    void TearDown() override {
        engine_.reset();
        Prefs::install(nullptr);
    }
    // Looks the services up anew on each call, so after setMobile() replaces them the next m()
    // reaches the new set. A reference kept from before the swap must not be used.
    MobileServices& m() { return engine_->services().mobile(); }
    void frames(int n) {
        // A frame is 1/30 s, so 30 calls make one second; the waits below are counted in these
        // frames.
        for (int i = 0; i < n; ++i) engine_->step(1.0 / 30);
    }
    // Finds the button by id among those offered now. When it is absent the result is false and no
    // frame runs, so a failed tap does not move the clock; a successful one costs one frame, in
    // which the tap is handled.
    bool tap(const std::string& id) {
        for (const auto& b : m().buttons())
            if (b.id == id) {
                const Vec2 out = engine_->renderer().outputSize();
                // The button's centre is in canvas units and is mapped to window pixels first. The
                // y is then flipped against the window height, because injectTap counts it from
                // the opposite edge to toPixels.
                const Vec2 p = canvasMapping(out).toPixels(b.center);
                injectTap({p.x, out.y - p.y});
                frames(1);
                // Leaves the loop straight after the step, because the frame that handled the tap
                // may have changed which buttons there are.
                return true;
            }
        return false;
    }
    std::shared_ptr<InterstitialAd> loadInterstitial() {
        std::shared_ptr<InterstitialAd> ad;
        m().ads().loadInterstitial("unit", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
        // The callback fills a local by reference, so it has to arrive within these 6 frames,
        // before the function returns. If the load fails the result is null, which callers check
        // before use.
        frames(6);
        return ad;
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(MobileServicesTest, CallbacksArriveSomeFramesLaterAndNeverInsideTheCall) {
    struct Case {
        const char* name;
        std::function<void(MobileServices&, bool&)> call;
    } cases[] = {
        {"initialize", [](MobileServices& s, bool& f) { s.ads().initialize([&f](const InitializationStatus*) { f = true; }); }},
        {"interstitial", [](MobileServices& s, bool& f) {
             s.ads().loadInterstitial("u", {}, [&f](std::shared_ptr<InterstitialAd>, std::optional<AdError>) { f = true; });
         }},
        {"rewarded", [](MobileServices& s, bool& f) {
             s.ads().loadRewarded("u", {}, [&f](std::shared_ptr<RewardedAd>, std::optional<AdError>) { f = true; });
         }},
        {"banner", [](MobileServices& s, bool& f) {
             auto b = s.ads().createBanner("u", AdSize::banner(), AdPosition::Top);
             b->onBannerAdLoaded = [&f] { f = true; };
             b->loadAd({});
             static std::shared_ptr<BannerView> keep;
             // The static pointer holds the banner after this lambda returns; the local alone
             // would release its share before the frames that deliver the load callback have run.
             keep = b;
         }},
        {"inspector", [](MobileServices& s, bool& f) { s.ads().openAdInspector([&f](std::optional<AdError>) { f = true; }); }},
        {"consent update", [](MobileServices& s, bool& f) { s.consent().update({}, [&f](std::optional<FormError>) { f = true; }); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool fired = false;
        c.call(m(), fired);
        EXPECT_FALSE(fired) << "not inside the call";
        // The delay is bracketed: nothing after 1 frame, an answer by frame 9 (1 + 8). The flag
        // belongs to this pass of the loop, so a later answer would fail here and not count for
        // the next case.
        frames(1);
        EXPECT_FALSE(fired) << "not at once";
        frames(8);
        EXPECT_TRUE(fired);
    }
    // A review operation is polled: it is not done when it is handed out.
    auto op = m().reviews().createManager()->requestReviewFlow();
    // The manager was a temporary and is already gone; the operation is held on its own and still
    // completes as frames pass.
    EXPECT_FALSE(op->isDone());
    frames(5);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->error, ReviewErrorCode::NoError);
    ASSERT_NE(op->result, nullptr);
}

TEST_F(MobileServicesTest, EachFailureMakesItsCallFail) {
    // Switches on one failure at a time and makes the same calls under each, so every expectation
    // checks two things: the named call fails, and the others still succeed.
    for (const std::string& name : ServiceFailures::allNames()) {
        SCOPED_TRACE(name);
        // Clears the failure of the pass before; otherwise names() would list more than the one
        // set here.
        m().failures() = {};
        ASSERT_TRUE(m().failures().set(name, true));
        EXPECT_EQ(m().failures().names(), std::vector<std::string>{name});
        std::optional<AdError> loadError;
        bool loaded = false, initialized = false, initFailed = false, inspectorFailed = false;
        std::optional<std::string> consentError;
        m().ads().loadInterstitial("u", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            loaded = ad != nullptr;
            loadError = e;
        });
        // A null status means that initialization failed. The conditional picks which of the two
        // flags to set, so both staying false would show that no callback came.
        m().ads().initialize([&](const InitializationStatus* s) { (s ? initialized : initFailed) = true; });
        m().ads().openAdInspector([&](std::optional<AdError> e) { inspectorFailed = e.has_value(); });
        m().consent().showPrivacyOptionsForm([&](std::optional<std::string> e) { consentError = e; });
        auto manager = m().reviews().createManager();
        auto request = manager->requestReviewFlow();
        frames(8);
        // Unless the consent failure is on, the privacy form is now up and its callback waits for
        // an answer. Accepting it ends the form without an error and clears the screen for the
        // review dialog further down.
        if (m().card() != ServiceCardKind::None) tap("accept");
        EXPECT_EQ(loaded, name != "no-fill" && name != "load-error");
        // Only the two load failures have a text to look for: "no-fill" must give a message with
        // "no fill", "load-error" one with "network". For other names the string is empty and the
        // message check is skipped.
        const std::string expected = name == "no-fill" ? "no fill" : name == "load-error" ? "network" : "";
        if (!expected.empty()) {
            ASSERT_TRUE(loadError.has_value());
            EXPECT_NE(loadError->message.find(expected), std::string::npos);
        }
        EXPECT_EQ(initFailed, name == "init");
        EXPECT_EQ(initialized, name != "init");
        EXPECT_EQ(inspectorFailed, name == "inspector");
        EXPECT_EQ(consentError.has_value(), name == "consent");
        EXPECT_EQ(request->error, name == "review-request" ? ReviewErrorCode::ErrorRequestingFlow : ReviewErrorCode::NoError);
        // With "review-request" on there is no result to launch, so this part is skipped. With
        // "review-launch" on the launch ends by itself without a dialog, hence the check for the
        // card before the tap.
        if (request->result) {
            auto launch = manager->launchReviewFlow(request->result);
            frames(5);
            if (m().card() == ServiceCardKind::Review) tap("notnow");
            EXPECT_TRUE(launch->isDone());
            EXPECT_EQ(launch->error, name == "review-launch" ? ReviewErrorCode::ErrorLaunchingFlow : ReviewErrorCode::NoError);
        }
        if (name == "show") {
            // The ad is loaded with no failure set and the show failure is switched on afterwards,
            // so what fails here is showing an ad that loaded well.
            m().failures() = {};
            auto ad = loadInterstitial();
            m().failures().show = true;
            std::optional<AdError> failed;
            ad->onAdFullScreenContentFailed = [&](AdError e) { failed = e; };
            ad->show();
            frames(2);
            EXPECT_TRUE(failed.has_value());
            EXPECT_EQ(m().card(), ServiceCardKind::None);
        }
    }
    // An unknown name is refused with false, while "all" is accepted as a name for the whole set.
    EXPECT_FALSE(m().failures().set("everything", true));
    EXPECT_TRUE(m().failures().set("all", true));
    EXPECT_EQ(m().failures().names().size(), ServiceFailures::allNames().size());
}

TEST_F(MobileServicesTest, FullScreenCardsCountUnscaledTimeAndComeOneAtATime) {
    auto first = loadInterstitial();
    auto second = loadInterstitial();
    ASSERT_TRUE(first && second);
    int opened = 0, closed = 0;
    std::optional<AdError> failed;
    first->onAdFullScreenContentOpened = [&] { ++opened; };
    first->onAdFullScreenContentClosed = [&] { ++closed; };
    second->onAdFullScreenContentFailed = [&](AdError e) { failed = e; };
    // A scale other than 1 serves two checks: the close button must still come after 3 real
    // seconds, and closing must bring back 0.5, not a plain 1.
    Time::setTimeScale(0.5f);
    first->show();
    EXPECT_FALSE(first->canShowAd());
    EXPECT_FALSE(second->canShowAd()) << "one full-screen card at a time";
    // The refusal comes through the failed callback some frames later, not from the call itself,
    // hence the two frames before the check.
    second->show();
    frames(2);
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->message.find("another"), std::string::npos);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Time::timeScale(), 0) << "the game stands still under the ad";
    EXPECT_FALSE(tap("close")) << "no close button before 3 s";
    // 2 + 84 frames since show() make 86 / 30 = 2.87 s, just short of the 3 s; the 5 below bring
    // it to 91 / 30 = 3.03 s. The failed taps between add nothing, since they run no frame.
    frames(84);
    EXPECT_FALSE(tap("close")) << "2.9 s";
    frames(5);
    EXPECT_TRUE(tap("close"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(first->canShowAd()) << "an ad shows once";
}

TEST_F(MobileServicesTest, ConsentAnswerSurvivesARestartAndFormsShowOnce) {
    EXPECT_EQ(m().consent().consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(m().consent().canRequestAds());
    bool gathered = false;
    // Gathering does the update and the form in one call: the status goes from Unknown to Required
    // while the form waits, and the callback comes once it is answered.
    m().consent().gatherConsent([&](std::optional<std::string> e) { gathered = !e; });
    frames(5);
    ASSERT_EQ(m().card(), ServiceCardKind::Consent);
    EXPECT_EQ(m().consent().consentStatus(), ConsentStatus::Required);
    ASSERT_TRUE(tap("privacy"));
    EXPECT_EQ(engine_->services().requests().back(), "open https://pairo.example.org/privacy");
    EXPECT_EQ(m().card(), ServiceCardKind::Consent) << "the link leaves the form up";
    ASSERT_TRUE(tap("accept"));
    EXPECT_TRUE(gathered);
    EXPECT_TRUE(m().consent().canRequestAds());
    // The card took the tap: the scene's scripts saw no press and no release.
    EXPECT_FALSE(engine_->input().pressedThisFrame());
    EXPECT_FALSE(engine_->input().releasedThisFrame());
    injectTap({10, 10});
    frames(1);
    EXPECT_TRUE(engine_->input().releasedThisFrame()) << "with the card gone, taps reach the scene again";

    // Stands in for a restart: a second set of services is built while the same prefs store stays
    // installed. It reports Obtained without an update() of its own.
    auto restarted = makeLocalMobileServices(AdSettings::load(std::string(PAIRO_TEST_FIXTURES) + "/ads"));
    EXPECT_EQ(restarted->consent().consentStatus(), ConsentStatus::Obtained);

    // The consent information's own calls: a form loads only after an update and shows once.
    std::optional<FormError> early;
    m().consent().loadConsentForm([&](std::shared_ptr<ConsentForm>, std::optional<FormError> e) { early = e; });
    frames(5);
    std::shared_ptr<ConsentForm> form;
    m().consent().loadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    frames(5);
    ASSERT_NE(form, nullptr) << "gathering updated the information";
    std::optional<FormError> again;
    form->show([](std::optional<FormError>) {});
    frames(2);
    ASSERT_EQ(m().card(), ServiceCardKind::Consent);
    tap("decline");
    // The form was used up by the answer above, so a second show() ends in an error and puts up no
    // card.
    form->show([&](std::optional<FormError> e) { again = e; });
    frames(2);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(m().card(), ServiceCardKind::None);
}

TEST_F(MobileServicesTest, DebugGeographyCountsOnlyForTheTestDevice) {
    // Copied, because the loop below replaces the services whose settings it comes from.
    const std::string device = m().settings().hashedTestDeviceId;
    ASSERT_FALSE(device.empty());
    struct Case {
        DebugGeography geography;
        std::vector<std::string> ids;
        ConsentStatus expected;
    } cases[] = {
        {DebugGeography::NotEEA, {device}, ConsentStatus::NotRequired},
        {DebugGeography::EEA, {device}, ConsentStatus::Required},
        {DebugGeography::NotEEA, {"00000000000000000000000000000000"}, ConsentStatus::Required},
    };
    for (const auto& c : cases) {
        // An empty store and new services together keep the consent state of one row out of the
        // next.
        Prefs::deleteAll();
        engine_->services().setMobile(makeLocalMobileServices(m().settings()));
        ConsentRequestParameters parameters;
        parameters.consentDebugSettings = {c.geography, c.ids};
        bool done = false;
        m().consent().update(parameters, [&](std::optional<FormError> e) { done = !e; });
        frames(5);
        EXPECT_TRUE(done);
        // In the third row the listed id is not this device's, so NotEEA is ignored and the status
        // is Required, where the first row gives NotRequired.
        EXPECT_EQ(m().consent().consentStatus(), c.expected);
        EXPECT_TRUE(m().consent().isConsentFormAvailable());
    }
}

TEST_F(MobileServicesTest, ReviewDialogOpensTheStoreForHighRatingsOnly) {
    struct Case {
        const char* button;
        bool store;
        bool rated;
    } cases[] = {{"star1", false, true}, {"star3", false, true}, {"star4", true, true}, {"star5", true, true}, {"notnow", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The same services run through all rows, so clearing the prefs is what lets the dialog
        // appear again after a row that rated.
        Prefs::deleteAll();
        const size_t before = engine_->services().requests().size();
        auto manager = m().reviews().createManager();
        auto request = manager->requestReviewFlow();
        frames(5);
        auto launch = manager->launchReviewFlow(request->result);
        frames(5);
        ASSERT_EQ(m().card(), ServiceCardKind::Review);
        EXPECT_FALSE(launch->isDone()) << "the flow lasts while the dialog is up";
        ASSERT_TRUE(tap(c.button));
        EXPECT_TRUE(launch->isDone());
        EXPECT_EQ(launch->error, ReviewErrorCode::NoError);
        // Requests pile up over the rows, so the difference from the count taken at the start of
        // the row is compared: 1 for four or five stars, 0 otherwise.
        EXPECT_EQ(engine_->services().requests().size() - before, c.store ? 1u : 0u);
        // The same information launches once; once rated, a new flow ends without a dialog.
        auto reused = manager->launchReviewFlow(request->result);
        auto next = manager->requestReviewFlow();
        frames(5);
        EXPECT_EQ(reused->error, ReviewErrorCode::InvalidReviewInfo);
        auto second = manager->launchReviewFlow(next->result);
        frames(5);
        // After a rating no card may be up; after "notnow" the dialog must return, and it has to
        // be answered before the second flow counts as done.
        EXPECT_EQ(m().card() == ServiceCardKind::Review, !c.rated);
        if (!c.rated) tap("notnow");
        EXPECT_TRUE(second->isDone());
    }
}

TEST_F(MobileServicesTest, SettingsFileTakesGoodValuesAndRefusesBadOnes) {
    const AdSettings good = AdSettings::load(std::string(PAIRO_TEST_FIXTURES) + "/ads");
    EXPECT_EQ(good.interstitialAdUnitId, "pairo-house/interstitial");
    EXPECT_EQ(good.timerset, 3);
    ASSERT_EQ(good.testDeviceIds.size(), 2u);
    EXPECT_EQ(good.testDeviceIds[0], "SIMULATOR");
    EXPECT_TRUE(AdSettings::isHashedDeviceId(good.hashedTestDeviceId));

    // The process id in the name keeps test runs going on at the same time from writing each
    // other's settings.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pairo-ads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "settings");
    struct Case {
        const char* json;
        const char* problem;  // in the error line
    } cases[] = {
        {R"({"timerset": "three"})", "timerset"},
        {R"({"timerset": 99999999999})", "timerset"},
        {R"({"testDeviceIds": ["SIMULATOR", "abc", 7]})", "testDeviceIds"},
        {R"({"hashedTestDeviceId": "bf9bd0c675c2d140405bf44cc055ff3a"})", "hashedTestDeviceId"},
        {R"({"privacyUrl": "https://pairo.example.org/privacy"})", "the links file names the privacy and store pages"},
        {R"({"reward": {"amount": "five"}})", "reward"},
        {R"({"timersett": 3})", "not a setting"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"timerset": )", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before load() reads it.
        std::ofstream(dir / "settings" / "ads.json") << c.json;
        Log::clear();
        const AdSettings s = AdSettings::load(dir.string());
        // These hold for every row, as a refused value leaves its default: 0 for timerset, 5 for
        // the reward amount, no privacy page. In the device list a bad entry must not get through.
        EXPECT_EQ(s.timerset, 0);
        EXPECT_TRUE(s.privacyUrl.empty());
        EXPECT_EQ(s.reward.amount, 5);
        for (const auto& id : s.testDeviceIds) EXPECT_TRUE(AdSettings::isTestDeviceId(id)) << id;
        bool reported = false;
        // One line must both be an error and name the problem; the log is cleared per row, so a
        // line from an earlier row cannot satisfy it.
        for (const auto& l : Log::lines()) reported = reported || (l.level == LogLevel::Error && l.text.find(c.problem) != std::string::npos);
        EXPECT_TRUE(reported);
    }
    // The two pages come from the links file: the privacy page as it stands, the store page as its prefix
    // and the application id; an unsafe link is refused.
    std::ofstream(dir / "settings" / "ads.json") << "{}";
    std::ofstream(dir / "settings" / "links.json")
        << R"({"privacyLink": "https://pairo.example.org/p", "storeLinkPrefix": "market://details?id="})";
    AdSettings pages = AdSettings::load(dir.string(), "org.example.game");
    EXPECT_EQ(pages.privacyUrl, "https://pairo.example.org/p");
    EXPECT_EQ(pages.storeUrl, "market://details?id=org.example.game");
    // This replaces the whole links file, so the store prefix is gone too and storeUrl comes out
    // empty along with the refused privacy link.
    std::ofstream(dir / "settings" / "links.json") << R"({"privacyLink": "file:///etc/passwd"})";
    Log::clear();
    pages = AdSettings::load(dir.string(), "org.example.game");
    EXPECT_TRUE(pages.privacyUrl.empty());
    EXPECT_TRUE(pages.storeUrl.empty());
    EXPECT_TRUE(Log::contains("refused link"));
    std::filesystem::remove_all(dir);
    Log::clear();
    // A missing folder is no failure for the caller: load() returns settings with empty values and
    // leaves a line in the log.
    EXPECT_TRUE(AdSettings::load("/nonexistent-pairo").interstitialAdUnitId.empty());
    EXPECT_TRUE(Log::contains("no ad settings"));
}

}  // namespace

// On a wide phone with a notch the close button sits in the safe area's top-right corner and takes a tap
// there, in the window's own pixels; the banner keeps below the top inset.
TEST_F(MobileServicesTest, CornerButtonsKeepToTheSafeAreaOfAnyWindow) {
    engine_->setRenderer(makeHeadlessRenderer({2340, 1080}));
    // The insets are set on the renderer just installed, so this has to follow setRenderer(). The
    // expected corner below shows the 40 taken from the top and the 120 from the right.
    engine_->renderer().setSafeAreaInsets({0, 40, 120, 0});
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->onAdFullScreenContentClosed = [&] { ++closed; };
    ad->show();
    frames(100);
    const ServiceButton* close = nullptr;
    // A local copy of the list, because close points into it and has to stay valid through the
    // checks below.
    const std::vector<ServiceButton> buttons = m().buttons();
    for (const auto& b : buttons)
        if (b.id == "close") close = &b;
    ASSERT_NE(close, nullptr);
    // Scale 1: the window is 2340 x 1080 canvas units, its safe top-right corner at (1170 - 120, 540 - 40).
    EXPECT_NEAR(close->center.x + close->size.x / 2, 1170 - 120 - 60, 1e-3);
    // The button's corner keeps 60 units from the safe area's edges: x = 1170 - 120 - 60 = 990 and
    // y = 540 - 40 - 60 = 440, measured from the window's centre.
    EXPECT_NEAR(close->center.y + close->size.y / 2, 540 - 40 - 60, 1e-3);
    // A tap where the window shows it: 160 px in from the right edge, 100 px down from the top.
    injectTap({2340 - 120 - 100, 1080 - 40 - 100});
    // The injected point is (2120, 940), which is (950, 400) from the window's centre: 40 units
    // inside the button's corner at (990, 440) on both axes.
    frames(1);
    EXPECT_EQ(closed, 1);
}
