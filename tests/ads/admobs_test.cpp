// Admobs on the local backend: the interstitial gate and its stored counter, rewarded ads paying hints
// once, one initialization per run, and a game that goes on when every service call fails.
#include "ads_fixture.h"

namespace {
using namespace adstest;
using engine::LogLevel;
using engine::Prefs;

// Drives the ad controller frame by frame against the fixture's local backend and judges it by
// three things: log lines, the stored preferences and the service card on screen. The usual path
// is to store consent, load a scene, wait until a slot reports ready, ask for an ad and tap the
// card's button. Slot states and the initialization flag are static and outlive scenes, so a case
// that must start like a new run resets them along with the store. Failure flags belong to the
// engine's backend and must be set before the call they are meant to hit.
class AdmobsTest : public AdsFixture {};

// The counter falls by one on a held-back request; a request that finds it at 1 or below shows the
// ad and writes timerset back. With timerset 3 and a fresh store the requests leave 2, 1, 3 and
// only the third shows. A stored 1 shows at once, and timerset -2 shows on its first request and
// stores -2.
TEST_F(AdmobsTest, GateShowsEveryTimersetThReadyRequestAndStoresTheCounter) {
    struct Case {
        int timerset;
        int stored;  // -100: fresh store
        std::vector<int> xtimer;  // after each request
        std::vector<bool> shown;
    } cases[] = {
        {3, -100, {2, 1, 3}, {false, false, true}},
        {3, 1, {3}, {true}},
        {3, 2, {1, 3}, {false, true}},
        {1, -100, {1}, {true}},
        {-2, -100, {-2}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("timerset " + std::to_string(c.timerset) + ", stored " + std::to_string(c.stored));
        Admobs::resetRunState();
        Prefs::deleteAll();
        // Has to follow deleteAll, because the consent status lives in the same store and would be
        // wiped with it.
        consentObtained();
        if (c.stored != -100) Prefs::setInt("xtimer", c.stored);
        load("AdsTest");
        // Set after the load but before the first frame: with nothing stored, the counter starts
        // from timerset when the controller starts. Once running, the counter takes up a new
        // timerset only when an ad is shown.
        admobs().timerset = c.timerset;
        ASSERT_TRUE(waitReady("interstitial"));
        for (size_t i = 0; i < c.xtimer.size(); ++i) {
            // Cleared for each request, so the log checks below cannot be met by a line from the
            // request before.
            engine::Log::clear();
            admobs().ShowAds();
            frames(1);
            // The fallback -999 is no expected value, so a counter that was never written fails
            // here too.
            EXPECT_EQ(Prefs::getInt("xtimer", -999), c.xtimer[i]) << "request " << i + 1;
            // Logged for each request that finds a ready ad, even a held-back one; only "Showroi"
            // and the card tell that the ad came up. A held-back ad stays ready, which is why the
            // loop needs no further wait.
            EXPECT_TRUE(logged(LogLevel::Info, "Showing interstitial ad."));
            EXPECT_EQ(logged(LogLevel::Info, "Showroi"), c.shown[i]) << "request " << i + 1;
            EXPECT_EQ(mobile().card() == engine::ServiceCardKind::Interstitial, c.shown[i]) << "request " << i + 1;
        }
        // Close the card (after its 3 s) so the next case starts clean; the next ad is loading at once.
        seconds(3.1);
        // The tap steps two frames and fails if the card has no such button, as it would if the
        // last request of a case had not shown its ad.
        ASSERT_TRUE(tapButton("close"));
        EXPECT_EQ(Admobs::slotState("interstitial"), "loading");
    }
}

// Runs once with no stored counter and once with 2, as the two can go wrong differently: an absent
// key must not be created, and a present one must not be lowered. Only a request that finds a
// ready ad may count.
TEST_F(AdmobsTest, RequestsWithoutAReadyAdLeaveTheCounterAlone) {
    for (int stored : {-100, 2}) {
        Admobs::resetRunState();
        Prefs::deleteAll();
        consentObtained();
        if (stored != -100) Prefs::setInt("xtimer", stored);
        // Set before the load, so that the request made at the controller's start already meets
        // it.
        mobile().failures().noFill = true;
        load("AdsTest");
        frames(10);
        EXPECT_EQ(Admobs::slotState("interstitial"), "none");
        EXPECT_TRUE(loggedPrefix(LogLevel::Error, "Interstitial ad failed to load an ad with error : no fill"));
        // The counter in memory is compared as well as the stored one; being optional, it is also
        // checked for not turning from unset to set or back.
        const std::optional<int> before = admobs().gateTimer();
        engine::Log::clear();
        admobs().ShowAds();
        admobs().ShowAds();
        // Exactly one line per request: a refused request must not log "Showing interstitial ad."
        // as well.
        ASSERT_EQ(engine::Log::lines().size(), 2u);
        EXPECT_TRUE(logged(LogLevel::Error, "Interstitial ad is not ready yet."));
        EXPECT_EQ(admobs().gateTimer(), before);
        EXPECT_EQ(Prefs::hasKey("xtimer"), stored != -100);
        if (stored != -100) {
            EXPECT_EQ(Prefs::getInt("xtimer"), stored);
        }
        // Both rounds share one engine, so the flag would otherwise stay set for whatever follows.
        mobile().failures() = {};
    }
}

// The level-start trigger of the next scene starts before that scene's controller: it still finds the
// ad loaded in the last scene and counts from the stored counter.
TEST_F(AdmobsTest, AReadyAdOutlivesItsSceneAndTheNextLevelStartCountsFromTheStore) {
    consentObtained();
    Prefs::setInt("xtimer", 2);
    // 5 is a count at which no review is asked for, and so is the 6 that the second ReviewTest
    // load finds. A review card therefore cannot be mistaken for the ad in the card check.
    Prefs::setInt("PlayTime", 5);
    load("AdsTest");
    ASSERT_TRUE(waitReady("interstitial"));
    // Cleared so that the counts below cover only the scene change, not the first load in AdsTest.
    engine::Log::clear();
    load("ReviewTest");
    frames(1);
    EXPECT_EQ(count("Interstitial ad is not ready yet."), 0);
    EXPECT_EQ(count("Showing interstitial ad."), 1);
    EXPECT_EQ(Prefs::getInt("xtimer"), 1) << "counted from the stored 2, not from an unread counter";
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None);
    EXPECT_EQ(count("Loading interstitial ad."), 0) << "the ready ad is kept, not thrown away";
    engine::Log::clear();
    load("ReviewTest");
    frames(1);
    // The last load left 1 in the store, so this start shows the ad and the counter returns to the
    // scene's timerset of 3.
    EXPECT_EQ(count("Showroi"), 1);
    EXPECT_EQ(Prefs::getInt("xtimer"), 3);
}

// The payment hangs on the ad appearing, not on how long it is watched: both cases end with 5
// hints and differ only in the "granted a reward" line. Each round then shows a second ad to prove
// that the next one pays again, once.
TEST_F(AdmobsTest, ARewardedAdPaysFiveHintsOnceWhenSeen) {
    struct Case {
        const char* name;
        double watch;  // seconds before closing
        bool earned;
    } cases[] = {{"closed at once", 0, false}, {"watched to the end", 5.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Admobs::resetRunState();
        Prefs::deleteAll();
        consentObtained();
        load("AdsTest");
        ASSERT_TRUE(waitReady("rewarded"));
        // Drops the start-up lines, so the reward and close lines looked for later come from this
        // ad.
        engine::Log::clear();
        admobs().RewardShow();
        frames(1);
        ASSERT_EQ(mobile().card(), engine::ServiceCardKind::Rewarded);
        EXPECT_EQ(bank()->calls, 1) << "paid when the ad appears";
        EXPECT_EQ(Prefs::getInt("ClassicEasyHINT"), 5) << "stored at once";
        // The game stands still under the card; the countdown does not.
        EXPECT_EQ(engine::Time::timeScale(), 0);
        // A watch of 0 runs no frame at all; 5.5 s runs 165 frames of 1/30 s. Unlike the
        // interstitial, this card can be closed immediately.
        seconds(c.watch);
        ASSERT_TRUE(tapButton("close"));
        EXPECT_EQ(Admobs::slotState("rewarded"), "loading") << "the next one is requested as the card closes";
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(logged(LogLevel::Info, "Rewarded ad granted a reward: 5 hints"), c.earned);
        EXPECT_TRUE(logged(LogLevel::Info, "Rewarded ad full screen content closed."));
        // Gives the next ad time to load and a late second payment time to show up; the call count
        // and the stored 5 must not have moved.
        frames(10);
        EXPECT_EQ(bank()->calls, 1);
        EXPECT_EQ(Prefs::getInt("ClassicEasyHINT"), 5);
        EXPECT_EQ(Admobs::slotState("rewarded"), "ready");
        // Asking twice before the card appears shows one ad.
        engine::Log::clear();
        // The first call uses up the ready ad, so the second finds none and logs the error instead
        // of queueing another.
        admobs().RewardShow();
        admobs().RewardShow();
        EXPECT_EQ(count("Showing rewarded ad."), 1);
        EXPECT_TRUE(logged(LogLevel::Error, "Rewarded ad is not ready yet."));
        ASSERT_TRUE(tapButton("close"));
        // One payment from the first ad and one from this one; the refused request added nothing.
        EXPECT_EQ(bank()->calls, 2);
    }
}

// Three requests overlap: the one from the controller's start and two more before it has answered.
// Only the answer to the last may fill the slot, otherwise an older load could replace a newer ad.
TEST_F(AdmobsTest, OnlyTheLatestRequestKeepsItsAd) {
    consentObtained();
    load("AdsTest");
    frames(1);  // start asked for one
    admobs().RequestInterstitial();
    admobs().RequestInterstitial();
    ASSERT_TRUE(waitReady("interstitial"));
    // Further frames after the slot is ready, so a superseded load that answers late would still
    // be caught by the counts below.
    frames(6);
    EXPECT_EQ(count("Loading interstitial ad."), 3);
    EXPECT_EQ(count("Destroying interstitial ad."), 0) << "nothing was held while they loaded";
    // The number is 4 although only three interstitials were requested, so it is not a count of
    // interstitial requests alone.
    EXPECT_EQ(count("Interstitial ad loaded with response : house ad \"Journey\" for unit pairo-house/interstitial, request 4"), 1);
    int loaded = 0;
    // Adds 1 for each line that begins with the prefix, whichever request it names, since count()
    // matches whole lines only.
    for (const auto& l : engine::Log::lines()) loaded += l.text.rfind("Interstitial ad loaded with response : ", 0) == 0;
    EXPECT_EQ(loaded, 1) << "the two superseded loads are let go";
}

// The initialization state is static, so the second scene's controller finds it done and does not
// call the service again. Ten frames in each scene leave time for both triggers, the start and the
// consent answer.
TEST_F(AdmobsTest, InitializationRunsOncePerRun) {
    consentObtained();
    load("AdsTest");
    frames(10);
    load("ReviewTest");
    frames(10);
    EXPECT_EQ(mobile().initializeCalls(), 1) << "start and consent completion, in two scenes";
    EXPECT_EQ(count("Google Mobile Ads Initializing."), 1);
    EXPECT_EQ(count("Adapter HouseAds is Ready"), 1);
    EXPECT_EQ(count("Google Mobile Ads initialization complete."), 1);
    EXPECT_EQ(Admobs::_isInitialized, std::optional<bool>(true));
}

// With consent already stored, the start initializes at once and fails within the first 8 frames,
// while the consent answer is held back for 20. The failure must leave the flag empty rather than
// false or true, since that is what lets the later consent completion try again.
TEST_F(AdmobsTest, AFailedInitializationRunsAgainAtALaterConsentCompletion) {
    consentObtained();
    mobile().failures().initialization = true;
    mobile().failures().consentDelayFrames = 20;  // consent answers after the initialization failed
    load("AdsTest");
    frames(8);
    EXPECT_TRUE(logged(LogLevel::Error, "Google Mobile Ads initialization failed."));
    EXPECT_FALSE(Admobs::_isInitialized.has_value());
    // Must come before the delayed consent answer arrives; otherwise the second attempt would fail
    // like the first.
    mobile().failures().initialization = false;
    frames(30);
    EXPECT_TRUE(logged(LogLevel::Info, "Google Mobile Ads consent updated: Obtained"));
    EXPECT_EQ(mobile().initializeCalls(), 2);
    EXPECT_EQ(count("Google Mobile Ads Initializing."), 2);
    EXPECT_EQ(Admobs::_isInitialized, std::optional<bool>(true));
}

TEST_F(AdmobsTest, ConsentFlowOnFirstRunAndAStoredConsentThatSurvivesAConsentError) {
    // First run: the form comes up; ads may be requested only after the answer.
    load("AdsTest");
    ASSERT_TRUE(runUntil([&] { return mobile().card() == engine::ServiceCardKind::Consent; }));
    EXPECT_TRUE(logged(LogLevel::Info, "Google Mobile Ads gathering consent."));
    EXPECT_EQ(mobile().initializeCalls(), 0);
    // Declining also ends as Obtained: the status records that the question was answered, not
    // which answer was given, and initialization goes ahead either way.
    ASSERT_TRUE(tapButton("decline"));
    EXPECT_TRUE(logged(LogLevel::Info, "Google Mobile Ads consent updated: Obtained"));
    frames(10);
    EXPECT_EQ(Admobs::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(Prefs::getString("services.consentStatus"), "Obtained") << "the answer survives restarts";

    // A later run whose consent update fails still initializes from the stored status.
    Admobs::resetRunState();
    // Stands for a restart: the engine and its backend are rebuilt, but the preference store stays
    // installed, so the stored answer carries over. The old engine is destroyed before the new one
    // is made.
    engine_.reset();
    engine::EngineConfig config;
    config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/ads";
    engine_ = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine_->scenes().readBuildList());
    // Goes to the new engine's backend; flags set on the earlier one went with it.
    mobile().failures().consent = true;
    engine::Log::clear();
    load("AdsTest");
    frames(10);
    EXPECT_TRUE(loggedPrefix(LogLevel::Error, "Failed to gather consent with error: "));
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None);
    EXPECT_EQ(Admobs::_isInitialized, std::optional<bool>(true));
}

// Follows the banner through its states: loading creates the view first as none exists, hiding
// keeps the ad (ready), and destroying empties the slot (none). The inspector and the privacy form
// are each run once to success and once to failure.
TEST_F(AdmobsTest, BannerInspectorAndPrivacyOperationsLogTheirSteps) {
    consentObtained();
    load("AdsTest");
    frames(10);
    engine::Log::clear();
    admobs().LoadAd();
    frames(6);
    EXPECT_TRUE(logged(LogLevel::Info, "Creating banner view."));
    EXPECT_TRUE(logged(LogLevel::Info, "Banner view created."));
    EXPECT_TRUE(logged(LogLevel::Info, "Loading banner ad."));
    EXPECT_TRUE(loggedPrefix(LogLevel::Info, "Banner view loaded an ad with response : house banner"));
    EXPECT_TRUE(logged(LogLevel::Info, "Banner view recorded an impression."));
    EXPECT_EQ(Admobs::slotState("banner"), "showing");
    ASSERT_TRUE(tapButton("banner"));
    EXPECT_TRUE(logged(LogLevel::Info, "Banner view was clicked."));
    admobs().HideBanner();
    EXPECT_EQ(Admobs::slotState("banner"), "ready");
    admobs().DestroyBannerAd();
    EXPECT_TRUE(logged(LogLevel::Info, "Destroying banner view."));
    EXPECT_EQ(Admobs::slotState("banner"), "none");

    admobs().OpenAdInspector();
    // Set between two calls with no frame in between: the first call's outcome is already settled
    // and still succeeds, while the second fails. Both answers are in the log after the four
    // frames.
    mobile().failures().inspector = true;
    admobs().OpenAdInspector();
    frames(4);
    EXPECT_EQ(count("Opening ad Inspector."), 2);
    EXPECT_TRUE(logged(LogLevel::Info, "Ad Inspector opened successfully."));
    // An inspector failure is logged at info level, unlike the privacy form's failure below, which
    // is an error.
    EXPECT_TRUE(loggedPrefix(LogLevel::Info, "Ad Inspector failed to open with error: "));

    admobs().OpenPrivacyOptions();
    ASSERT_TRUE(runUntil([&] { return mobile().card() == engine::ServiceCardKind::PrivacyOptions; }));
    ASSERT_TRUE(tapButton("accept"));
    EXPECT_TRUE(logged(LogLevel::Info, "Privacy form opened successfully."));
    mobile().failures().consent = true;
    admobs().OpenPrivacyOptions();
    frames(5);
    EXPECT_TRUE(loggedPrefix(LogLevel::Error, "Failed to show consent privacy form with error: "));
    admobs().OnAppStateChanged(engine::AppState::Background);
    EXPECT_TRUE(logged(LogLevel::Info, "App State is Background"));
}

// Calls the controller's operations with all failures on and no stored consent, then checks that
// no card, no blocked scene and no stopped clock is left behind. Afterwards the same engine must
// recover as soon as the failures are lifted.
TEST_F(AdmobsTest, TheGamePlaysOnWhenEveryServiceCallFails) {
    mobile().failures().set("all", true);
    // 1 is a count at which the review is asked for, so the review flow runs too and its request
    // error can be expected below.
    Prefs::setInt("PlayTime", 1);
    load("ReviewTest");
    frames(5);
    Admobs& a = admobs();
    a.ShowAds();
    a.RewardShow();
    a.RequestBanner();
    a.LoadAd();
    a.ShowBanner();
    a.OpenAdInspector();
    a.OpenPrivacyOptions();
    a.LogResponseInfo();
    a.LogResponseInfoReward();
    a.LogResponseInfoBanner();
    a.DestroyInter();
    a.DestroyRewardAd();
    // Taken after the calls, so the difference is exactly the 120 frames that follow.
    const uint64_t before = engine::Time::frameCount();
    frames(120);
    EXPECT_EQ(engine::Time::frameCount(), before + 120);
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None);
    EXPECT_FALSE(mobile().blocksScene());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Prefs::getInt("PlayTime"), 2) << "the play counter still counts";
    for (const char* line : {"Interstitial ad is not ready yet.", "Rewarded ad is not ready yet.",
                             "review info error: ErrorRequestingFlow"})
        EXPECT_TRUE(logged(LogLevel::Error, line)) << line;
    for (const char* prefix : {"Failed to gather consent with error: ", "Interstitial ad failed to load an ad with error : ",
                               "Rewarded ad failed to load an ad with error : ", "Banner view failed to load an ad with error : ",
                               "Failed to show consent privacy form with error: "})
        EXPECT_TRUE(loggedPrefix(LogLevel::Error, prefix)) << prefix;
    EXPECT_FALSE(Admobs::_isInitialized.has_value()) << "no consent, no initialization";
    // Once the services answer again, the next scene gets its ads.
    mobile().failures() = {};
    // The failed run obtained no consent, so it is stored here before the next scene starts.
    consentObtained();
    load("AdsTest");
    EXPECT_TRUE(waitReady("interstitial"));
    EXPECT_TRUE(waitReady("rewarded"));
}

}  // namespace
