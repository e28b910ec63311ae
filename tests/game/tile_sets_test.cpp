// The tile set chosen in the settings: the settings' button steps through the sets and stores the choice;
// the home screen's drifting tiles and How to play's samples follow it at once (pairs staying pairs), and
// every mode's boards deal from it; "each level's own" brings the scene's pictures back.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/prefs/pref_store.h"
#include "live_driver.h"

namespace {
using pairo::Json;

// Reads the set from the asset file itself, so the tests follow its contents. A missing or
// malformed file does not throw: parsing gives a discarded value and the result is an empty set.
std::set<std::string> setOf(const std::string& name) {
    std::ifstream in(std::string(PAIRO_SOURCE_ASSETS) + "/tilesets/" + name + ".json");
    const Json j = Json::parse(in, nullptr, false);
    std::set<std::string> out;
    if (!j.is_discarded())
        for (const Json& e : j["emoji"]) out.insert(e.get<std::string>());
    return out;
}

class TileSetsTest : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        // Stored before a test loads its first scene, so that the consent card does not come up
        // over the buttons it clicks.
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
    // Gives the emoji's code, or the raw JSON when the picture is something else; that text is in
    // no set, so the check fails and shows what was there.
    std::string picture(const std::string& path) {
        const Json p = ok("get \"" + path + "\" Image.picture")["value"];
        return p.is_object() && p.contains("emoji") ? p["emoji"].get<std::string>() : p.dump();
    }
};

TEST_F(TileSetsTest, TheSettingsChoiceIsStoredAndTheHomeScreensTilesFollowIt) {
    ok("load Home");
    ok("frames 1");
    const std::string drift = "Canvas/Main/Drift/Tile 0/Pic", sampleA = "Canvas/HowToPlay/OneLine/A/Pic",
                      sampleB = "Canvas/HowToPlay/OneLine/B/Pic", other = "Canvas/HowToPlay/TwoLines/Other/Pic";
    // Taken before the first click, to compare with once the choice has gone full circle.
    const std::string designed = picture(drift);
    ok("click Canvas/SettingsButton");
    EXPECT_EQ(ok("get Canvas/Settings/TileSet/Label Text.text")["value"], "Tiles: each level's own");
    // In the button's own order: three clicks choose a set each and the fourth returns to the
    // start, so the rows cannot be rearranged.
    const struct {
        const char* stored;
        const char* label;
    } steps[] = {{"animals", "Tiles: animals"}, {"fruit", "Tiles: fruit and food"}, {"symbols", "Tiles: bold symbols"},
                 {"", "Tiles: each level's own"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        ok("click Canvas/Settings/TileSet");
        // The fallback "?" matches no row, so a choice that was never stored fails here.
        EXPECT_EQ(engine::Prefs::getString("TileSet", "?"), step.stored);
        EXPECT_EQ(ok("get Canvas/Settings/TileSet/Label Text.text")["value"], step.label);
        if (std::string(step.stored).empty()) {
            EXPECT_EQ(picture(drift), designed) << "the scene's own pictures come back";
            continue;
        }
        const std::set<std::string> set = setOf(step.stored);
        ASSERT_FALSE(set.empty());
        EXPECT_TRUE(set.count(picture(drift))) << picture(drift);
        // How to play's samples, closed now, follow when it opens.
        ok("click Canvas/Settings/HowToPlay");
        ok("frames 1");
        EXPECT_TRUE(set.count(picture(sampleA))) << picture(sampleA);
        EXPECT_EQ(picture(sampleA), picture(sampleB)) << "a pair stays a pair";
        EXPECT_NE(picture(sampleA), picture(other));
        // Closes How to play and leaves Settings open, as the next round clicks the tile set
        // button there again.
        ok("key Escape");
        ok("frames 1");
    }
}

TEST_F(TileSetsTest, EveryModesBoardsDealFromTheChosenSet) {
    // Written straight to the prefs with no settings screen open, so the boards have to pick up
    // the stored choice themselves.
    ok("prefs-set TileSet string symbols");
    const std::set<std::string> symbols = setOf("symbols");
    for (const char* mode : {"ClassicEasy", "ClassicMedium", "ClassicHard", "NoMistake", "Explosion", "TimeChallenge"}) {
        for (const int level : {1, 8}) {
            SCOPED_TRACE(std::string(mode) + " level " + std::to_string(level));
            // The stored reach decides which level opens, so it and the mode are set before the
            // play scene loads. Six modes at two levels make twelve boards.
            ok(std::string("prefs-set ") + mode + "Reach int " + std::to_string(level));
            ok(std::string("mode ") + mode);
            ok("load play");
            ok("frames 3");
            const Json board = ok("state")["board"];
            ASSERT_TRUE(board.is_object());
            const Json tiles = board["tiles"];
            ASSERT_FALSE(tiles.empty());
            const std::string object = board["object"];
            for (const Json& t : tiles) {
                // Tile names are relative to the board's object, so the full path is the board,
                // the tile and then its Picture child.
                const std::string shown = picture(object + "/" + t["name"].get<std::string>() + "/Picture");
                // An assertion rather than an expectation: the first wrong tile ends the test
                // instead of repeating the failure for a whole board.
                ASSERT_TRUE(symbols.count(shown)) << t["name"] << " shows " << shown;
            }
        }
    }
    // Read once after all twelve boards, so an error logged by any of these loads fails the test;
    // lines of other levels are let through.
    for (const auto& line : engine::Log::take())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
