// A store written by the build before the stored keys moved to one header (tests/fixtures/store, made by
// make_store.py there: two classic rounds, an arcade restart, a lost round, a Journey room won, the
// consent answer) opened by today's code on the real scenes: every record reads back where players see it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ads_driver.h"
#include "app/driver.h"
#include "app/game_driver.h"
#include "app/journey_driver.h"
#include "app/script_registry.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "progress/save_level.h"
#include "fixture_store.h"

namespace {
using engine::Prefs;
using pairo::Json;

class StoredRecords : public FixtureStoreTest {
protected:
    StoredRecords() : FixtureStoreTest("written-before-key-header") {}
    void SetUp() override {
        pairo::installAdsDriver();
        pairo::registerJourneyDriver();
        FixtureStoreTest::SetUp();
    }
    std::string text(const std::string& path) { return ok("get \"" + path + "\" Text.text")["value"]; }
};

TEST_F(StoredRecords, TheHomeScreenShowsEveryModesRecord) {
    Prefs::setString("services.consentStatus", "Obtained");  // else the consent form covers the cards
    ok("load Home");
    ok("frames 2");
    const struct {
        const char* card;
        const char* button;
        const char* label;
    } cases[] = {
        {"ClassicCard", "Canvas/Classic/ClassicEasy", "Level 1  \xC2\xB7  Best 0"},
        {"ClassicCard", "Canvas/Classic/ClassicMedium", "Level 2  \xC2\xB7  Best 135"},
        {"ClassicCard", "Canvas/Classic/ClassicHard", "Level 1  \xC2\xB7  Best 0"},
        {"ArcadeCard", "Canvas/Arcade/NoMistake", "Level 2  \xC2\xB7  Best 95"},
        {"ArcadeCard", "Canvas/Arcade/Explosion", "Level 1  \xC2\xB7  Best 0"},
    };
    for (const auto& c : cases) {
        // Each panel labels its buttons when it opens.
        ok(std::string("click Canvas/Main/") + c.card);
        ok("frames 2");
        EXPECT_EQ(text(std::string(c.button) + "/Record"), c.label) << c.button;
        ok("call @HomeMenu Back");
        ok("frames 2");
    }
}

TEST_F(StoredRecords, EachModeStartsWhereItsRecordLeftIt) {
    const struct {
        const char* mode;
        int level, score, best, hints, swaps;
    } cases[] = {
        {"ClassicMedium", 2, 135, 135, 7, 10},  // won level 1, left by the next-level button
        {"NoMistake", 2, 95, 95, 5, 5},
        {"ClassicHard", 1, 0, 0, 5, 8},         // lost with no swap left: back to level 1, configured counts
        {"Explosion", 1, 0, 0, 7, 10},          // restarted at level 1: the configured counts
    };
    for (const auto& c : cases) {
        ok(std::string("mode ") + c.mode);
        ok("load play");
        ok("frames 3");
        const Json gm = ok("state")["controller"];
        EXPECT_EQ(gm["GameMode"], c.mode);
        EXPECT_EQ(gm["CurrentLevel"], c.level) << c.mode;
        EXPECT_EQ(gm["Score"], c.score) << c.mode;
        EXPECT_EQ(gm["BestScore"], c.best) << c.mode;
        EXPECT_EQ(gm["HintLeft"], c.hints) << c.mode;
        EXPECT_EQ(gm["SwapLeft"], c.swaps) << c.mode;
    }
    EXPECT_EQ(Prefs::getInt("ClassicHardisWatchVideoAds", -1), 0);
}

TEST_F(StoredRecords, TheJourneyMapAndServicesReadTheirKeys) {
    ok("load SelectLevel");
    ok("frames 2");
    const Json map = ok("state")["map"];
    EXPECT_TRUE(map["levelList"][1]["isFinished"].get<bool>());
    EXPECT_EQ(map["levelList"][1]["starsCount"], 3);
    EXPECT_TRUE(map["levelList"][2]["unlocked"].get<bool>()) << "the successor of a finished room opens";
    EXPECT_FALSE(map["levelList"][3]["unlocked"].get<bool>());
    EXPECT_EQ(map["camera"][0], -1640.0) << "the camera stored when room 1 was opened";
    EXPECT_EQ(SaveLevel::GetVector3("currentCamPos"), engine::Vec3(-1640, 0, 0));
    EXPECT_EQ(Prefs::getInt("LEVEL"), 1);
    EXPECT_EQ(Prefs::getInt("MONEY"), 9000);
    EXPECT_EQ(Prefs::getInt("PlayTime"), 9);
    ok("load Home");
    ok("frames 4");
    EXPECT_EQ(ok("ads")["ads"]["consent"], "Required") << "the stored consent answer";
}

}  // namespace
