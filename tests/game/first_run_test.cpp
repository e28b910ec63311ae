// A fresh install played with the keyboard alone, as a new player meets it: the consent form on the
// home screen, Enter alone into the first level with no card over it, the review flow on leaving the first
// won level; and the interface's focus by keys (Tab, arrows, Enter, Escape) on Home and on the cards,
// with the board's ring shown only while the keys steer.
#include <gtest/gtest.h>

#include <string>

#include "app/ads_driver.h"
#include "engine/prefs/pref_store.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "live_driver.h"

namespace {
using pairo::Json;

class FirstRun : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        pairo::installAdsDriver();
    }
    Json card() { return ok("ads")["ads"]["card"]; }
    std::string cardKind() {
        const Json c = card();
        return c.is_null() ? "none" : c["kind"].get<std::string>();
    }
    std::string scene() { return engine_->scenes().activeName(); }
    bool active(const std::string& path) { return ok("active \"" + path + "\"")["active"].get<bool>(); }
    std::string focused() {
        const engine::GameObject* o = engine::Focus::focused();
        return o ? o->path() : "";
    }
};

TEST_F(FirstRun, ConsentOnHomeThenEnterAloneIntoTheFirstLevelAndTheReviewAfterItsWin) {
    ok("load Home");
    ok("frames 10");
    ASSERT_EQ(cardKind(), "consent") << "the form comes on the home screen at first start";
    EXPECT_FALSE(ok("ads")["ads"]["canRequestAds"].get<bool>()) << "no ad is asked for before the answer";
    ok("key Return");  // the form's first button
    EXPECT_EQ(cardKind(), "none");
    EXPECT_EQ(ok("ads")["ads"]["consent"], "Obtained");
    // Enter alone: the Classic card, Easy, and the start panel's Play.
    ok("key Return");
    ASSERT_TRUE(active("Canvas/Classic"));
    ok("key Return");
    ok("frames 10");
    ASSERT_EQ(scene(), "play");
    for (int i = 0; i < 90; ++i) {
        ok("frames 1");
        ASSERT_EQ(cardKind(), "none") << "no card over the first level, frame " << i;
    }
    ok("key Return");
    ASSERT_EQ(state()["controller"]["State"], "Playing");
    // Won by keys: every pair fills two neighbouring cells of a row.
    ok("layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11");
    for (int link = 0; link < 12; ++link) {
        const std::string path = state()["cursor"]["tile"];
        const int n = std::stoi(path.substr(path.rfind(' ') + 1));
        ok("key Space");
        ok(n % 2 == 0 ? "key Right" : "key Left");
        ok("key Space");
        ok("frames 3");
        if (link < 11) {
            ASSERT_EQ(cardKind(), "none") << "nothing covers a board in play";
        }
    }
    EXPECT_EQ(state()["controller"]["State"], "GameSuccess");
    // The success panel is seen whole: no card covers its stars and score.
    for (int i = 0; i < 120; ++i) {
        ok("frames 1");
        ASSERT_EQ(cardKind(), "none") << "nothing covers the result, frame " << i;
    }
    EXPECT_EQ(engine::Prefs::getInt("PlayTime"), 2) << "the counter counted the win's start of the trigger";
    ok("key Return");  // the success panel's Next
    std::string kind = "none";
    for (int i = 0; i < 60 && kind == "none"; ++i) {
        ok("frames 1");
        kind = cardKind();
    }
    EXPECT_EQ(kind, "review") << "the review flow follows the first won level, once it is left";
    EXPECT_EQ(state()["controller"]["CurrentLevel"], 1) << "the next level waits for the answer";
    ok("key Escape");  // the review card's "Not now"
    EXPECT_EQ(cardKind(), "none");
    ok("frames 10");
    EXPECT_EQ(state()["controller"]["CurrentLevel"], 2) << "then Next goes on";
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyReach"), 2);
}

// Home from a won level's panel brings the held review as Next does, and a review flow that fails (or a
// play count that asks for none) never keeps the player on the panel.
TEST_F(FirstRun, TheReviewHeldByAWonLevelComesOnHomeAndNeverBlocksTheWayOut) {
    struct Case {
        const char* name;
        int playTime;       // the count the panel's trigger reads
        const char* fail;   // a failure of the review service, or none
        bool card;
    } cases[] = {{"due", 1, nullptr, true}, {"request fails", 4, "review-request", false},
                 {"not due", 2, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::setString("services.consentStatus", "Obtained");
        engine::Prefs::setInt("PlayTime", c.playTime);
        engine::Prefs::setInt("xtimer", 99);  // no interstitial in the way
        if (c.fail) ok(std::string("ads fail ") + c.fail);
        ok("load play");
        ok("frames 90");
        ok("key Return");
        ok("call GameManager Success");
        ok("frames 60");
        ASSERT_EQ(cardKind(), "none");
        ok("click Canvas/SuccessPanel/Card/HomeButton");
        ok("frames 20");
        EXPECT_EQ(cardKind(), c.card ? "review" : "none");
        if (c.card) {
            EXPECT_EQ(scene(), "play");
            ok("ads press notnow");
        }
        ok("frames 10");
        EXPECT_EQ(scene(), "Home");
        ok("ads fail none");
        ok("load play");  // no card left over for the next case
        ok("frames 2");
    }
}

TEST_F(FirstRun, TabArrowsEnterAndEscapeWorkOnHomeAndTheFocusSkipsCoveredButtons) {
    engine::Prefs::setString("services.consentStatus", "Obtained");
    ok("load Home");
    ok("frames 2");
    ok("key Down");  // the first key shows the focus on the screen's default
    EXPECT_EQ(focused(), "Canvas/Main/ClassicCard");
    ok("key Right");
    EXPECT_EQ(focused(), "Canvas/Main/ArcadeCard");
    ok("key Down");
    EXPECT_EQ(focused(), "Canvas/Journey");
    ok("key Up");
    EXPECT_NE(focused(), "Canvas/Journey");
    // Tab walks every reachable button in reading order and comes round again.
    ok("key Tab");
    const std::string first = focused();
    int steps = 1;
    for (; steps < 40; ++steps) {
        ok("key Tab");
        if (focused() == first) break;
    }
    EXPECT_GE(steps, 11) << "the cards, the three top buttons and the link row";
    EXPECT_LT(steps, 40) << "Tab comes round";
    // A panel takes the focus: the buttons under it are out of reach.
    ok("click Canvas/Main/ArcadeCard");
    ok("key Down");
    EXPECT_EQ(focused().rfind("Canvas/Arcade/", 0), 0u) << focused();
    for (int i = 0; i < 8; ++i) {
        ok("key Tab");
        EXPECT_EQ(focused().rfind("Canvas/Arcade/", 0), 0u) << focused();
    }
    ok("key Escape");
    EXPECT_FALSE(active("Canvas/Arcade"));
}

TEST_F(FirstRun, TheRingShowsOnlyWhileKeysSteerAndTheFirstKeyOnlyShowsIt) {
    engine::Prefs::setString("services.consentStatus", "Obtained");
    ok("load play");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    ASSERT_EQ(state()["controller"]["State"], "Playing");
    const auto ringShown = [&] { return state()["cursor"]["shown"].get<bool>(); };
    EXPECT_FALSE(ringShown()) << "pointer play shows no ring";
    ok("tile 7");  // the pointer picks a tile
    EXPECT_FALSE(ringShown());
    const std::string picked = state()["cursor"]["tile"];
    ok("key Right");
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(state()["cursor"]["tile"], picked) << "the first key shows the ring on the tile last pressed";
    ok("key Right");
    EXPECT_NE(state()["cursor"]["tile"], picked) << "the next one moves it";
    ok("tap 0 -400");  // any pointer press hands the game back to the pointer
    EXPECT_FALSE(ringShown());
}

}  // namespace
