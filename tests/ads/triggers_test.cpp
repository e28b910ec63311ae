// Adview, AdsLoad and AndroidReview: the play counter and the review object, the review flow with its
// named errors, and a fresh interstitial on request.
#include "ads/adview.h"
#include "ads/ads_load.h"
#include "ads_fixture.h"

namespace {
using namespace adstest;
using engine::LogLevel;
using engine::Prefs;

// Checks the scripts that act by themselves when a scene or object starts: counting plays, raising
// the review dialog on certain counts, and replacing a loaded interstitial. Each test prepares the
// stored play count or the ad slot, loads a scene and steps frames, since the scripts' work
// happens in the frames after the load. Results are read from the store, the review object's
// switch, the log and the card. The count found at the start decides whether a review is asked
// for; the raised count is what gets stored.
class TriggersTest : public AdsFixture {
protected:
    // False both when the scene has no such object and when it is switched off; activeSelf looks
    // at the object's own switch, not its parents'.
    bool reviewOn() {
        engine::GameObject* review = engine_->sceneRoot().find("Review");
        return review && review->activeSelf();
    }
};

// Starting from 1, start n finds count n, so the list of asked counts reads directly as 1, 4, 7
// and on to 19. Each load brings the scene back with the review object off, so one start cannot
// carry over into the next.
TEST_F(TriggersTest, SuccessiveStartsSwitchTheReviewObjectOnAtEveryThirdCountUpTo19) {
    consentObtained();
    Prefs::setInt("PlayTime", 1);  // the first-run value
    std::vector<int> asked;
    for (int start = 1; start <= 20; ++start) {
        // Read before the load, because the first frame raises the stored value and the decision
        // rests on the value before that.
        const int p = Prefs::getInt("PlayTime");
        load("ReviewTest");
        EXPECT_FALSE(reviewOn());
        frames(1);
        if (reviewOn()) asked.push_back(p);
        EXPECT_EQ(Prefs::getInt("PlayTime"), p + 1);
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 4, 7, 10, 13, 16, 19}));
}

// Covers the edges of the every-third rule. -5 and 22 lie on the same steps of three as 1 and 19
// but outside the range, so they are counted and not asked. INT32_MAX stays as it is instead of
// overflowing, and a missing key counts as 0.
TEST_F(TriggersTest, OddPlayCountsAskForNothing) {
    struct Case {
        int stored;  // -100: none
        int after;
    } cases[] = {{-100, 1}, {0, 1}, {-5, -4}, {2, 3}, {20, 21}, {22, 23}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::deleteAll();
        if (c.stored != -100) Prefs::setInt("PlayTime", c.stored);
        load("ReviewTest");
        frames(1);
        EXPECT_FALSE(reviewOn());
        EXPECT_EQ(Prefs::getInt("PlayTime"), c.after);
        // The script's own field must agree with what it stored.
        EXPECT_EQ(engine::findFirst<Adview>()->playtime, c.after);
    }
}

// The log shows how far the flow got: a failed request stops before the launch line, while a
// failed launch comes after it. The dialog is up only when both steps succeed.
TEST_F(TriggersTest, ReviewFlowLogsEachStepAndNamesItsErrors) {
    struct Case {
        const char* failure;  // "" for none
        std::vector<std::string> lines;
        bool dialog;
    } cases[] = {
        {"", {"requestFlowOperationRoutine", "launchFlowOperationRoutine"}, true},
        {"review-request", {"requestFlowOperationRoutine", "review info error: ErrorRequestingFlow"}, false},
        {"review-launch", {"requestFlowOperationRoutine", "launchFlowOperationRoutine", "review launch error: ErrorLaunchingFlow"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        Admobs::resetRunState();
        Prefs::deleteAll();
        consentObtained();
        // A count that switches the review object on, which is what starts the flow.
        Prefs::setInt("PlayTime", 4);
        // The cases share one engine, so the failure of the case before has to be lifted first.
        mobile().failures() = {};
        if (*c.failure) mobile().failures().set(c.failure, true);
        load("ReviewTest");
        // Clearing after the load loses nothing of the flow, which begins only once frames run.
        engine::Log::clear();
        frames(12);
        std::vector<std::string> flow;
        // Keeps the two step lines and the named errors in order and skips the ad controller's
        // lines, which share the log.
        for (const auto& l : engine::Log::lines())
            if (l.text.find("FlowOperationRoutine") != std::string::npos || l.text.rfind("review ", 0) == 0) {
                flow.push_back(l.text);
                if (l.text.rfind("review ", 0) == 0) {
                    EXPECT_EQ(l.level, LogLevel::Error);
                }
            }
        EXPECT_EQ(flow, c.lines);
        EXPECT_EQ(mobile().card() == engine::ServiceCardKind::Review, c.dialog);
        if (c.dialog) {
            // A high rating opens the store page; the flow then ends without an error.
            ASSERT_TRUE(tapButton("star5"));
            frames(3);
            const auto& asked = engine_->services().requests();
            EXPECT_NE(std::find(asked.begin(), asked.end(), "open market://details?id=com.pairo.game"), asked.end());
            EXPECT_EQ(count("launchFlowOperationRoutine"), 1);
            EXPECT_FALSE(loggedPrefix(LogLevel::Error, "review launch error: "));
        }
    }
}

// Switching the object off and on again must not start a second flow. The log is not cleared after
// the load, so the count of 1 covers both times the object was on.
TEST_F(TriggersTest, TheReviewFlowRunsOnceForItsObject) {
    consentObtained();
    Prefs::setInt("PlayTime", 1);
    load("ReviewTest");
    frames(12);
    ASSERT_EQ(mobile().card(), engine::ServiceCardKind::Review);
    ASSERT_TRUE(tapButton("notnow"));
    engine::GameObject* review = engine_->sceneRoot().find("Review");
    review->setActive(false);
    // One frame with the object off, so that the engine runs through the off state before it is
    // switched on again.
    frames(1);
    review->setActive(true);
    frames(12);
    EXPECT_EQ(count("requestFlowOperationRoutine"), 1);
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None);
}

// The slot holds a ready ad, so the request has to destroy it first and then load; the slot goes
// from ready to loading and back to ready.
TEST_F(TriggersTest, AdsLoadReplacesTheHeldInterstitial) {
    consentObtained();
    load("AdsTest");
    ASSERT_TRUE(waitReady("interstitial"));
    engine::Log::clear();
    engine::GameObject* o = engine::GameObject::create("Loader");
    // The controller is assigned before the first frame, as the script uses it when it starts.
    o->addComponent<AdsLoad>()->Admob = &admobs();
    frames(1);
    EXPECT_TRUE(logged(LogLevel::Info, "Destroying interstitial ad."));
    EXPECT_TRUE(logged(LogLevel::Info, "Loading interstitial ad."));
    EXPECT_EQ(Admobs::slotState("interstitial"), "loading");
    EXPECT_TRUE(waitReady("interstitial"));
    // Without a controller it says so and nothing else happens.
    engine::GameObject::create("Lonely")->addComponent<AdsLoad>();
    frames(1);
    EXPECT_TRUE(loggedPrefix(LogLevel::Error, "AdsLoad on \"Lonely\": no ad controller"));
}

}  // namespace
